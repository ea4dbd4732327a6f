#pragma once
// Small building pieces the round frame and the games share: pictures as animation frames, button items
// that grow when pressed, sizes on screen.
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace round_pieces {

// A picture as an animation frame; null (an empty slot) when it cannot be loaded.
inline engine::SpriteFrame* frameFor(const std::string& name) {
    if (engine::SpriteFrame* cached = engine::SpriteFrameCache::get().spriteFrameByName(name)) return cached;
    engine::Texture* texture = engine::TextureCache::get().addImage(name);
    return texture ? engine::SpriteFrame::create(texture, name) : nullptr;
}

inline engine::Animation* animationOf(std::span<const char* const> names, float delay, unsigned loops = 1) {
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const char* n : names) frames.push_back(frameFor(n));
    return engine::Animation::create(frames, delay, loops);
}

inline engine::Animation* animationOf(std::initializer_list<const char*> names, float delay,
                                      unsigned loops = 1) {
    return animationOf(std::span<const char* const>(names.begin(), names.size()), delay, loops);
}

// A button picture whose pressed form is the same picture a little larger.
inline engine::SpriteMenuItem* pressableItem(const char* picture, engine::MenuCallback callback,
                                             float pressedScale = 1.1f) {
    engine::Sprite* pressed = engine::Sprite::create(picture);
    pressed->setScale(pressedScale);
    return engine::SpriteMenuItem::create(engine::Sprite::create(picture), pressed, std::move(callback));
}

// A button with a normal and a pressed picture.
inline engine::SpriteMenuItem* twoPictureItem(const char* normal, const char* pressed,
                                              engine::MenuCallback callback) {
    return engine::SpriteMenuItem::create(engine::Sprite::create(normal), engine::Sprite::create(pressed),
                                          std::move(callback));
}

inline engine::Vec2 scaledSize(const engine::Node* n) {
    return engine::Vec2(n->getContentSize().width * n->getScaleX(),
                        n->getContentSize().height * n->getScaleY());
}

// A point at fractions of a node's own size, in its own space.
inline engine::Vec2 at(const engine::Node* n, float fx, float fy) {
    return engine::Vec2(n->getContentSize().width * fx, n->getContentSize().height * fy);
}

}  // namespace round_pieces
