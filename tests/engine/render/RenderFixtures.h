#pragma once
// Small pictures and nodes for render tests: solid and split-colour textures and clipping views.
#include <string>

#include "engine/ClipView.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace render_test {

// A picture whose pixel (x, y) (top row first) has the colour colourAt(x, y).
template <class ColourAt>
engine::Texture* paintedTexture(int w, int h, const std::string& name, ColourAt colourAt) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4 c = colourAt(x, y);
            uint8_t* p = img.rgba.data() + (std::size_t(y) * w + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return engine::Texture::createWithImage(std::move(img), name);
}

// A picture whose left half is `left` and right half is `right` (one colour when both are equal).
inline engine::Texture* splitTexture(int w, int h, engine::Color4 left, engine::Color4 right,
                                     const std::string& name = "split.png") {
    return paintedTexture(w, h, name, [&](int x, int) { return x < w / 2 ? left : right; });
}

inline engine::Texture* solidTexture(int w, int h, engine::Color4 c, const std::string& name = "solid.png") {
    return splitTexture(w, h, c, c, name);
}

// A picture whose top half is `top` and bottom half is `bottom`.
inline engine::Texture* stackedTexture(int w, int h, engine::Color4 top, engine::Color4 bottom) {
    return paintedTexture(w, h, "stacked.png", [&](int, int y) { return y < h / 2 ? top : bottom; });
}

// A clipping view over a design rectangle.
inline engine::ClipView* clipView(engine::Rect r) {
    engine::ClipView* v = engine::ClipView::create(r.size);
    v->setPosition(r.origin);
    return v;
}

}  // namespace render_test
