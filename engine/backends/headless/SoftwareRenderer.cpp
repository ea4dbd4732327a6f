/*
 * Rasterises sprites and rectangles on the CPU into an RGBA byte buffer holding premultiplied
 * colour, top row first. beginFrame comes first: it fixes the mapping from design units to pixels,
 * clears the buffer and puts a base clip on the stack. Draw calls then go through fillQuad, which
 * cuts a transformed quad into runs of pixels and hands them to a shading lambda that blends.
 * While the clip stack is empty, nothing is painted. Colour goes back to straight alpha on the way
 * out, in pixel(), on which toImage and savePng build.
 */
#include "engine/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Director.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Size-only textures are drawn as a flat panel with a darker one-texel frame, so layouts read at a glance.
constexpr uint8_t kPanelGrey = 160;
constexpr uint8_t kPanelBorder = 96;

struct Premul {
    float r, g, b, a;  // 0..255, colour already multiplied by alpha
};

// Source-over for premultiplied colour: the destination keeps 1 - alpha of itself and the source
// is added unscaled. Red 100 at alpha 128 over red 200 keeps about 0.498, so 100 + 99.6 rounds to
// 200. The limit of 255 is applied before the rounding 0.5, so the cast cannot wrap.
inline void blendAlpha(uint8_t* d, const Premul& s) {
    float keep = 1.0f - s.a * (1.0f / 255);
    d[0] = uint8_t(std::min(255.0f, s.r + d[0] * keep) + 0.5f);
    d[1] = uint8_t(std::min(255.0f, s.g + d[1] * keep) + 0.5f);
    d[2] = uint8_t(std::min(255.0f, s.b + d[2] * keep) + 0.5f);
    d[3] = uint8_t(std::min(255.0f, s.a + d[3] * keep) + 0.5f);
}

// Saturating sum, so 200 + 100 gives 255. Alpha is added along with the colour, which keeps the
// buffer's colour channels from rising above its alpha.
inline void blendAdd(uint8_t* d, const Premul& s) {
    d[0] = uint8_t(std::min(255.0f, d[0] + s.r) + 0.5f);
    d[1] = uint8_t(std::min(255.0f, d[1] + s.g) + 0.5f);
    d[2] = uint8_t(std::min(255.0f, d[2] + s.b) + 0.5f);
    d[3] = uint8_t(std::min(255.0f, d[3] + s.a) + 0.5f);
}

// Premultiplies a straight-alpha texel; filtering, tinting and blending all work on this form.
inline Premul texel(const uint8_t* p) {
    float a = p[3] * (1.0f / 255);
    return {p[0] * a, p[1] * a, p[2] * a, float(p[3])};
}

// The texels a sprite may read: its source rectangle, clamped to the picture.
struct TexelBounds {
    int x0, y0, x1, y1;  // inclusive
    // A source from x = 10, 5 wide, gives texels 10 to 14, hence the ceil minus one. The upper
    // ends are clamped to no less than the lower ones, so at least one texel remains even for a
    // source outside the picture. Width and height must be at least 1, which drawSprite checks
    // before calling.
    static TexelBounds of(const Rect& src, int w, int h) {
        int x0 = std::clamp(int(std::floor(src.minX())), 0, w - 1);
        int y0 = std::clamp(int(std::floor(src.minY())), 0, h - 1);
        int x1 = std::clamp(int(std::ceil(src.maxX())) - 1, x0, w - 1);
        int y1 = std::clamp(int(std::ceil(src.maxY())) - 1, y0, h - 1);
        return {x0, y0, x1, y1};
    }
    // Samples beyond the source rectangle repeat its border texel, so linear filtering does not
    // pull in a neighbouring picture from the same texture.
    int cx(float u) const { return std::clamp(int(std::floor(u)), x0, x1); }
    int cy(float v) const { return std::clamp(int(std::floor(v)), y0, y1); }
};
}  // namespace

