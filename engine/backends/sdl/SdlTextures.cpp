/*
 * Prepares picture bytes for the SDL renderer and keeps the pre-stretched copies. A draw asks
 * ScaledCopies::find, which returns a held copy, notes a new key, or on a repeated key calls make;
 * make gets room from makeRoom, then stretches, mirrors, converts and uploads. Copies live inside
 * each SdlTexture, while the store holds their byte total and raw pointers to the textures that
 * have some, so these must change together. Eviction compares against the frame number, so
 * beginFrame has to run before a frame's draws.
 */
#include "sdl/SdlTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace {
constexpr uint8_t kPanelGrey = 160;
constexpr uint8_t kPanelBorder = 96;

// Mirrors an RGBA block in place.
void mirror(uint8_t* px, int w, int h, bool flipX, bool flipY) {
    // Whole pixels move as 32-bit units, which keeps the channel order within each one.
    auto at = [&](int x, int y) { return reinterpret_cast<uint32_t*>(px) + std::size_t(y) * w + x; };
    if (flipX)
        for (int y = 0; y < h; ++y) std::reverse(at(0, y), at(0, y) + w);
    // Rows swap in pairs from the outside in; with h = 5, rows 0-4 and 1-3 swap and row 2 stays.
    if (flipY)
        for (int y = 0; y < h / 2; ++y) std::swap_ranges(at(0, y), at(0, y) + w, at(0, h - 1 - y));
}
}  // namespace

