#pragma once
// The bubble game in the game test world: opened as the level map opens it, tapped past the props screen
// and taken past the ready screen, and played with touches where the player sees the bubbles.
#include <functional>
#include <optional>
#include <vector>

#include "Event.h"
#include "Global.h"
#include "games/ChuiPaoPao.h"
#include "round/RoundWorld.h"
#include "screens/PropsWait.h"

namespace bubbles_test {

using Bubble = ChuiPaoPao::BubbleView;

class BubblesWorld : public round_test::RoundWorld {
  protected:
    ChuiPaoPao* open() { return game = openGame<ChuiPaoPao>(Global::kChuiPaoPao); }
    // Both tutorials already seen twice: the game starts blowing at once and the super bubble comes
    // without its hand.
    static void tutorialsSeen() {
        Global* g = Global::toIns();
        for (int i = 0; i < 2; ++i) {
            g->saveTeachForCPP2();
            g->saveTeachForCPP();
        }
    }
    // Seconds after the game opens when the props panel is in and shows its close button.
    static constexpr double kPropsPanelIn = 2.5;
    // Past the props screen, tapping the button that buys the super bubble or the close button, to the
    // ready screen.
    void toReady(bool prop = false) {
        open();
        wait(0.1);
        ASSERT_NE(find<PropsWait>(game), nullptr);
        if (prop) storeCoins(PropsWait::kPrice);
        tapPastProps(game, prop, kPropsPanelIn - 0.1, 60 * 3);
        ASSERT_EQ(find<PropsWait>(game), nullptr);
    }
    // Through the ready screen and the go sign, to the frame in which play begins.
    void go() {
        game->menuReadyBtn(nullptr);
        ASSERT_TRUE(stepUntil([this]() { return game->state() == RoundState::Playing; }, 60 * 3));
    }
    void toPlay(bool prop = false) {
        toReady(prop);
        go();
    }

    // --- the bubbles, as the player sees them ---------------------------------------------------------
    std::optional<Bubble> bubble(int id) const {
        for (const Bubble& b : game->bubbles())
            if (b.id == id) return b;
        return std::nullopt;
    }
    std::optional<Bubble> newest(const std::function<bool(const Bubble&)>& match) const {
        std::vector<Bubble> all = game->bubbles();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (match(*it)) return *it;
        return std::nullopt;
    }
    // Frames until a bubble matching `match` flies; fails the test if none comes within `frames`.
    Bubble waitFor(const std::function<bool(const Bubble&)>& match, int frames = 60 * 30) {
        std::optional<Bubble> found;
        stepUntil([&]() { return (found = newest(match)).has_value(); }, frames);
        EXPECT_TRUE(found.has_value()) << "no such bubble came";
        return found.value_or(Bubble{0, 0, {}, 0, false});
    }
    static std::function<bool(const Bubble&)> ofKind(int kind) {
        return [kind](const Bubble& b) { return b.kind == kind; };
    }
    // Whether a tap at the point would take this bubble: the game takes the newest bubble under the
    // finger.
    bool takes(const Bubble& target, engine::Vec2 point) const {
        std::vector<Bubble> all = game->bubbles();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->centre.distance(point) < it->radius) return it->id == target.id;
        return false;
    }
    void tapBubble(const Bubble& b) { tap(b.centre.x, b.centre.y); }
    // Pops the newest bubble that is no bomb, has grown enough to be hit where it will be by the next
    // frame, is not spared, and that a tap at its centre takes: its id, or 0 when there is none.
    int popOne(const std::function<bool(const Bubble&)>& spare = {}) {
        std::vector<Bubble> all = game->bubbles();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->kind == ChuiPaoPao::kBomb || it->radius < kTappable || (spare && spare(*it))) continue;
            if (!takes(*it, it->centre)) continue;
            tapBubble(*it);
            return it->id;
        }
        return 0;
    }
    // Pops bubbles as they come until `done` holds (each pop or wait is one frame); whether it holds.
    bool popUntil(const std::function<bool()>& done, int frames,
                  const std::function<bool(const Bubble&)>& spare = {}) {
        for (int i = 0; i < frames && !done(); ++i)
            if (!popOne(spare)) step();
        return done();
    }
    // Pops the other bubbles until one matching `match` flies.
    Bubble popUntilOne(const std::function<bool(const Bubble&)>& match, int frames = 60 * 60) {
        EXPECT_TRUE(popUntil([&]() { return newest(match).has_value(); }, frames, match))
            << "no such bubble came";
        return newest(match).value_or(Bubble{0, 0, {}, 0, false});
    }
    static constexpr float kTappable = 12;
    // A bubble a tap at its centre takes, grown enough to be hit.
    bool tappable(int id) const {
        std::optional<Bubble> b = bubble(id);
        return b && b->radius >= kTappable && takes(*b, b->centre);
    }
    // Waits for the bubble to be tappable and taps it; false when it never is.
    bool tapWhenTappable(int id, int frames = 60) {
        if (!stepUntil([&]() { return tappable(id) || !flies(id); }, frames) || !tappable(id)) return false;
        tapBubble(*bubble(id));
        return true;
    }
    // A bubble still flying, by id.
    bool flies(int id) const { return bubble(id).has_value(); }

    ChuiPaoPao* game = nullptr;
};

}  // namespace bubbles_test
