#pragma once
// What the games and the screens over them add to the shared screen pieces (ui/UiPieces.h): a point at
// fractions of a node's own size, an animation written as a list of names, a button with a pressed picture,
// a counter's bump.
#include <initializer_list>
#include <span>

#include "UiPieces.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace round_pieces {

// A point at fractions of a node's own size, in its own space.
inline engine::Vec2 at(const engine::Node* n, float fx, float fy) {
    return engine::Vec2(n->getContentSize().width * fx, n->getContentSize().height * fy);
}

// The pictures in order, `delay` seconds each, played `loops` times.
inline engine::Animation* animationOf(std::span<const char* const> names, float delay, unsigned loops = 1) {
    engine::Animation* a = frameAnimation(names, delay);
    if (a && loops > 1) a->setLoops(loops);
    return a;
}

inline engine::Animation* animationOf(std::initializer_list<const char*> names, float delay,
                                      unsigned loops = 1) {
    return animationOf(std::span<const char* const>(names.begin(), names.size()), delay, loops);
}

// A button with a normal and a pressed picture.
inline engine::SpriteMenuItem* twoPictureItem(const char* normal, const char* pressed,
                                              engine::MenuCallback callback) {
    return engine::SpriteMenuItem::create(engine::Sprite::create(normal), engine::Sprite::create(pressed),
                                          std::move(callback));
}

// A counter's bump as it changes: from its resting scale up to `factor` times it and back, `time` seconds
// each way. A bump still running is dropped first, so quick changes never leave the label grown.
inline void bump(engine::Node* label, float rest, float factor, float time) {
    label->stopAllActions();
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(time, factor * rest),
                                              engine::ScaleTo::create(time, rest)));
}

}  // namespace round_pieces
