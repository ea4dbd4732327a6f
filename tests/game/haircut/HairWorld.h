#pragma once
// Haircut in the game test world: the game opened as the level map opens it, the road through the props
// screen and the ready screen as a player taps it, a steady hand that keeps the head upright, and the
// looping sounds still playing among the recorded ones.
#include <map>
#include <string>
#include <vector>

#include "../round/RoundWorld.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "games/HairCut.h"
#include "screens/ScoreLayer.h"

namespace hair_test {

class HairWorld : public round_test::RoundWorld {
  protected:
    // The game as the level map opens it; without `tutorial` the two teaching games are already played.
    HairCut* open(bool tutorial = false) {
        if (!tutorial) store().setIntegerForKey("HC_teach", 2);
        return game = openGame<HairCut>(Global::kHairCut);
    }
    // Through the props screen (closed, or the comic bought) and the ready screen, as a player taps them.
    void toPlay(bool prop = false) { tapToPlay(game, prop); }
    HairCut* play(bool prop = false, bool tutorial = false) {
        open(tutorial);
        toPlay(prop);
        return game;
    }

    engine::Node* head() { return tagged(HairCut::kBoyHeadTag, game); }
    engine::Node* barber() { return tagged(HairCut::kBarberTag, game); }
    engine::Node* hand() { return tagged(HairCut::kHandTag, game); }
    engine::Node* barberHead() { return tagged(HairCut::kBarberHeadTag, barber()); }
    engine::MenuItem* leftButton() { return holder<engine::MenuItem>("HC_btnLeftU.png", game); }
    engine::MenuItem* rightButton() { return holder<engine::MenuItem>("HC_btnRightU.png", game); }
    int clockTicks() const { return game->clock().seconds() * 60 + game->clock().ticks(); }

    // A perfect player: the head is set upright before every update, until the clock reads seconds:ticks
    // (or the game ends).
    void holdUntil(int seconds, int ticks) {
        int target = seconds * 60 + ticks;
        while (clockTicks() < target && !game->isGameOver()) {
            head()->setRotation(0);
            step();
        }
        ASSERT_EQ(game->clock().seconds(), seconds);
        ASSERT_EQ(game->clock().ticks(), ticks);
    }
    // The head past the fall angle: the next update drops the boy off with the clock as it reads now.
    void fallNow(float angle = 50) {
        head()->setRotation(angle);
        step();
    }
    void untilResult() {
        ASSERT_TRUE(stepUntil([this] { return game->state() == RoundState::Result; }, 12 * 60));
    }

    int results() { return resultLayers(game); }

    HairCut* game = nullptr;
};

}  // namespace hair_test
