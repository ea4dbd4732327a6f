/*
 * Draws one sprite frame at the node's content size. The factories and setTexture all end in
 * setDisplayFrame, which sets frame and content size together. A null frame is accepted and leaves
 * a sprite of default size that draws nothing.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace engine {

Sprite* Sprite::create() { return createDefault<Sprite>(); }

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(texture ? SpriteFrame::create(texture) : nullptr); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

bool Sprite::init() { return initWithSpriteFrame(nullptr); }

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->getRect().size : Size());
}

void Sprite::setTexture(Texture* texture) { setDisplayFrame(texture ? SpriteFrame::create(texture) : nullptr); }

// An unnamed frame falls through to its texture's name, and a sprite with neither frame nor
// texture to the node's.
const std::string& Sprite::pictureName() const {
    if (frame_ && !frame_->getName().empty()) return frame_->getName();
    if (frame_ && frame_->getTexture()) return frame_->getTexture()->getName();
    return Node::pictureName();
}

void Sprite::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!frame_ || !frame_->getTexture()) return;
    SpriteDraw d;
    d.texture = frame_->getTexture();
    d.source = frame_->getRect();
    // The source stays the frame's rectangle, so a content size changed after setDisplayFrame
    // scales the picture instead of cropping it.
    d.size = getContentSize();
    d.world = world;
    Color3 c = getColor();
    d.color = Color4{c.r, c.g, c.b, opacity};
    d.flipX = isFlipX();
    d.flipY = isFlipY();
    d.blend = blend_;
    d.name = &pictureName();
    renderer.drawSprite(d);
}

}  // namespace engine
