// Bubbles: the tutorial of the first two games (one bubble and a hand showing a swipe through it) and the
// tapping hand on the super bubble's first stays.
#include "BubblesWorld.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"

namespace {

using bubbles_test::Bubble;
using bubbles_test::BubblesWorld;
using Visit = ChuiPaoPao::Visit;

class Tutorial : public BubblesWorld {
  protected:
    engine::Node* hand() { return picture("teach_thand.png"); }
    bool handShown() {
        engine::Node* h = hand();
        return h && h->isVisibleInTree();
    }
};

TEST_F(Tutorial, OneBubbleRisesToTheMiddleAndWaitsAndTheFirstPopEndsTheTutorial) {
    toPlay();
    EXPECT_TRUE(game->isTeaching());
    // LinDanDa breathes in (six frames of 0.15 s) and blows one bubble that rises for 1.5 s.
    ASSERT_TRUE(stepUntil([&]() { return flies(1); }, 60));
    ASSERT_TRUE(stepUntil([&]() { return bubble(1)->radius > 20; }, 60));
    // Until it has arrived no touch is taken, even right on it.
    tapBubble(*bubble(1));
    EXPECT_TRUE(flies(1));
    EXPECT_EQ(game->score(), 0);
    ASSERT_TRUE(stepUntil([&]() { return handShown(); }, 60));
    EXPECT_NEAR(bubble(1)->centre.x, 320, 0.01f);
    EXPECT_NEAR(bubble(1)->centre.y, 480, 0.01f);
    ASSERT_NE(tagged(ChuiPaoPao::kTeachTrailTag), nullptr) << "the swipe's trail";

    // It waits there: nothing else is blown and nothing escapes.
    wait(8);
    ASSERT_EQ(game->bubbles().size(), 1u);
    EXPECT_NEAR(bubble(1)->centre.y, 480, 0.01f);
    EXPECT_EQ(game->missesLeft(), ChuiPaoPao::kMisses);

    tapBubble(*bubble(1));
    EXPECT_FALSE(flies(1));
    EXPECT_EQ(game->score(), 1);
    EXPECT_FALSE(game->isTeaching());
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(tagged(ChuiPaoPao::kTeachTrailTag), nullptr);
    EXPECT_EQ(store().getIntegerForKey("cpp2_teach", 0), 1);
    // LinDanDa breathes out (eleven frames of 0.15 s), in again (six) and blows on.
    std::optional<int> next;
    for (int f = 1; f <= 60 * 4 && !next; ++f) {
        step();
        if (flies(2)) next = f;
    }
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(*next, (11 + 6) * 9, 1);
}

TEST_F(Tutorial, ASwipeThroughTheBubbleEndsItToo) {
    toPlay();
    ASSERT_TRUE(stepUntil([&]() { return handShown(); }, 60 * 4));
    touch(engine::TouchPhase::Began, 0, 200, 300);
    step();
    touch(engine::TouchPhase::Moved, 0, 320, 480);
    step();
    touch(engine::TouchPhase::Ended, 0, 400, 600);
    step();
    EXPECT_FALSE(flies(1));
    EXPECT_FALSE(game->isTeaching());
}

TEST_F(Tutorial, TwoGamesTeachItAndTimeModeNever) {
    Global* g = Global::toIns();
    g->saveTeachForCPP2();
    toPlay();
    EXPECT_TRUE(game->isTeaching()) << "the second game teaches too";

    restartProcess();
    Global::toIns()->saveTeachForCPP2();
    Global::toIns()->saveTeachForCPP2();
    toPlay();
    EXPECT_FALSE(game->isTeaching());

    restartProcess();
    Global::toIns()->setSGMode(true);
    toPlay();
    EXPECT_FALSE(game->isTeaching()) << "no tutorial in time mode";
    wait(1);
    EXPECT_TRUE(flies(1)) << "LinDanDa blows at once";
}

// A super bubble already on its visit when the tutorial begins would suck in the tutorial's bubble; it
// is sent away, and comes again 15 s after the tutorial has ended.
TEST_F(Tutorial, ASuperBubbleVisitUnderWayIsSentAwayAndComesBackAfterTheTutorial) {
    toReady(true);
    ASSERT_TRUE(stepUntil([&]() { return game->visit() == Visit::Staying; }, 60 * 25));
    go();
    EXPECT_TRUE(game->isTeaching());
    EXPECT_EQ(game->visit(), Visit::Leaving);
    ASSERT_TRUE(stepUntil([&]() { return handShown(); }, 60 * 4));
    EXPECT_TRUE(game->captured().empty());
    ASSERT_TRUE(flies(1)) << "the tutorial's bubble is still free";

    // No visit while the tutorial waits.
    wait(30);
    EXPECT_EQ(game->visit(), Visit::Away);
    EXPECT_TRUE(flies(1));

    tapBubble(*bubble(1));
    EXPECT_FALSE(game->isTeaching());
    int frames = 0;
    while (game->visit() != Visit::Coming && frames < 60 * 20) {
        if (!popOne()) step();
        ++frames;
    }
    EXPECT_NEAR(frames, 15 * 60, 1);
}

TEST_F(Tutorial, TheSuperBubblesFirstTwoStaysEverShowATappingHand) {
    Global::toIns()->saveTeachForCPP2();
    Global::toIns()->saveTeachForCPP2();
    toPlay(true);
    ASSERT_TRUE(popUntil([&]() { return game->visit() == Visit::Staying; }, 60 * 30));
    ASSERT_NE(hand(), nullptr);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(store().getIntegerForKey("cpp_teach", 0), 1);
    // Five taps of 0.4 s, then it is gone.
    popUntil([]() { return false; }, 121);
    EXPECT_EQ(hand(), nullptr);

    restartProcess();
    Global::toIns()->saveTeachForCPP2();
    Global::toIns()->saveTeachForCPP2();
    Global::toIns()->saveTeachForCPP();
    Global::toIns()->saveTeachForCPP();
    toPlay(true);
    ASSERT_TRUE(popUntil([&]() { return game->visit() == Visit::Staying; }, 60 * 30));
    EXPECT_EQ(hand(), nullptr) << "not after two";
}

}  // namespace
