#pragma once
// A picture the renderer can draw: its size in pixels and, once decoded, its RGBA pixels. Textures made
// from a size alone (no pixels) let tests lay out scenes without files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// Decoded pixels, row-major from the top row, 4 bytes a pixel (R, G, B, A), not premultiplied.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool isValid() const { return width > 0 && height > 0 && rgba.size() == std::size_t(width) * height * 4; }
};

class Texture : public Ref {
public:
    // A texture of the given pixel size without pixels (drawn as a flat panel by renderers).
    static Texture* createWithSize(int width, int height, const std::string& name = "");
    static Texture* createWithImage(Image image, const std::string& name);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getName() const { return name_; }
    // Null for a size-only texture.
    const Image* image() const { return image_ ? image_.get() : nullptr; }

    // A renderer may keep its own copy (GPU texture) here; it is destroyed with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    BackendData* backendData() const { return backend_.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) const { backend_ = std::move(data); }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::string name_;
    std::unique_ptr<Image> image_;
    mutable std::unique_ptr<BackendData> backend_;
};

// A rectangle of a texture (pixels, origin top-left), shown by a sprite.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, const std::string& name = "");
    // The whole texture.
    static SpriteFrame* create(Texture* texture, const std::string& name = "");
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const std::string& getName() const { return name_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string name_;
};

}  // namespace engine
