#pragma once
// What the node tree hands to a renderer. Nodes never draw themselves; backends implement this.
#include <string>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

enum class BlendMode : uint8_t { Alpha, Additive };

struct SpriteDraw {
    const Texture* texture = nullptr;  // may be size-only (no pixels)
    Rect source;                       // pixels of the texture, origin top-left
    Size size;                         // quad size in node units
    Transform world;                   // node space (quad from (0,0) to size) to design space
    Color4 color;                      // tint and opacity
    bool flipX = false, flipY = false;
    BlendMode blend{};
    const std::string* name = nullptr; // picture name, for recorders
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4 clear) {}
    virtual void drawSprite(const SpriteDraw& sprite) = 0;
    // A filled rectangle of `size` in node space.
    virtual void drawRect(const Transform& world, Size size, Color4 color) = 0;
    // Clipping to an axis-aligned design-space rectangle; nested clips intersect.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() {}
};

}  // namespace engine
