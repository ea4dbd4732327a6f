#pragma once
// A renderer that paints into an off-screen RGBA surface: screenshots of headless runs, snapshots of the
// running scene, and a reference for the SDL backend. Sprites are drawn with their full affine transform
// by inverse-mapping each covered pixel into the picture.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class SoftwareRenderer : public Renderer {
  public:
    enum class Filter { Nearest, Bilinear };

    // Follows the director: at each frame the surface takes the window's size and the design screen is
    // laid into it through the viewport; nothing is drawn outside the viewport.
    SoftwareRenderer();
    // A fixed surface where one design unit is one pixel and the design origin is the bottom-left corner.
    SoftwareRenderer(int width, int height);

    void setFilter(Filter f) { filter_ = f; }
    Filter getFilter() const { return filter_; }

    void beginFrame(Color4 clear) override;
    void drawSprite(const SpriteDraw& sprite) override;
    void drawRect(const Transform& world, Size size, Color4 color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // Clears, draws the director's running scene (or transition) and ends the frame.
    void renderScene(Color4 clear = Color4{0, 0, 0, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight (not premultiplied) colour; transparent black outside the surface.
    Color4 pixel(int x, int y) const;
    // The surface as a picture (straight alpha).
    Image toImage() const;
    // Logs and returns false when the file cannot be written.
    bool savePng(const std::string& path) const;

  private:
    struct Clip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    void resize(int w, int h);
    Clip designToClip(const Rect& r) const;
    template <class Shade>
    void fillQuad(const Transform& nodeToPixels, float w, float h, Shade&& shade);

    bool followDirector_ = true;
    Filter filter_ = Filter::Bilinear;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;  // premultiplied RGBA, top row first
    // Design to pixels: x' = originX + x * scale, y' = originY + (designHeight - y) * scale.
    float scale_ = 1, originX_ = 0, originY_ = 0, designHeight_ = 0;
    std::vector<Clip> clips_;  // the base clip (viewport) first
};

}  // namespace engine