SoftwareRenderer::SoftwareRenderer() = default;

// A surface of fixed size: with followDirector_ off, beginFrame leaves the size and the mapping
// alone. The design height is taken from height_, after resize has raised a negative value to 0.
SoftwareRenderer::SoftwareRenderer(int width, int height) : followDirector_(false) {
    resize(width, height);
    designHeight_ = float(height_);
}

// Wipes the picture to transparent black. Clips already on the stack keep the old size until
// beginFrame rebuilds them.
void SoftwareRenderer::resize(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    pixels_.assign(std::size_t(width_) * height_ * 4, 0);
}

SoftwareRenderer::Clip SoftwareRenderer::designToClip(const Rect& r) const {
    // The pixels whose centres fall inside the rectangle.
    float px0 = originX_ + r.minX() * scale_, px1 = originX_ + r.maxX() * scale_;
    // Design y grows upwards and pixel rows grow downwards, so maxY gives the top row. With scale
    // 2, origin 0 and design height 100, y from 10 to 30 becomes rows 140 to 180.
    float py0 = originY_ + (designHeight_ - r.maxY()) * scale_;
    float py1 = originY_ + (designHeight_ - r.minY()) * scale_;
    // First pixel whose centre is at or past v: 10.4 gives 10, 10.6 gives 11. Both ends use the
    // same rule and the end is exclusive, so rectangles that share an edge neither overlap nor
    // leave a gap. The limits keep the float within what an int can hold.
    auto edge = [](float v) {
        if (!std::isfinite(v)) return v > 0 ? 1000000 : -1000000;  // NaN lands on the negative side
        return int(std::clamp(std::ceil(v - 0.5f), -1.0e6f, 1.0e6f));
    };
    return Clip{edge(px0), edge(py0), edge(px1), edge(py1)};
}

void SoftwareRenderer::beginFrame(Color4 clear) {
    if (followDirector_) {
        Director& d = Director::get();
        Size win = d.getWindowSize();
        int w = int(std::lround(win.width)), h = int(std::lround(win.height));
        if (w != width_ || h != height_) resize(w, h);
        Rect vp = d.getViewport();
        scale_ = d.getScaleX();
        originX_ = vp.origin.x;
        originY_ = vp.origin.y;
        designHeight_ = d.getDesignSize().height;
    }
    // The buffer holds premultiplied colour, so the clear colour is converted too.
    float a = clear.a * (1.0f / 255);
    uint8_t c[4] = {uint8_t(clear.r * a + 0.5f), uint8_t(clear.g * a + 0.5f), uint8_t(clear.b * a + 0.5f),
                    clear.a};
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(c, c + 4, pixels_.begin() + std::ptrdiff_t(i));
    clips_.clear();
    Clip base{0, 0, width_, height_};
    // Limits drawing to the design area, so any bars around the viewport keep the clear colour.
    // designToClip reads the scale and origin, so this must follow their update above.
    if (followDirector_) {
        Size design = Director::get().getDesignSize();
        Clip vp = designToClip(Rect(0, 0, design.width, design.height));
        base =
            Clip{std::max(0, vp.x0), std::max(0, vp.y0), std::min(width_, vp.x1), std::min(height_, vp.y1)};
    }
    clips_.push_back(base);
}

// Intersects with the current clip, so nesting can shrink the area but not widen it. A rectangle
// that misses the current clip is pushed with zero area rather than skipped, which keeps each push
// paired with its popClip.
void SoftwareRenderer::pushClip(const Rect& designRect) {
    if (clips_.empty()) clips_.push_back(Clip{0, 0, width_, height_});
    Clip r = designToClip(designRect);
    const Clip& top = clips_.back();
    Clip c{std::max(r.x0, top.x0), std::max(r.y0, top.y0), std::min(r.x1, top.x1), std::min(r.y1, top.y1)};
    if (c.x1 < c.x0) c.x1 = c.x0;
    if (c.y1 < c.y0) c.y1 = c.y0;
    clips_.push_back(c);
}

