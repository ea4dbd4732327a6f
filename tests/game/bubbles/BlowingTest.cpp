// Bubbles: how LinDanDa blows, burst by burst: the difficulty and its floors, the kinds, the times.
#include <map>

#include "BubblesWorld.h"
#include "engine/Random.h"

namespace {

using bubbles_test::Bubble;
using bubbles_test::BubblesWorld;

TEST(BubbleDifficulty, FallsWithEveryBurstDownToItsFloors) {
    struct Row {
        int bursts;
        float frame, interval, flight;
        int bombs;
    };
    // Frame time 0.15 - 0.01 c (floor 0.03 from c = 12), a bubble every 0.5 - 0.02 c (floor 0.15 from
    // c = 18, where 0.14 would be next), the rise 1.5 - 0.06 c (floor 0.6 from c = 15), bombs 2 (c + 5) %
    // (at most 30 from c = 10).
    const Row rows[] = {
        {0, 0.15f, 0.50f, 1.50f, 10},  {1, 0.14f, 0.48f, 1.44f, 12},  {9, 0.06f, 0.32f, 0.96f, 28},
        {10, 0.05f, 0.30f, 0.90f, 30}, {12, 0.03f, 0.26f, 0.78f, 30}, {13, 0.03f, 0.24f, 0.72f, 30},
        {15, 0.03f, 0.20f, 0.60f, 30}, {17, 0.03f, 0.16f, 0.60f, 30}, {18, 0.03f, 0.15f, 0.60f, 30},
        {40, 0.03f, 0.15f, 0.60f, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bursts);
        EXPECT_FLOAT_EQ(ChuiPaoPao::frameTime(r.bursts), r.frame);
        EXPECT_FLOAT_EQ(ChuiPaoPao::blowInterval(r.bursts), r.interval);
        EXPECT_FLOAT_EQ(ChuiPaoPao::flightTime(r.bursts), r.flight);
        EXPECT_EQ(ChuiPaoPao::bombChance(r.bursts), r.bombs);
    }
}

TEST(BubbleDifficulty, KindsByDrawAndBurstsAndEveryBubbleAHeartInTheRain) {
    // Out of 100 draws: at first 10 bombs, 15 hearts, 75 plain; from c = 10 on 30 bombs, 15 hearts, 55.
    for (auto [bursts, bombs] : {std::pair{0, 10}, std::pair{10, 30}, std::pair{25, 30}}) {
        std::map<int, int> kinds;
        for (int r = 0; r < 100; ++r) ++kinds[ChuiPaoPao::kindFor(r, bursts, false)];
        EXPECT_EQ(kinds[ChuiPaoPao::kBomb], bombs) << bursts;
        EXPECT_EQ(kinds[ChuiPaoPao::kHeart], 15) << bursts;
        EXPECT_EQ(kinds[ChuiPaoPao::kPlain], 85 - bombs) << bursts;
        EXPECT_EQ(ChuiPaoPao::kindFor(0, bursts, true), ChuiPaoPao::kHeart);
        EXPECT_EQ(ChuiPaoPao::kindFor(99, bursts, true), ChuiPaoPao::kHeart);
    }
}

class Blowing : public BubblesWorld {
  protected:
    void SetUp() override {
        BubblesWorld::SetUp();
        tutorialsSeen();
    }
    // The frame each bubble was blown in, by id, over the next `frames` frames.
    std::map<int, int> births(int frames) {
        std::map<int, int> born;
        for (int f = 0; f < frames; ++f) {
            for (const Bubble& b : game->bubbles())
                if (!born.count(b.id)) born[b.id] = f;
            step();
        }
        return born;
    }
};

TEST_F(Blowing, AtFirstLinDanDaBreathesInSixFramesOfAFifteenthThenBlowsEveryHalfSecondForThreeSeconds) {
    toPlay();
    std::map<int, int> born = births(60 * 5);
    ASSERT_GE(born.size(), 7u);
    // Six frames of 0.15 s: the first bubble 0.9 s after play began (this frame is the first of play).
    EXPECT_EQ(born.at(1), 54);
    // The burst blows one at once and one every 0.5 s for 3 s: seven bubbles, the seventh at 3.0 s.
    for (int id = 2; id <= 7; ++id) EXPECT_EQ(born.at(id) - born.at(id - 1), 30) << id;
    EXPECT_EQ(game->burstsDone(), 1);
    if (born.count(8)) {
        EXPECT_GT(born.at(8) - born.at(7), 30) << "the next burst waits";
    }
}

TEST_F(Blowing, ABubbleRisesForOnePointFiveSecondsToFullSizeThenDriftsOutOverTheTop) {
    toPlay();
    Bubble first = waitFor([](const Bubble& b) { return b.id == 1; }, 60 * 2);
    EXPECT_NEAR(first.centre.x, 0.6f * 640, 0.01f) << "from LinDanDa's mouth";
    EXPECT_NEAR(first.centre.y, 0.27f * 960, 0.01f);
    float full = first.kind == ChuiPaoPao::kHeart ? 30 : 40;
    EXPECT_NEAR(first.radius, 0.1f * full, 0.01f);
    step(84);
    EXPECT_LT(bubble(1)->radius, full - 0.1f);
    step(6);
    Bubble risen = *bubble(1);
    EXPECT_NEAR(risen.radius, full, 0.01f);
    EXPECT_GE(risen.centre.y, 0.45f * 960) << "its target lies between 0.45 and 0.75 of the height";
    EXPECT_LE(risen.centre.y, 0.75f * 960);
    // It drifts up and leaves over the top edge of the screen.
    float highest = risen.centre.y;
    while (flies(1)) {
        highest = std::max(highest, bubble(1)->centre.y);
        step();
    }
    EXPECT_GT(highest, 960.0f);
}

// A very wide window shows less than the design height: the top edge lies below some bubbles' targets.
// Their drift still takes some time, and every bubble leaves (the first ones counting as escapes).
TEST_F(Blowing, OnAVeryWideWindowEveryBubbleStillDriftsOut) {
    useWindow(1920, 1080);
    ASSERT_LT(Global::toIns()->getWinHeighY(), 0.75f * 960);
    toPlay();
    // With this draw one of the first bubbles aims above the top edge.
    engine::seedRandom(1);
    std::map<int, int> born = births(60 * 5);
    ASSERT_GE(born.size(), 7u);
    wait(8);
    for (const auto& [id, frame] : born) EXPECT_FALSE(flies(id)) << "bubble " << id << " is stuck";
    EXPECT_LT(game->missesLeft(), ChuiPaoPao::kMisses);
    EXPECT_FALSE(logged("duration")) << "no action refused its time";
}

}  // namespace
