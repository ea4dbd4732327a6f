#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {
namespace {
constexpr uint8_t kPanelGrey = 160;
constexpr uint8_t kPanelBorder = 96;
constexpr float kPi = 3.14159265358979f;

// An uploaded copy of a texture. SDL frees a renderer's textures with the renderer, so the copy is destroyed
// here only while its SdlRenderer lives.
struct SdlTexture : Texture::BackendData {
    SDL_Texture* tex = nullptr;
    SDL_Renderer* owner = nullptr;
    std::weak_ptr<int> alive;
    // The modulation last set on `tex`, to skip redundant calls.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    ~SdlTexture() override {
        if (tex && !alive.expired()) SDL_DestroyTexture(tex);
    }
    void modulate(Color4 c, SDL_BlendMode m) {
        if (c.r != r || c.g != g || c.b != b) {
            SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
            r = c.r, g = c.g, b = c.b;
        }
        if (c.a != a) {
            SDL_SetTextureAlphaMod(tex, c.a);
            a = c.a;
        }
        if (m != blend) {
            SDL_SetTextureBlendMode(tex, m);
            blend = m;
        }
    }
};

// Size-only textures become a flat grey panel with a darker one-texel frame, as in the software renderer.
std::vector<uint8_t> panelPixels(int w, int h) {
    std::vector<uint8_t> px(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            uint8_t* p = px.data() + (std::size_t(y) * w + x) * 4;
            p[0] = p[1] = p[2] = edge ? kPanelBorder : kPanelGrey;
            p[3] = 255;
        }
    return px;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), alive_(std::make_shared<int>(0)) {
    clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() = default;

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
        data && data->owner == renderer_ && !data->alive.expired())
        return data->tex;
    auto data = std::make_unique<SdlTexture>();
    data->owner = renderer_;
    data->alive = alive_;
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        log("SdlRenderer: cannot upload texture %s (%dx%d): %s", texture.getName().c_str(), w, h,
            SDL_GetError());
    } else {
        const Image* img = texture.image();
        if (img) {
            SDL_UpdateTexture(tex, nullptr, img->rgba.data(), img->width * 4);
        } else {
            std::vector<uint8_t> px = panelPixels(w, h);
            SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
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
    SDL_Texture* tex = textureFor(*s.texture);
    if (!tex) return;
    auto* data = static_cast<SdlTexture*>(s.texture->backendData());
    SDL_BlendMode mode = s.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    Transform p = designToPixels() * s.world;

    if (!std::isfinite(p.a * p.d - p.b * p.c) || !std::isfinite(p.tx) || !std::isfinite(p.ty)) return;
    if (!p.hasNoSkew()) {
        float tw = float(s.texture->getPixelsWide()), th = float(s.texture->getPixelsHigh());
        float u0 = s.source.minX() / tw, u1 = s.source.maxX() / tw;
        float v0 = s.source.minY() / th, v1 = s.source.maxY() / th;
        if (s.flipX) std::swap(u0, u1);
        if (s.flipY) std::swap(v0, v1);
        float uv[4] = {u0, v0, u1, v1};
        data->modulate(Color4{255, 255, 255, 255}, mode);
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
    int flip = SDL_FLIP_NONE;
    if (s.flipX != mirrored) flip |= SDL_FLIP_HORIZONTAL;
    if (s.flipY) flip |= SDL_FLIP_VERTICAL;
    data->modulate(s.color, mode);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, double(angle * 180 / kPi), nullptr, SDL_RendererFlip(flip));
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
