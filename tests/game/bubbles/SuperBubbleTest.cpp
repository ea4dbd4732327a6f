// Bubbles: the prop, a super bubble that visits, sucks the bubbles in and bursts on the eleventh tap.
#include <algorithm>
#include <set>
#include <vector>

#include "BubblesWorld.h"

namespace {

using bubbles_test::Bubble;
using bubbles_test::BubblesWorld;
using Visit = ChuiPaoPao::Visit;

class SuperBubble : public BubblesWorld {
  protected:
    void SetUp() override {
        BubblesWorld::SetUp();
        tutorialsSeen();
    }
    // Keeps the score up and the misses down while waiting for the super bubble.
    bool popUntilVisit(Visit v, int frames = 60 * 40) {
        return popUntil([&]() { return game->visit() == v; }, frames);
    }
    engine::Vec2 superCentre() const {
        engine::Rect box = *game->superBubbleBox();
        return engine::Vec2(box.midX(), box.midY());
    }
    static int worth(const Bubble& b) {
        if (b.kind == ChuiPaoPao::kBomb) return 0;
        if (b.kind == ChuiPaoPao::kHeart) return b.bubbleOn ? 3 : 2;
        return 1;
    }
};

TEST_F(SuperBubble,
       ComesEighteenSecondsAfterThePurchaseStaysFiveSecondsAndReturnsFifteenSecondsAfterLeaving) {
    open();
    wait(kPropsPanelIn);
    EXPECT_FALSE(game->superBubbleBox().has_value()) << "none without the prop";
    storeCoins(PropsWait::kPrice);
    ASSERT_TRUE(tapPicture("pw_btngU.png"));
    ASSERT_TRUE(game->superBubbleBox().has_value());
    EXPECT_EQ(game->visit(), Visit::Parked);
    EXPECT_LT(game->superBubbleBox()->maxX(), 0) << "parked off the left edge";

    int frames = 0;
    auto until = [&](Visit v) {
        int start = frames;
        while (game->visit() != v && frames < 60 * 60) {
            if (game->state() == RoundState::Ready) game->menuReadyBtn(nullptr);
            if (!popOne()) step();
            ++frames;
        }
        return frames - start;
    };
    EXPECT_NEAR(until(Visit::Coming), 18 * 60, 1);
    EXPECT_NEAR(until(Visit::Staying), 90, 1);
    EXPECT_NEAR(superCentre().x, 320, 0.5f);
    EXPECT_NEAR(superCentre().y, 720, 0.5f);
    EXPECT_NEAR(until(Visit::Leaving), 5 * 60, 1);
    EXPECT_NEAR(until(Visit::Away), 90, 1);
    EXPECT_GT(game->superBubbleBox()->minX(), 640) << "gone off the right edge";
    EXPECT_NEAR(until(Visit::Coming), 15 * 60, 1);
    EXPECT_EQ(game->superBubbleTaps(), 0);
}

// One suction call takes every bubble but the bombs: the list it walks changes under it.
TEST_F(SuperBubble, SucksInEveryBubbleButTheBombsAndKeepsThemInsideItself) {
    toPlay(true);
    // Bubbles gather while it comes in.
    ASSERT_TRUE(popUntilVisit(Visit::Coming));
    ASSERT_TRUE(stepUntil([&]() { return game->visit() == Visit::Staying; }, 100));
    std::size_t flying = 0;
    ASSERT_TRUE(stepUntil(
        [&]() {
            flying = std::max(flying, game->bubbles().size());
            return !game->captured().empty();
        },
        7));
    for (const Bubble& b : game->bubbles()) EXPECT_EQ(b.kind, ChuiPaoPao::kBomb) << b.id;
    std::vector<Bubble> inside = game->captured();
    ASSERT_GE(inside.size(), 2u) << "several bubbles taken in one call";
    EXPECT_EQ(inside.size() + game->bubbles().size(), flying);
    // They gather at the centre and wander inside; none ever escapes.
    int misses = game->missesLeft();
    wait(3);
    engine::Rect box = *game->superBubbleBox();
    std::set<int> first;
    for (const Bubble& b : inside) first.insert(b.id);
    for (const Bubble& b : game->captured())
        if (first.count(b.id)) {
            EXPECT_TRUE(box.contains(b.centre)) << b.id;
        }
    EXPECT_GE(game->captured().size(), inside.size());
    EXPECT_EQ(game->missesLeft(), misses);
}

TEST_F(SuperBubble, TapsPopTheCapturedBubbleUnderTheFingerAndTheEleventhBurstsEveryBubbleForItsPoints) {
    toPlay(true);
    ASSERT_TRUE(popUntilVisit(Visit::Staying));
    ASSERT_TRUE(stepUntil([&]() { return game->captured().size() >= 3; }, 60 * 3));
    wait(0.6);  // gathered at the centre

    // A tap on a captured bubble pops it (the taps are counted); a tap beside them only counts. The
    // suction goes on during the stay, so the newest captured bubble may still be on its way in: the
    // target is the newest one already inside.
    engine::Rect inside = *game->superBubbleBox();
    std::vector<Bubble> captured = game->captured();
    auto in = std::find_if(captured.rbegin(), captured.rend(),
                           [&](const Bubble& b) { return inside.contains(b.centre); });
    ASSERT_NE(in, captured.rend()) << "no captured bubble has gathered";
    Bubble target = *in;
    int score = game->score(), combo = game->combo();
    sounds();
    tap(target.centre.x, target.centre.y);
    EXPECT_EQ(game->superBubbleTaps(), 1);
    EXPECT_GE(game->score(), score + 1);
    EXPECT_GT(game->combo(), combo);
    engine::Rect box = *game->superBubbleBox();
    for (int t = 2; t <= 10; ++t) tap(box.minX() + 6, box.minY() + 6);
    EXPECT_EQ(game->superBubbleTaps(), 10);
    EXPECT_TRUE(game->isSuperBubbleVisible());

    int expected = game->score();
    for (const Bubble& b : game->bubbles()) expected += worth(b);
    for (const Bubble& b : game->captured()) expected += worth(b);
    combo = game->combo();
    sounds();
    tap(box.minX() + 6, box.minY() + 6);
    EXPECT_EQ(count(sounds(), "playEffect", "cpp_cjBoom.mp3"), 1);
    EXPECT_FALSE(game->isSuperBubbleVisible());
    EXPECT_EQ(game->visit(), Visit::Away);
    EXPECT_TRUE(game->bubbles().empty());
    EXPECT_TRUE(game->captured().empty());
    EXPECT_EQ(game->score(), expected);
    EXPECT_EQ(game->combo(), combo) << "bursts leave the combo alone";
    EXPECT_FALSE(game->isGameOver()) << "bombs burst harmlessly";
}

// A burst in the middle of a stay ends the stay: the next visit comes 15 s after the burst, and no
// leftover end of the stay starts a second cycle.
TEST_F(SuperBubble, ABurstDuringTheStayCancelsTheRestOfTheStay) {
    toPlay(true);
    ASSERT_TRUE(popUntilVisit(Visit::Staying));
    wait(1);
    engine::Rect box = *game->superBubbleBox();
    for (int t = 0; t < ChuiPaoPao::kBurstTaps; ++t) tap(box.minX() + 6, box.minY() + 6);
    ASSERT_EQ(game->visit(), Visit::Away);
    int frames = 0;
    while (game->visit() == Visit::Away && frames < 60 * 20) {
        if (!popOne()) step();
        ++frames;
    }
    EXPECT_NEAR(frames, 15 * 60, 1);
    EXPECT_EQ(game->visit(), Visit::Coming);
    EXPECT_EQ(game->superBubbleTaps(), 0);
    // The new visit stays its full five seconds.
    ASSERT_TRUE(popUntilVisit(Visit::Staying));
    frames = 0;
    while (game->visit() == Visit::Staying && frames < 60 * 10) {
        if (!popOne()) step();
        ++frames;
    }
    EXPECT_NEAR(frames, 5 * 60, 1);
}

// Before play begins nothing takes a touch: a visit over the ready screen cannot be burst.
TEST_F(SuperBubble, CannotBeTouchedBeforePlayBegins) {
    toReady(true);
    ASSERT_TRUE(stepUntil([&]() { return game->visit() == Visit::Staying; }, 60 * 25));
    for (int t = 0; t < ChuiPaoPao::kBurstTaps + 1; ++t) tap(superCentre().x, superCentre().y);
    EXPECT_EQ(game->superBubbleTaps(), 0);
    EXPECT_TRUE(game->isSuperBubbleVisible());
    EXPECT_EQ(game->state(), RoundState::Ready);
}

}  // namespace
