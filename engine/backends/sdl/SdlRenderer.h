#pragma once
// The SDL2 renderer backend. Sprites without skew go through SDL_RenderCopyEx, which SDL's software
// renderer runs much faster than triangles; skewed sprites fall back to SDL_RenderGeometry. Textures are
// uploaded on first use and kept in the texture's backend slot.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // Borrows `renderer`; this object must be destroyed before it.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4 clear) override;
    void drawSprite(const SpriteDraw& sprite) override;
    void drawRect(const Transform& world, Size size, Color4 color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    SDL_Renderer* sdl() const { return renderer_; }
    // Textures uploaded so far, and draws that needed triangles (diagnostics and tests).
    std::size_t uploadCount() const { return uploads_; }
    std::size_t geometryDrawCount() const { return geometryDraws_; }

  private:
    struct ClipRect {
        int x0, y0, x1, y1;
    };
    SDL_Texture* textureFor(const Texture& texture);
    void applyClip();
    Transform designToPixels() const;
    void drawGeometry(SDL_Texture* tex, const Transform& nodeToPixels, Size size, const float uv[4],
                      Color4 color);

    SDL_Renderer* renderer_;
    std::shared_ptr<int> alive_;  // textures' backend data hold a weak reference
    float scale_ = 1, originX_ = 0, originY_ = 0, designHeight_ = 0;
    std::vector<ClipRect> clips_;
    std::size_t uploads_ = 0, geometryDraws_ = 0;
};

}  // namespace engine