// The bottom entry is the base clip and stays, so an extra pop is logged and later drawing remains
// bounded by the surface.
void SoftwareRenderer::popClip() {
    if (clips_.size() > 1)
        clips_.pop_back();
    else
        log("SoftwareRenderer::popClip: no clip to pop");
}

// Calls shade(dst, count, x, y, dx, dy) for each run of covered pixels of a row, with (x, y) the node-space
// point under the first pixel's centre and (dx, dy) the step from one pixel to the next.
template <class Shade>
void SoftwareRenderer::fillQuad(const Transform& p, float w, float h, Shade&& shade) {
    // Written as negated comparisons so that a NaN size is rejected as well.
    if (!(w > 0) || !(h > 0) || clips_.empty()) return;
    float det = p.a * p.d - p.b * p.c;
    // Degenerate or non-finite transforms (a zero scale, a NaN from a broken animation) draw nothing.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det) || !std::isfinite(p.tx) || !std::isfinite(p.ty))
        return;
    // The inverse takes a pixel centre back to node space, where the quad is simply 0 to w by 0 to
    // h.
    Transform inv = p.inverse();
    Rect bb = p.applyRect(Rect(0, 0, w, h));
    const Clip& c = clips_.back();
    auto toInt = [](float v) { return int(std::clamp(v, -1.0e6f, 1.0e6f)); };
    int x0 = std::max(c.x0, toInt(std::floor(bb.minX()))), x1 = std::min(c.x1, toInt(std::ceil(bb.maxX())));
    int y0 = std::max(c.y0, toInt(std::floor(bb.minY()))), y1 = std::min(c.y1, toInt(std::ceil(bb.maxY())));
    if (x0 >= x1 || y0 >= y1) return;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int y = y0; y < y1; ++y) {
        float cy = float(y) + 0.5f;
        // Node point at pixel-centre abscissa t: (inv.a t + bx, inv.b t + by).
        float bx = inv.c * cy + inv.tx, by = inv.d * cy + inv.ty;
        float lo = -kInf, hi = kInf;
        // Narrows lo..hi to the t for which k * t + base lies from 0 up to limit. With k = 0.5,
        // base = -2 and limit = 10 that is 4 to 24; a negative k yields the ends in reverse, hence
        // the swap. When k is almost zero the coordinate does not change along the row, so the row
        // is either left as it is or emptied by setting lo to infinity.
        auto within = [&](float k, float base, float limit) {
            if (std::fabs(k) < 1e-12f) {
                if (base < 0 || base >= limit) lo = kInf;
                return;
            }
            float t0 = -base / k, t1 = (limit - base) / k;
            if (k < 0) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
        };
        within(inv.a, bx, w);
        within(inv.b, by, h);
        // Brings the infinite starting ends down to the pixel range before they are cast to int.
        lo = std::max(lo, float(x0));
        hi = std::min(hi, float(x1) + 1);
        if (!(lo < hi)) continue;
        // The same pixel-centre rule as designToClip: a span of 4 to 24 covers pixels 4 to 23, so
        // quads that meet at an edge do not both paint the pixels along it.
        int sx = std::max(x0, int(std::ceil(lo - 0.5f)));
        int ex = std::min(x1, int(std::ceil(hi - 0.5f)));
        if (sx >= ex) continue;
        float t = float(sx) + 0.5f;
        uint8_t* row = pixels_.data() + (std::size_t(y) * width_ + sx) * 4;
        shade(row, ex - sx, inv.a * t + bx, inv.b * t + by, inv.a, inv.b);
    }
}

