#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "sdl/SdlTextures.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
// Turns closer than this to none (or to a half turn) are taken as exact: over a 2000-pixel picture they
// move nothing by a hundredth of a pixel.
constexpr double kAngleEpsilonDegrees = 1e-3;
// Past this pixel size no copy is made (SDL draws such sprites itself, clipped).
constexpr float kLargestCopySide = 8192;

// The renderer's first listed format among the 32-bit ones with alpha the pixels convert to; RGBA as it is
// when the renderer names neither.
Uint32 preferredFormat(const SDL_RendererInfo& info) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        Uint32 f = info.texture_formats[i];
        if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888) return f;
    }
    return SDL_PIXELFORMAT_RGBA32;
}

SDL_BlendMode plainCopyMode(Color4 color, SDL_BlendMode mode) {
    // Blending fully covering pixels unmodulated gives the picture's own colours: a plain copy is the same.
    bool plain =
        mode == SDL_BLENDMODE_BLEND && color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    return plain ? SDL_BLENDMODE_NONE : mode;
}

// Draws the sprite from a copy stretched (and, unturned, mirrored) to its pixel size; false when there is
// no such copy to draw from. Copies are kept in `format`, or in `plainFormat` (the target's, when known)
// for opaque pictures drawn unmodulated and unturned: those become a plain row copy.
bool drawFromCopy(SDL_Renderer* renderer, ScaledCopies& copies, const SpriteDraw& s, SdlTexture& data,
                  const SDL_Rect& src, const SDL_FRect& dst, SDL_BlendMode mode, double degrees, bool flipH,
                  bool flipV, Uint32 format, Uint32 plainFormat) {
    if (!(dst.w <= kLargestCopySide && dst.h <= kLargestCopySide)) return false;
    // The rectangle SDL samples: the source within the texture (SDL stretches what is left over the
    // destination), and the destination size truncated as SDL's software renderer does.
    SDL_Rect whole{0, 0, s.texture->getPixelsWide(), s.texture->getPixelsHigh()}, from{};
    if (!SDL_IntersectRect(&src, &whole, &from)) return false;
    bool turned = degrees != 0;
    bool plain = !turned && data.opaque && plainCopyMode(s.color, mode) == SDL_BLENDMODE_NONE;
    CopyKey key{from.x,           from.y,           from.w,
                from.h,           int(dst.w),       int(dst.h),
                !turned && flipH, !turned && flipV, plain && plainFormat ? plainFormat : format};
    if (key.w <= 0 || key.h <= 0) return false;
    if (key.w == key.sw && key.h == key.sh && !key.flipX && !key.flipY) return false;  // already 1:1
    ScaledCopy* copy = copies.find(*s.texture, data, key);
    if (!copy) return false;
    SDL_FRect at{dst.x, dst.y, float(key.w), float(key.h)};
    copy->modulation.apply(copy->tex, s.color, copy->opaque && !turned ? plainCopyMode(s.color, mode) : mode);
    if (!turned) {
        SDL_RenderCopyF(renderer, copy->tex, nullptr, &at);
        return true;
    }
    // Turned about the same point as the stretched draw would be.
    SDL_FPoint pivot{dst.w * 0.5f, dst.h * 0.5f};
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, copy->tex, nullptr, &at, degrees, &pivot, SDL_RendererFlip(flip));
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::size_t copyBudgetBytes)
    : renderer_(renderer), format_(SDL_PIXELFORMAT_RGBA32) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        format_ = preferredFormat(info);
    }
    copies_ = std::make_shared<ScaledCopies>(renderer_, copyBudgetBytes);
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        setTargetPixelFormat(SDL_GetWindowPixelFormat(window));
    clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::setTargetPixelFormat(uint32_t sdlFormat) {
    // Only the 32-bit formats the pixels convert to; the renderer's own needs no second kind of copy.
    bool usable = sdlFormat == SDL_PIXELFORMAT_RGB888 || sdlFormat == SDL_PIXELFORMAT_ARGB8888;
    targetFormat_ = usable && sdlFormat != format_ ? sdlFormat : 0;
}

std::size_t SdlRenderer::scaledCopyCount() const {
    return copies_->made();
}
std::size_t SdlRenderer::scaledCopyBytes() const {
    return copies_->bytes();
}

Transform SdlRenderer::designToPixels() const {
    return Transform{scale_, 0, 0, -scale_, originX_, originY_ + designHeight_ * scale_};
}

