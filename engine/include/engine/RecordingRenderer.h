#pragma once
// A renderer that only records what it is asked to draw: the headless backend's default for tests and for
// the runner's sprite listing.
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class RecordingRenderer : public Renderer {
public:
    struct Command {
        enum Kind { DrawSprite, DrawRect, PushClip, PopClip } kind;
        std::string name;  // picture name of a sprite
        Transform world;
        Size size;
        Color4 color;
        Rect clip;
    };
    void beginFrame(Color4) override { commands_.clear(); }
    void drawSprite(const SpriteDraw& s) override;
    void drawRect(const Transform& world, Size size, Color4 color) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    const std::vector<Command>& commands() const { return commands_; }
    // Picture names of the drawn sprites, in drawing order.
    std::vector<std::string> spriteNames() const;
    void clear() { commands_.clear(); }

private:
    std::vector<Command> commands_;
};

}  // namespace engine
