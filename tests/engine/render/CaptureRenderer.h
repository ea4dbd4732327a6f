#pragma once
// Keeps every sprite draw whole (source rectangle included), for geometry checks.
#include <vector>

#include "engine/Renderer.h"

namespace render_test {

class CaptureRenderer : public engine::Renderer {
  public:
    std::vector<engine::SpriteDraw> sprites;
    void beginFrame(engine::Color4) override { sprites.clear(); }
    void drawSprite(const engine::SpriteDraw& s) override { sprites.push_back(s); }
    void drawRect(const engine::Transform&, engine::Size, engine::Color4) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
};

}  // namespace render_test
