#pragma once
// Small pictures and nodes for render tests: solid and split-colour textures and a clipping probe.
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace render_test {

// A picture whose left half is `left` and right half is `right` (one colour when both are equal).
inline engine::Texture* splitTexture(int w, int h, engine::Color4 left, engine::Color4 right,
                                     const std::string& name = "split.png") {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4 c = x < w / 2 ? left : right;
            uint8_t* p = img.rgba.data() + (std::size_t(y) * w + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return engine::Texture::createWithImage(std::move(img), name);
}

inline engine::Texture* solidTexture(int w, int h, engine::Color4 c, const std::string& name = "solid.png") {
    return splitTexture(w, h, c, c, name);
}

// A picture whose top half is `top` and bottom half is `bottom`.
inline engine::Texture* stackedTexture(int w, int h, engine::Color4 top, engine::Color4 bottom) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4 c = y < h / 2 ? top : bottom;
            uint8_t* p = img.rgba.data() + (std::size_t(y) * w + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return engine::Texture::createWithImage(std::move(img), "stacked.png");
}

// Clips its children to its content rectangle, as a clipping view does.
class ClipProbe : public engine::Node {
  public:
    static ClipProbe* create(engine::Rect r) {
        auto* c = engine::createDefault<ClipProbe>();
        c->setPosition(r.origin);
        c->setContentSize(r.size);
        return c;
    }
    void visit(engine::Renderer& renderer, const engine::Transform& parent, uint8_t opacity) override {
        engine::Transform world = parent * nodeToParentTransform();
        renderer.pushClip(
            world.applyRect(engine::Rect(0, 0, getContentSize().width, getContentSize().height)));
        Node::visit(renderer, parent, opacity);
        renderer.popClip();
    }
};

}  // namespace render_test