void SdlRenderer::beginFrame(Color4 clear) {
    Director& d = Director::get();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    Size win = d.getWindowSize();
    // A high-density output has more pixels than the window reports; scale the layout to it.
    float density = win.width > 0 ? float(ow) / win.width : 1.0f;
    Rect vp = d.getViewport();
    scale_ = d.getScaleX() * density;
    originX_ = vp.origin.x * density;
    originY_ = vp.origin.y * density;
    designHeight_ = d.getDesignSize().height;
    if (software_) copies_->beginFrame(scale_);

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    clips_.clear();
    float x0 = originX_, y0 = originY_, x1 = originX_ + vp.size.width * density,
          y1 = originY_ + vp.size.height * density;
    clips_.push_back(ClipRect{std::max(0, int(std::lround(x0))), std::max(0, int(std::lround(y0))),
                              std::min(ow, int(std::lround(x1))), std::min(oh, int(std::lround(y1)))});
    applyClip();
}

void SdlRenderer::applyClip() {
    const ClipRect& c = clips_.back();
    SDL_Rect r{c.x0, c.y0, std::max(0, c.x1 - c.x0), std::max(0, c.y1 - c.y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Rect& d) {
    if (clips_.empty()) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        clips_.push_back(ClipRect{0, 0, ow, oh});
    }
    // The pixels whose centres fall inside the rectangle, as in the software renderer.
    auto edge = [](float v) {
        if (!std::isfinite(v)) return v > 0 ? 1000000 : -1000000;
        return int(std::clamp(std::ceil(v - 0.5f), -1.0e6f, 1.0e6f));
    };
    ClipRect r{edge(originX_ + d.minX() * scale_), edge(originY_ + (designHeight_ - d.maxY()) * scale_),
               edge(originX_ + d.maxX() * scale_), edge(originY_ + (designHeight_ - d.minY()) * scale_)};
    const ClipRect& top = clips_.back();
    ClipRect c{std::max(r.x0, top.x0), std::max(r.y0, top.y0), std::min(r.x1, top.x1),
               std::min(r.y1, top.y1)};
    c.x1 = std::max(c.x1, c.x0);
    c.y1 = std::max(c.y1, c.y0);
    clips_.push_back(c);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.size() <= 1) {
        log("SdlRenderer::popClip: no clip to pop");
        return;
    }
    clips_.pop_back();
    applyClip();
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    if (auto* data = dynamic_cast<SdlTexture*>(texture.backendData());
        data && data->owner == renderer_ && !data->store.expired())
        return data->tex;
    auto data = std::make_unique<SdlTexture>();
    data->owner = renderer_;
    data->store = copies_;
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    SDL_Texture* tex = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
    const uint8_t* rgba = tex ? texturePixels(texture, scratch_) : nullptr;
    // Converted once here, so that SDL blends from its own format on every draw.
    std::vector<uint8_t> converted;
    bool ok =
        rgba && (format_ == SDL_PIXELFORMAT_RGBA32 || convertPixels(rgba, w, h, w * 4, format_, converted));
    if (ok)
        ok = SDL_UpdateTexture(tex, nullptr, format_ == SDL_PIXELFORMAT_RGBA32 ? rgba : converted.data(),
                               w * 4) == 0;
    if (!ok) {
        log("SdlRenderer: cannot upload texture %s (%dx%d): %s", texture.getName().c_str(), w, h,
            SDL_GetError());
        if (tex) SDL_DestroyTexture(tex);
        tex = nullptr;
    } else {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        data->opaque = isOpaque(rgba, w, h, w * 4);
        data->turnFree = software_ && looksTheSameTurned(rgba, w, h);
        ++uploads_;
    }
    data->tex = tex;  // a failed upload is remembered so it is not retried every frame
    SDL_Texture* result = tex;
    texture.setBackendData(std::move(data));
    return result;
}

