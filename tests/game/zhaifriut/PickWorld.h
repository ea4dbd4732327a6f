#pragma once
// Fruit picking in the game test world: the game opened as the level map opens it, the props screen's
// notifications, the ready road, and a steady player who keeps both boys in their band.
#include <map>
#include <set>

#include "../round/RoundWorld.h"
#include "Event.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "games/ZhaiFriut.h"
#include "screens/ScoreLayer.h"

namespace pick_test {

class PickWorld : public round_test::RoundWorld {
  protected:
    // The game as the level map opens it; without `tutorial` the two teaching games are already played.
    ZhaiFriut* open(bool tutorial = false) {
        if (!tutorial) store().setIntegerForKey("ZGZ_teach", 2);
        return game = openGame<ZhaiFriut>(Global::kZhaiFriut);
    }
    // Through the props screen (closed, or the glove bought) and the ready screen, as a player taps them.
    void toPlay(bool prop = false) { tapToPlay(game, prop); }
    ZhaiFriut* play(bool prop = false, bool tutorial = false) {
        open(tutorial);
        toPlay(prop);
        return game;
    }

    const ZhaiFriut::Boy& boy(bool left) const { return left ? game->left() : game->right(); }
    // Puts a boy where one update's slide brings him exactly to `y`.
    void placeBefore(bool left, float y) {
        const ZhaiFriut::Boy& b = boy(left);
        float start = y - b.slide;
        // Float sums are not exact: nudge the start until the slide lands on the value itself.
        for (int i = 0; i < 16 && start + b.slide != y; ++i)
            start = std::nextafter(start, start + b.slide < y ? start + 1 : start - 1);
        b.body->setPositionY(start);
    }
    // A tap as the player's finger makes it: only an enabled button takes it.
    bool press(bool left) {
        engine::MenuItem* button = boy(left).button;
        if (!button->isEnabled()) return false;
        button->activate();
        return true;
    }

    // A steady player: taps a boy at the last moment before he would sink below his bottom, so his climb
    // never carries him to the wire. Steps `frames` updates or until the game ends.
    void keepBoth(int frames) {
        for (int i = 0; i < frames && !game->isGameOver(); ++i) {
            for (bool left : {true, false}) {
                const ZhaiFriut::Boy& b = boy(left);
                int& since = sinceTap_[left];
                if (++since > 10 && b.y() + 2 * b.slide < b.bottom + 2 && press(left)) since = 0;
            }
            step();
        }
    }
    // Keeps both boys up until the clock reads seconds:ticks.
    void keepUntil(int seconds, int ticks) {
        int target = seconds * 60 + ticks;
        int now = game->clock().seconds() * 60 + game->clock().ticks();
        keepBoth(target - now);
        ASSERT_EQ(game->clock().seconds(), seconds);
        ASSERT_EQ(game->clock().ticks(), ticks);
    }

    int results() { return resultLayers(game); }

    ZhaiFriut* game = nullptr;

  private:
    std::map<bool, int> sinceTap_{{true, 100}, {false, 100}};
};

}  // namespace pick_test
