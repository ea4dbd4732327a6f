#pragma once
// Hopscotch in the game world: the road to the first lap through the props screen's notifications, and
// the player's moves in the game's own words: hop on the square of a number, tap a bonus marker, play a
// lap through. Squares and markers are found as a player finds them: a square by the number it shows (its
// tag), a marker by its picture.
#include <string>

#include "Event.h"
#include "Global.h"
#include "Lang.h"
#include "RoundWorld.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "games/TiaoFangZi.h"

namespace hop_test {

class HopFixture : public round_test::RoundWorld {
  protected:
    TiaoFangZi* open() { return game = openGame<TiaoFangZi>(Global::kTiaoFangZi); }
    // Through the props screen (buying the prop or closing it), the ready screen and the go animation,
    // until the first lap's clock runs.
    void toFirstLap(bool prop = false) {
        if (prop) storeCoins(20);
        open();
        tapPastProps(game, prop, 2.5, 180);
        tapReady(game, 0.4, 180);
        if (HasFatalFailure()) return;
        ASSERT_EQ(game->hasProp(), prop);
        untilLapRuns();
    }
    // Until the lap change has ended and the clock runs again.
    void untilLapRuns() {
        ASSERT_TRUE(stepUntil([&] { return !game->isTimerStopped(); }, 60));
    }

    // The number square k: a toggle showing k in the lap's style.
    engine::ToggleMenuItem* square(int number) { return squareIn(game, number); }
    // The note marker of a board position.
    engine::SpriteMenuItem* marker(int position) {
        return holder<engine::SpriteMenuItem>(Lang::format("TF_blocknote%d.png", position + 1));
    }
    // A finger down and up on the square of the number, in one frame.
    void hop(int number) { tapNode(square(number)); }
    void tapMarker(int position) { tapNode(marker(position)); }
    // Every square of the lap in order, then the lap change.
    void playLap() {
        for (int k = 1; k <= game->squaresThisLap(); ++k) hop(k);
        untilLapRuns();
    }
    // Every marker of the bonus lap, last position first, then the lap change.
    void playBonusLap() {
        for (int p = game->squaresThisLap() - 1; p >= 0; --p) tapMarker(p);
        untilLapRuns();
    }
    // Normal and bonus laps alike.
    void playAnyLap() {
        if (game->isBonusLap())
            playBonusLap();
        else
            playLap();
    }
    // Plays on until the score (counted in or still pending) reaches `target`, one tap at a time.
    void playToScore(int target) {
        for (int moves = 0; points() < target && !game->isGameOver(); ++moves) {
            ASSERT_LT(moves, 4 * target + 100) << "stuck at " << points() << " points";
            if (game->areTapsLocked() && !game->isBonusLap()) {
                untilLapRuns();
            } else if (game->isBonusLap()) {
                for (int p = 0; p < game->squaresThisLap(); ++p)
                    if (marker(p)->isVisible()) {
                        tapMarker(p);
                        break;
                    }
                if (!game->isBonusLap()) untilLapRuns();
            } else {
                hop(game->tapsThisLap() + 1);
            }
        }
    }
    int points() const { return game->score() + game->pending(); }
    // Steps until the clock has run out, at most `seconds`.
    void untilTimeUp(double seconds = 9) {
        ASSERT_TRUE(stepUntil([&] { return game->isGameOver(); }, int(seconds * 60)));
    }
    // The hint sprite of the prop, or null.
    engine::Node* hint() { return tagged(TiaoFangZi::kHintTag, game); }

    static engine::ToggleMenuItem* squareIn(engine::Node* n, int number) {
        if (auto* t = dynamic_cast<engine::ToggleMenuItem*>(n); t && t->getTag() == number) return t;
        for (engine::Node* c : n->getChildren())
            if (engine::ToggleMenuItem* t = squareIn(c, number)) return t;
        return nullptr;
    }

    TiaoFangZi* game = nullptr;
};

}  // namespace hop_test