void SoftwareRenderer::drawSprite(const SpriteDraw& s) {
    const Texture* tex = s.texture;
    if (!tex || s.color.a == 0 || tex->getPixelsWide() <= 0 || tex->getPixelsHigh() <= 0) return;
    float w = s.size.width, h = s.size.height;
    if (!(w > 0) || !(h > 0) || !(s.source.size.width > 0) || !(s.source.size.height > 0)) return;
    // Must stay the same mapping as in designToClip, or clips and drawings drift apart. The
    // negative y scale turns design y up into rows down: at scale 2 and height 100, y = 100 lands
    // on the row originY_.
    Transform toPixels{scale_, 0, 0, -scale_, originX_, originY_ + designHeight_ * scale_};
    // Node (x, y) to texel (u, v): the picture's top row is at the top of the quad (y = h).
    float ku = s.source.size.width / w, kv = s.source.size.height / h;
    float ou = s.source.minX(), ov = s.source.minY();
    // A flip starts at the far edge and walks back. For a source at x = 10, 20 wide, on a quad 40
    // wide, u runs from 10 to 30 at 0.5 per unit; flipped, it runs from 30 to 10.
    if (s.flipX) {
        ou += s.source.size.width;
        ku = -ku;
    }
    // The unflipped case is the one that reverses v, because node y grows upwards and texel rows
    // grow downwards.
    if (!s.flipY) {
        ov += s.source.size.height;
        kv = -kv;
    }
    float ta = s.color.a * (1.0f / 255);
    // The tint's alpha is folded into its colour factors because the texels are premultiplied:
    // fading a sprite has to scale colour and alpha alike.
    float fr = s.color.r * (1.0f / 255) * ta, fg = s.color.g * (1.0f / 255) * ta;
    float fb = s.color.b * (1.0f / 255) * ta;
    bool additive = s.blend == BlendMode::Additive;
    const Image* img = tex->image();
    int tw = tex->getPixelsWide(), th = tex->getPixelsHigh();
    TexelBounds bounds = TexelBounds::of(s.source, tw, th);
    auto put = [&](uint8_t* d, Premul p) {
        p.r *= fr;
        p.g *= fg;
        p.b *= fb;
        p.a *= ta;
        if (additive)
            blendAdd(d, p);
        else
            blendAlpha(d, p);
    };

    if (!img) {
        auto shade = [&](uint8_t* d, int n, float x, float y, float dx, float dy) {
            float u = ou + ku * x, v = ov + kv * y, du = ku * dx, dv = kv * dy;
            for (int i = 0; i < n; ++i, d += 4, u += du, v += dv) {
                int iu = bounds.cx(u), iv = bounds.cy(v);
                // The frame follows the edges of the whole texture, not those of the source
                // rectangle, so a part cut from the middle shows none.
                bool edge = iu == 0 || iv == 0 || iu == tw - 1 || iv == th - 1;
                float g = edge ? kPanelBorder : kPanelGrey;
                put(d, Premul{g, g, g, 255});
            }
        };
        fillQuad(toPixels * s.world, w, h, shade);
        return;
    }
    const uint8_t* data = img->rgba.data();
    // Rows are stepped by the image's own width while the bounds came from the texture's pixel
    // size, so the two have to agree.
    std::size_t stride = std::size_t(img->width) * 4;
    if (filter_ == Filter::Nearest) {
        auto shade = [&](uint8_t* d, int n, float x, float y, float dx, float dy) {
            float u = ou + ku * x, v = ov + kv * y, du = ku * dx, dv = kv * dy;
            for (int i = 0; i < n; ++i, d += 4, u += du, v += dv) {
                const uint8_t* t = data + std::size_t(bounds.cy(v)) * stride + std::size_t(bounds.cx(u)) * 4;
                // A transparent texel is zero in all premultiplied channels and would change
                // nothing in either blend mode.
                if (t[3]) put(d, texel(t));
            }
        };
        fillQuad(toPixels * s.world, w, h, shade);
        return;
    }
    auto shade = [&](uint8_t* d, int n, float x, float y, float dx, float dy) {
        // Texel centres lie at half positions, hence the shift by 0.5. Position 10.5 becomes 10.0
        // and reads texel 10 alone; position 11.0 becomes 10.5 and mixes texels 10 and 11 equally.
        float u = ou + ku * x - 0.5f, v = ov + kv * y - 0.5f, du = ku * dx, dv = kv * dy;
        for (int i = 0; i < n; ++i, d += 4, u += du, v += dv) {
            float fu = std::floor(u), fv = std::floor(v);
            float wx = u - fu, wy = v - fv;
            int u0 = bounds.cx(fu), u1 = bounds.cx(fu + 1), v0 = bounds.cy(fv), v1 = bounds.cy(fv + 1);
            // Texels are premultiplied before they are mixed, so the hidden colour of transparent
            // ones does not show as a fringe around the shape.
            Premul a = texel(data + std::size_t(v0) * stride + std::size_t(u0) * 4);
            Premul b = texel(data + std::size_t(v0) * stride + std::size_t(u1) * 4);
            Premul c = texel(data + std::size_t(v1) * stride + std::size_t(u0) * 4);
            Premul e = texel(data + std::size_t(v1) * stride + std::size_t(u1) * 4);
            // Arguments go top left, top right, bottom left, bottom right: two mixes along the
            // row, then one between the rows.
            auto mix = [&](float p, float q, float r, float t) {
                float top = p + (q - p) * wx, bottom = r + (t - r) * wx;
                return top + (bottom - top) * wy;
            };
            Premul m{mix(a.r, b.r, c.r, e.r), mix(a.g, b.g, c.g, e.g), mix(a.b, b.b, c.b, e.b),
                     mix(a.a, b.a, c.a, e.a)};
            if (m.a > 0) put(d, m);
        }
    };
    fillQuad(toPixels * s.world, w, h, shade);
}

