#pragma once
// The small building blocks of every screen, game and dialog: frame animations from picture names, a
// button that grows while pressed, and a sound effect played a little later.
#include <span>

#include "engine/MenuItem.h"

namespace engine {
class Animation;
class Node;
class SpriteFrame;
}  // namespace engine

// A picture as an animation frame, from the sprite-frame cache or else the texture cache; null (logged
// by the texture cache) when it cannot be loaded.
engine::SpriteFrame* pictureFrame(const char* name);

// The pictures in order, `delay` seconds each. A picture that cannot be loaded keeps its time slot and
// shows nothing, so the animation keeps its length.
engine::Animation* frameAnimation(std::span<const char* const> names, float delay);

// A button showing one picture, drawn 1.1 times larger while pressed.
engine::SpriteMenuItem* pressableItem(const char* picture, engine::MenuCallback callback = {});

// Plays the effect through Global (so the effect switch holds) `delay` seconds from now, on the owner's
// timers: it pauses with the owner and never plays once the owner has left the tree with clean-up.
void playEffectAfter(engine::Node* owner, const char* file, float delay);