// Works only while every change to the texture's modulation goes through here; a direct SDL call
// would leave the remembered values stale and a needed change skipped.
void Modulation::apply(SDL_Texture* tex, Color4 c, SDL_BlendMode m) {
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

SdlTexture::~SdlTexture() {
    // The store lists this object by raw pointer, so forget must run before the copies vector
    // goes. A failed upload leaves tex null.
    if (std::shared_ptr<ScaledCopies> s = store.lock()) {
        s->forget(*this);
        if (tex) SDL_DestroyTexture(tex);
    }
}

const uint8_t* texturePixels(const Texture& texture, std::vector<uint8_t>& scratch) {
    // The result points into the image or into scratch, so it lasts only as long as that buffer is
    // left alone.
    if (const Image* img = texture.image()) return img->rgba.data();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    scratch.assign(std::size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            uint8_t* p = scratch.data() + (std::size_t(y) * w + x) * 4;
            p[0] = p[1] = p[2] = edge ? kPanelBorder : kPanelGrey;
            p[3] = 255;
        }
    return scratch.data();
}

bool isOpaque(const uint8_t* rgba, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        // Only the alpha byte, the fourth of each pixel, is read; padding after a row is skipped
        // through pitch.
        const uint8_t* row = rgba + std::size_t(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

bool looksTheSameTurned(const uint8_t* rgba, int w, int h, int largestSide) {
    if (w <= 0 || h <= 0 || w > largestSide || h > largestSide) return false;
    // Premultiplied, so that the colour of see-through texels does not count.
    auto texel = [&](int x, int y, int c) -> float {
        // Outside counts as fully transparent, so opaque corners fail: in an opaque 10x10 picture,
        // texel (0,0) turned 17 degrees samples at v = -0.62 and gets alpha 0 against 255.
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        const uint8_t* p = rgba + (std::size_t(y) * w + x) * 4;
        return c == 3 ? float(p[3]) : float(p[c]) * float(p[3]) / 255.0f;
    };
    auto sample = [&](float u, float v, int c) {
        // Texel centres lie at halves: u = 0.5 gives texel 0 alone, u = 1.0 an even mix of texels
        // 0 and 1.
        float fx = u - 0.5f, fy = v - 0.5f;
        int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        float tx = fx - float(x0), ty = fy - float(y0);
        float top = texel(x0, y0, c) * (1 - tx) + texel(x0 + 1, y0, c) * tx;
        float bottom = texel(x0, y0 + 1, c) * (1 - tx) + texel(x0 + 1, y0 + 1, c) * tx;
        return top * (1 - ty) + bottom * ty;
    };
    constexpr float kLevels = 8;
    const float cx = float(w) * 0.5f, cy = float(h) * 0.5f;
    for (float degrees : {17.0f, 30.0f, 45.0f, 71.0f}) {
        const float radians = degrees * 3.14159265f / 180, c = std::cos(radians), s = std::sin(radians);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                float u = cx + c * dx - s * dy, v = cy + s * dx + c * dy;
                for (int ch = 0; ch < 4; ++ch)
                    if (std::fabs(sample(u, v, ch) - texel(x, y, ch)) > kLevels) return false;
            }
    }
    return true;
}

bool convertPixels(const uint8_t* rgba, int w, int h, int pitch, Uint32 format, std::vector<uint8_t>& out) {
    // Output rows are packed at four bytes a pixel, which the uploads rely on when they pass w * 4
    // as pitch.
    out.resize(std::size_t(w) * h * 4);
    return SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, out.data(), w * 4) == 0;
}

ScaledCopies::ScaledCopies(SDL_Renderer* renderer, std::size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {}

ScaledCopies::~ScaledCopies() {
    clear();
}

void ScaledCopies::beginFrame(float scale) {
    ++frame_;
    if (scale != scale_) {
        // Every stretch was for the old scale; none would be asked for again.
        clear();
        scale_ = scale;
    }
}

ScaledCopy* ScaledCopies::find(const Texture& texture, SdlTexture& data, const CopyKey& key) {
    for (ScaledCopy& c : data.copies)
        if (c.key == key) {
            c.lastFrame = frame_;
            return &c;
        }
    for (CopyKey& asked : data.asked)
        if (asked == key) {
            // The slot is freed before making, so after a failed make the key must again be asked
            // for twice. An empty slot matches no real request, since drawFromCopy rejects sizes
            // of zero.
            asked = CopyKey{};
            return make(texture, data, key);
        }
    // The slots form a ring: a new key overwrites the one at nextAsked, so a key may be forgotten
    // before its second request when many sizes alternate.
    data.asked[data.nextAsked] = key;
    data.nextAsked = (data.nextAsked + 1) % data.asked.size();
    return nullptr;
}

ScaledCopy* ScaledCopies::make(const Texture& texture, SdlTexture& data, const CopyKey& key) {
    const std::size_t bytes = std::size_t(key.w) * std::size_t(key.h) * 4;
    if (!makeRoom(bytes)) return nullptr;
    std::vector<uint8_t> panel;
    const uint8_t* pixels = texturePixels(texture, panel);
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    // This surface borrows the pixels without copying them, so panel must outlive it.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), tw, th, 32, tw * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (src && out) {
        SDL_Rect from{key.sx, key.sy, key.sw, key.sh};
        bool ok = true;
        // Equal sizes arrive here for a mirrored sprite, and need no resampling. The source
        // rectangle must lie within the picture, as drawFromCopy ensures; with tw = 16, sx = 2, sy
        // = 3 the first row starts at byte 200.
        if (key.w == key.sw && key.h == key.sh) {
            for (int y = 0; y < key.h; ++y)
                std::memcpy(static_cast<uint8_t*>(out->pixels) + std::size_t(y) * out->pitch,
                            pixels + (std::size_t(key.sy + y) * tw + key.sx) * 4, std::size_t(key.w) * 4);
        } else {
            // The stretch SDL's software renderer does itself before blending a scaled texture.
            ok = SDL_SoftStretchLinear(src, &from, out, nullptr) == 0;
        }
        if (ok) {
            auto* px = static_cast<uint8_t*>(out->pixels);
            if (out->pitch != key.w * 4) ok = false;  // mirroring and conversion assume packed rows
            if (ok) {
                mirror(px, key.w, key.h, key.flipX, key.flipY);
                // Tested on the stretched region, which can be opaque when the whole picture is
                // not, and before conversion, while alpha is still the fourth byte.
                opaque = isOpaque(px, key.w, key.h, out->pitch);
                ok = convertPixels(px, key.w, key.h, out->pitch, key.format, scratch_);
            }
        }
        if (ok) tex = SDL_CreateTexture(renderer_, key.format, SDL_TEXTUREACCESS_STATIC, key.w, key.h);
        if (tex && SDL_UpdateTexture(tex, nullptr, scratch_.data(), key.w * 4) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    }
    if (!tex)
        log("SdlRenderer: no %dx%d copy of %s: %s", key.w, key.h, texture.getName().c_str(), SDL_GetError());
    if (out) SDL_FreeSurface(out);
    if (src) SDL_FreeSurface(src);
    if (!tex) return nullptr;
    // A new Modulation assumes this mode, so it must really be set or apply would skip the first
    // blend call.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // A turned sprite is rotated from the copy; SDL smooths the rotation only for linear textures.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // Checked before the push, so a texture is listed once, and after makeRoom, which may have
    // dropped this texture's own last copy.
    if (data.copies.empty()) holders_.push_back(&data);
    ScaledCopy copy;
    copy.key = key;
    copy.tex = tex;
    copy.bytes = bytes;
    copy.lastFrame = frame_;
    copy.opaque = opaque;
    data.copies.push_back(copy);
    bytes_ += bytes;
    ++made_;
    // Valid only until this texture's copies next change: a push may reallocate the vector and a
    // drop moves an entry.
    return &data.copies.back();
}

bool ScaledCopies::makeRoom(std::size_t bytes) {
    // Refused up front, so a copy that could never fit does not evict others.
    if (bytes > budget_) return false;
    while (bytes_ + bytes > budget_) {
        // The copy drawn longest ago, if it was not drawn in this frame or the last one.
        SdlTexture* victim = nullptr;
        std::size_t index = 0;
        // The comparison is strict: in frame 10 this starts at 9, so only copies last drawn in
        // frame 8 or earlier qualify.
        uint64_t oldest = frame_ - 1;
        for (SdlTexture* holder : holders_)
            for (std::size_t i = 0; i < holder->copies.size(); ++i)
                if (holder->copies[i].lastFrame < oldest) {
                    oldest = holder->copies[i].lastFrame;
                    victim = holder;
                    index = i;
                }
        if (!victim) return false;
        drop(*victim, index);
    }
    return true;
}

void ScaledCopies::drop(SdlTexture& data, std::size_t index) {
    ScaledCopy& c = data.copies[index];
    SDL_DestroyTexture(c.tex);
    bytes_ -= c.bytes;
    // The last copy fills the gap, so indices found earlier no longer hold; makeRoom searches
    // afresh each round.
    data.copies[index] = data.copies.back();
    data.copies.pop_back();
    if (data.copies.empty()) holders_.erase(std::find(holders_.begin(), holders_.end(), &data));
}

void ScaledCopies::forget(SdlTexture& data) {
    while (!data.copies.empty()) drop(data, data.copies.size() - 1);
}

// Ends because forget's last drop takes the texture off holders_.
void ScaledCopies::clear() {
    while (!holders_.empty()) forget(*holders_.back());
}

}  // namespace engine
