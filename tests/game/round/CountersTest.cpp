// The round frame's counting parts: the rolling score counter, the game clock, the reaction timer.
#include <gtest/gtest.h>

#include "games/RoundCounters.h"

namespace {

TEST(ScoreCounter, CountsPendingPointsInOneAFrame) {
    ScoreCounter c;
    c.add(4);
    for (int i = 0; i < 3; ++i) c.step();
    EXPECT_EQ(c.score(), 3);
    EXPECT_EQ(c.pending(), 1);
    c.step();
    EXPECT_EQ(c.score(), 4);
    EXPECT_FALSE(c.step());
}

// Two scoring events close together: the second must not replace what the first still had pending.
TEST(ScoreCounter, EventsCloseTogetherAddUp) {
    ScoreCounter c;
    c.add(4);
    c.step();
    c.add(2);
    for (int i = 0; i < 10; ++i) c.step();
    EXPECT_EQ(c.score(), 6);
    EXPECT_EQ(c.pending(), 0);
}

TEST(ScoreCounter, ANegativeAmountStopsAtZeroAndIsStillConsumed) {
    ScoreCounter c;
    c.add(3);
    for (int i = 0; i < 3; ++i) c.step();
    c.add(-5);
    for (int i = 0; i < 5; ++i) c.step();
    EXPECT_EQ(c.score(), 0);
    EXPECT_EQ(c.pending(), 0);
}

// Games without the per-frame update count their points in at the event: a penalty larger than the score
// stops at 0 and leaves nothing pending.
TEST(ScoreCounter, PointsCountedAtOnceNeverGoBelowZero) {
    ScoreCounter c;
    c.addAtOnce(2);
    EXPECT_EQ(c.score(), 2);
    c.addAtOnce(-3);
    EXPECT_EQ(c.score(), 0);
    c.addAtOnce(1);
    EXPECT_EQ(c.score(), 1);
    EXPECT_EQ(c.pending(), 0);
    EXPECT_FALSE(c.step());
}
// Counting down from 5 s: 300 updates reach 00:00, the next one is the time-up, which reads 00:00 too
// (the digit strips have no minus sign).
TEST(GameClock, CountsDownInSixtiethsAndReadsZeroAtTimeUp) {
    GameClock clock;
    clock.set(5, 0);
    EXPECT_FALSE(clock.stepDown());
    EXPECT_EQ(clock.seconds(), 4);
    EXPECT_EQ(clock.ticks(), 59);
    for (int i = 1; i < 300; ++i) ASSERT_FALSE(clock.stepDown()) << "update " << i;
    EXPECT_EQ(clock.seconds(), 0);
    EXPECT_EQ(clock.ticks(), 0);
    EXPECT_TRUE(clock.stepDown());
    EXPECT_EQ(clock.seconds(), 0);
    EXPECT_EQ(clock.ticks(), 0);
}

TEST(GameClock, CountsUpAndTellsEachNewSecond) {
    GameClock clock;
    int seconds = 0;
    for (int i = 0; i < 150; ++i) seconds += clock.stepUp();
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(clock.seconds(), 2);
    EXPECT_EQ(clock.ticks(), 30);
    EXPECT_FLOAT_EQ(clock.elapsed(), 2.5f);
}

TEST(GameClock, SetKeepsTheClockInRange) {
    GameClock clock;
    clock.set(-3, 75);
    EXPECT_EQ(clock.seconds(), 0);
    EXPECT_EQ(clock.ticks(), 59);
}

// Sixty updates are exactly one second: a tap on the 60th update after arming is "within 1 s".
TEST(ReactionTimer, CountsUpdatesExactly) {
    ReactionTimer r;
    EXPECT_EQ(r.seconds(), -1.0f);
    r.step();
    EXPECT_EQ(r.seconds(), -1.0f) << "a stopped timer does not run";
    r.start();
    for (int i = 0; i < 60; ++i) r.step();
    EXPECT_EQ(r.seconds(), 1.0f);
    r.step();
    EXPECT_GT(r.seconds(), 1.0f);
    EXPECT_GT(r.stop(), 1.0f);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(r.stop(), -1.0f);
}

}  // namespace