void SdlRenderer::drawSprite(const SpriteDraw& s) {
    if (!s.texture || s.color.a == 0 || clips_.empty()) return;
    const ClipRect& clip = clips_.back();
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    float w = s.size.width, h = s.size.height;
    if (!(w > 0) || !(h > 0)) return;
    Transform p = designToPixels() * s.world;
    if (!std::isfinite(p.a * p.d - p.b * p.c) || !std::isfinite(p.tx) || !std::isfinite(p.ty)) return;
    // Nothing of a quad wholly outside the clip shows; SDL would still turn or stretch it first.
    Vec2 corner[4] = {p.apply(Vec2(0, 0)), p.apply(Vec2(w, 0)), p.apply(Vec2(0, h)), p.apply(Vec2(w, h))};
    float minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
    for (const Vec2& c : corner) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    if (!(maxX > float(clip.x0) && minX < float(clip.x1) && maxY > float(clip.y0) && minY < float(clip.y1)))
        return;
    SDL_Texture* tex = textureFor(*s.texture);
    if (!tex) return;
    auto* data = static_cast<SdlTexture*>(s.texture->backendData());
    SDL_BlendMode mode = s.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;

    if (!p.hasNoSkew()) {
        float tw = float(s.texture->getPixelsWide()), th = float(s.texture->getPixelsHigh());
        float u0 = s.source.minX() / tw, u1 = s.source.maxX() / tw;
        float v0 = s.source.minY() / th, v1 = s.source.maxY() / th;
        if (s.flipX) std::swap(u0, u1);
        if (s.flipY) std::swap(v0, v1);
        float uv[4] = {u0, v0, u1, v1};
        data->modulation.apply(tex, Color4{255, 255, 255, 255}, mode);
        drawGeometry(tex, p, s.size, uv, s.color);
        return;
    }
    // Picture space (i right, j down over the quad) to pixels: the quad's top edge is node y = h.
    float qa = p.a, qb = p.b, qc = -p.c, qd = -p.d;
    float sx = std::sqrt(qa * qa + qb * qb), sy = std::sqrt(qc * qc + qd * qd);
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    bool mirrored = qa * qd - qb * qc < 0;
    float angle = mirrored ? std::atan2(-qb, -qa) : std::atan2(qb, qa);
    Vec2 centre = p.apply(Vec2(w * 0.5f, h * 0.5f));
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    SDL_FRect dst{centre.x - w * sx * 0.5f, centre.y - h * sy * 0.5f, w * sx, h * sy};
    SDL_Rect src{int(std::lround(s.source.minX())), int(std::lround(s.source.minY())),
                 int(std::lround(s.source.size.width)), int(std::lround(s.source.size.height))};
    bool flipH = s.flipX != mirrored, flipV = s.flipY;
    double degrees = double(angle) * 180 / double(kPi);
    bool turned = std::fabs(degrees) > kAngleEpsilonDegrees;
    if (software_ && turned && std::fabs(std::fabs(degrees) - 180) <= kAngleEpsilonDegrees) {
        // A half turn is both mirrors, which a copy holds and SDL then blits without rotating.
        flipH = !flipH, flipV = !flipV;
        turned = false;
    }
    if (software_ && turned && data->turnFree && src.x == 0 && src.y == 0 &&
        src.w == s.texture->getPixelsWide() && src.h == s.texture->getPixelsHigh() &&
        std::fabs(dst.w * float(src.h) - dst.h * float(src.w)) < float(src.h)) {
        // A round dot stretched evenly looks the same at any angle; SDL's rotation of it would only cost.
        turned = false;
    }
    if (software_ && drawFromCopy(renderer_, *copies_, s, *data, src, dst, mode, turned ? degrees : 0, flipH,
                                  flipV, format_, targetFormat_))
        return;

    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_BlendMode drawMode = mode;
    if (software_ && data->opaque && !turned && flip == 0 && src.w == int(dst.w) && src.h == int(dst.h))
        drawMode = plainCopyMode(s.color, mode);
    data->modulation.apply(tex, s.color, drawMode);
    if (!turned && flip == 0)
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, turned ? degrees : 0, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::drawGeometry(SDL_Texture* tex, const Transform& p, Size size, const float uv[4],
                               Color4 color) {
    SDL_Color c{color.r, color.g, color.b, color.a};
    Vec2 corner[4] = {p.apply(Vec2(0, size.height)), p.apply(Vec2(size.width, size.height)),
                      p.apply(Vec2(size.width, 0)), p.apply(Vec2(0, 0))};
    // Corners from the quad's top-left, clockwise on screen; the picture's top row is the quad's top edge.
    SDL_Vertex v[4] = {
        {{corner[0].x, corner[0].y}, c, {uv[0], uv[1]}},
        {{corner[1].x, corner[1].y}, c, {uv[2], uv[1]}},
        {{corner[2].x, corner[2].y}, c, {uv[2], uv[3]}},
        {{corner[3].x, corner[3].y}, c, {uv[0], uv[3]}},
    };
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
    ++geometryDraws_;
}

void SdlRenderer::drawRect(const Transform& world, Size size, Color4 color) {
    if (color.a == 0 || clips_.empty() || !(size.width > 0) || !(size.height > 0)) return;
    Transform p = designToPixels() * world;
    if (!std::isfinite(p.a * p.d - p.b * p.c) || !std::isfinite(p.tx) || !std::isfinite(p.ty)) return;
    if (std::fabs(p.b) < 1e-6f && std::fabs(p.c) < 1e-6f) {
        Rect r = p.applyRect(Rect(0, 0, size.width, size.height));
        SDL_FRect fr{r.minX(), r.minY(), r.size.width, r.size.height};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &fr);
        return;
    }
    const float uv[4] = {0, 0, 1, 1};
    drawGeometry(nullptr, p, size, uv, color);
}

}  // namespace engine
