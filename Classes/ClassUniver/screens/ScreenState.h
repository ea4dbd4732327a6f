#pragma once
// What a screen tells tests, tools and people about its own state. The scenario runner prints it as the
// dump's "game" member and, inside a mini-game, its "round" member; both are documented with the runner
// contract in ARCHITECTURE.md. A screen's layer implements it beside engine::Layer; screens without
// play state of their own do not, and the runner prints null for them.
#include "engine/JsonText.h"

class ScreenState {
  public:
    virtual ~ScreenState() = default;
    // The screen's own play state, written as one JSON object.
    virtual void describeGame(engine::json::Writer& out) const = 0;
    // The round frame's state, written as one JSON object; false, with nothing written, outside a mini-game.
    virtual bool describeRound(engine::json::Writer& out) const {
        (void)out;
        return false;
    }
    // True for a layer that takes the whole screen over (the time-mode summary over the chain's last
    // game): while it is there, its play state is the screen's, and the screen below keeps only its round.
    virtual bool takesOverScreen() const { return false; }
};
