#pragma once
// The counting game in the game test world, in the game's own words: open a game (with a given number),
// go through the props screen's notifications and the ready screen to the first turn, wait for the
// questioner to finish speaking, and answer with the two buttons as a finger would.
#include "Event.h"
#include "engine/CharMapLabel.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/TextLabel.h"
#include "games/GussesNum.h"
#include "round/RoundWorld.h"

namespace count_test {

class Counting : public round_test::RoundWorld {
  protected:
    GussesNum* open() { return game = openGame<GussesNum>(Global::kGussesNum); }
    // A game whose draw satisfies `wanted`: fresh processes with other seeds until one does. Building a game
    // counts its tutorial, so the count each attempt found is put back for the next.
    template <class Wanted>
    GussesNum* openWhere(Wanted wanted) {
        int teach = store().getIntegerForKey("csz_teach", 0);
        for (uint32_t seed = 1; seed < 400; ++seed) {
            engine::seedRandom(seed);
            if (wanted(*open())) return game;
            restartProcess();
            store().setIntegerForKey("csz_teach", teach);
        }
        ADD_FAILURE() << "no seed draws the game wanted";
        return game;
    }
    GussesNum* openWithNumber(int n) {
        return openWhere([n](const GussesNum& g) { return g.n() == n; });
    }
    // The tutorial already seen twice: the plain game.
    void tutorialSeen() { store().setIntegerForKey("csz_teach", 2); }

    // From an opened game through the props screen (closed, or the helmet bought) and the intro to the
    // ready screen.
    void toReadyScreen(bool helmet = false) {
        if (helmet) storeCoins(20);
        tapPastProps(game, helmet, 2.0, 120);  // the props panel has come in and shows its close button
    }
    // On through the ready button and the ready-go to the first turn.
    void toFirstTurn(bool helmet = false) {
        toReadyScreen(helmet);
        if (HasFatalFailure()) return;
        // The button shrinks (0.3 s), 0.2 s later the ready-go (1.6 s; in time mode after the rule bubble's
        // 0.1 s).
        tapReady(game, 0, 150);
    }
    void playFirstTurn(bool helmet = false) {
        open();
        toFirstTurn(helmet);
    }

    // Until the questioner has spoken and the turn's clock runs.
    void untilClockRuns() {
        ASSERT_TRUE(stepUntil([&] { return !game->isHeld(); }, 240)) << "the questioner never finished";
    }
    // Whether the player's number of this turn is one to pass on.
    bool passIsRight() const { return GussesNum::isPassNumber(game->count(), game->n()); }
    engine::SpriteMenuItem* sayButton() { return holder<engine::SpriteMenuItem>("gn_btnU.png"); }
    engine::SpriteMenuItem* passButton() { return holder<engine::SpriteMenuItem>("gn_btntiaoU.png"); }
    // Taps the button a right (or wrong) answer needs, `frames` updates after the clock started.
    void answer(bool right = true, int frames = 0) {
        untilClockRuns();
        step(frames);
        tapNode(right == passIsRight() ? passButton() : sayButton());
    }
    int settledScore() {
        wait(0.2);
        return game->score() + game->pending();
    }
    // The questioner's bubble and what it shows: her number in red digits, or the pass picture.
    engine::Node* questionBubble() { return tagged(GussesNum::kQuestionBubbleTag); }
    engine::Node* stick() { return tagged(GussesNum::kStickTag); }
    engine::Node* helmet() { return stick()->getChildByTag(GussesNum::kHelmetTag); }
    engine::Node* hintPanel() { return stick()->getChildByTag(GussesNum::kHintPanelTag); }

    GussesNum* game = nullptr;
};

}  // namespace count_test
