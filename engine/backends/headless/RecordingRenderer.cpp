/*
 * Appends draw and clip calls to a command list in call order instead of painting them, so the
 * sequence can be inspected afterwards.
 */
#include "engine/RecordingRenderer.h"

namespace engine {

void RecordingRenderer::drawSprite(const SpriteDraw& s) {
    Command c{Command::DrawSprite, s.name ? *s.name : std::string(), s.world, s.size, s.color, {}};
    commands_.push_back(std::move(c));
}

void RecordingRenderer::drawRect(const Transform& world, Size size, Color4 color) {
    commands_.push_back(Command{Command::DrawRect, {}, world, size, color, {}});
}

void RecordingRenderer::pushClip(const Rect& r) { commands_.push_back(Command{Command::PushClip, {}, {}, {}, {}, r}); }

void RecordingRenderer::popClip() { commands_.push_back(Command{Command::PopClip, {}, {}, {}, {}, {}}); }

// Names come back in draw order, duplicates kept; a sprite drawn without a name gives an empty
// string.
std::vector<std::string> RecordingRenderer::spriteNames() const {
    std::vector<std::string> names;
    for (auto& c : commands_)
        if (c.kind == Command::DrawSprite) names.push_back(c.name);
    return names;
}

}  // namespace engine
