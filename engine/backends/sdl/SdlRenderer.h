#pragma once
// The SDL2 renderer backend. Sprites without skew go through SDL_RenderCopy (SDL_RenderCopyEx when turned
// or mirrored), which SDL's software renderer runs much faster than triangles; skewed sprites fall back to
// SDL_RenderGeometry. Textures are uploaded on first use, in the renderer's own pixel format, and kept in the
// texture's backend slot. On SDL's software renderer, sprites drawn at a pixel size other than their
// picture's come from pre-scaled copies (see SdlTextures.h) so each frame blits them 1:1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ScaledCopies;

class SdlRenderer : public Renderer {
  public:
    static constexpr std::size_t kDefaultCopyBudget = std::size_t(64) << 20;

    // Borrows `renderer`; this object must be destroyed before it. `copyBudgetBytes` bounds the pre-scaled
    // copies kept for a software renderer.
    explicit SdlRenderer(SDL_Renderer* renderer, std::size_t copyBudgetBytes = kDefaultCopyBudget);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4 clear) override;
    void drawSprite(const SpriteDraw& sprite) override;
    void drawRect(const Transform& world, Size size, Color4 color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    SDL_Renderer* sdl() const { return renderer_; }
    // The SDL pixel format of what a software renderer draws on. A window's renderer knows it; one made for
    // a surface is told, so that opaque pictures drawn plainly are kept in that format and copied row by row.
    void setTargetPixelFormat(uint32_t sdlFormat);
    // Textures uploaded so far, draws that needed triangles, pre-scaled copies made and the bytes they hold
    // now (diagnostics and tests).
    std::size_t uploadCount() const { return uploads_; }
    std::size_t geometryDrawCount() const { return geometryDraws_; }
    std::size_t scaledCopyCount() const;
    std::size_t scaledCopyBytes() const;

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
    bool software_ = false;
    uint32_t format_, targetFormat_ = 0;
    // Also what textures' backend data hold a weak reference to, to know the renderer still lives.
    std::shared_ptr<ScaledCopies> copies_;
    std::vector<uint8_t> scratch_;
    float scale_ = 1, originX_ = 0, originY_ = 0, designHeight_ = 0;
    std::vector<ClipRect> clips_;
    std::size_t uploads_ = 0, geometryDraws_ = 0;
};

}  // namespace engine
