/*
 * Draws the left part of a sprite's picture, cut to a percentage from 0 to 100. The sprite
 * supplies frame, tint, opacity and blend mode at every draw, but the bar's size is taken from it
 * only in setSprite, so a later change of frame does not resize the bar.
 */
#include "engine/ProgressBar.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    return createWith<ProgressBar>([&](ProgressBar* p) { return p->initWithSprite(sprite); });
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        log("ProgressBar: no sprite");
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressBar::setPercentage(float percent) {
    if (std::isnan(percent)) percent = 0;
    percent_ = std::fmin(100.0f, std::fmax(0.0f, percent));
}

void ProgressBar::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    SpriteFrame* frame = sprite_ ? sprite_->getDisplayFrame() : nullptr;
    if (!frame || !frame->getTexture() || percent_ <= 0) return;
    float share = percent_ / 100.0f;
    SpriteDraw d;
    d.texture = frame->getTexture();
    d.source = frame->getRect();
    // Source and drawn width shrink by the same share, so the picture is cut, not squeezed: at 25
    // percent a 200 wide frame shows its first 50.
    d.source.size.width *= share;
    Size s = getContentSize();
    d.size = Size(s.width * share, s.height);
    d.world = world;
    Color3 c = sprite_->getColor();
    // The opacities multiply as fractions of 255: 128 with 128 gives 64.
    d.color = Color4{c.r, c.g, c.b, uint8_t(unsigned(opacity) * sprite_->getOpacity() / 255)};
    d.blend = sprite_->getBlendMode();
    d.name = &pictureName();
    renderer.drawSprite(d);
}

const std::string& ProgressBar::pictureName() const {
    return sprite_ ? sprite_->pictureName() : Node::pictureName();
}

}  // namespace engine