void SoftwareRenderer::drawRect(const Transform& world, Size size, Color4 color) {
    if (color.a == 0) return;
    float a = color.a * (1.0f / 255);
    // One colour serves the whole quad, so it is premultiplied once here and the shader ignores
    // the node-space arguments.
    Premul p{color.r * a, color.g * a, color.b * a, float(color.a)};
    Transform toPixels{scale_, 0, 0, -scale_, originX_, originY_ + designHeight_ * scale_};
    fillQuad(toPixels * world, size.width, size.height, [&](uint8_t* d, int n, float, float, float, float) {
        for (int i = 0; i < n; ++i, d += 4) blendAlpha(d, p);
    });
}

void SoftwareRenderer::renderScene(Color4 clear) {
    beginFrame(clear);
    Director::get().drawScene(*this);
    endFrame();
}

// Returns straight alpha; a point outside the surface reads as transparent black.
Color4 SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4{0, 0, 0, 0};
    const uint8_t* p = pixels_.data() + (std::size_t(y) * width_ + x) * 4;
    // Leaves before the division below, which would otherwise be by zero.
    if (p[3] == 0) return Color4{0, 0, 0, 0};
    // Divides by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The limit
    // stops a channel larger than its alpha from wrapping.
    auto un = [&](uint8_t c) { return uint8_t(std::min(255, (c * 255 + p[3] / 2) / p[3])); };
    return Color4{un(p[0]), un(p[1]), un(p[2]), p[3]};
}

// Goes through pixel() rather than copying the buffer, because Image holds straight alpha, the
// form texel() expects when it reads one.
Image SoftwareRenderer::toImage() const {
    Image img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color4 c = pixel(x, y);
            uint8_t* d = img.rgba.data() + (std::size_t(y) * width_ + x) * 4;
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = c.a;
        }
    return img;
}

bool SoftwareRenderer::savePng(const std::string& path) const {
    std::vector<uint8_t> bytes = encodePng(toImage());
    if (bytes.empty()) {
        log("SoftwareRenderer: nothing to save to %s (empty surface)", path.c_str());
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // save.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) log("SoftwareRenderer: cannot write %s", path.c_str());
    return ok;
}

}  // namespace engine
