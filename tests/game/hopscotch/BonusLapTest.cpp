// Hopscotch bonus laps: after every third lap the markers of the board come up and may be tapped in any
// order; the lap's clock runs on the seconds of the lap before.
#include "HopFixture.h"

namespace {

using hop_test::HopFixture;

class BonusLap : public HopFixture {
  protected:
    // Three plain laps lead into the bonus lap. The ASSERT returns only from this helper, so a
    // test calling it goes on after a failure.
    void toFirstBonusLap(bool prop = false) {
        toFirstLap(prop);
        playLap();
        playLap();
        playLap();
        ASSERT_TRUE(game->isBonusLap());
    }
};

TEST_F(BonusLap, FollowsTheThirdLapWithTheMarkersOfItsBoardAndTheBorderLines) {
    toFirstLap();
    playLap();
    playLap();
    // The third lap is hopped square by square, not with playLap(), so that the sounds so far can
    // be dropped just before the bonus lap announces itself.
    for (int k = 1; k <= 4; ++k) hop(k);
    sounds();
    wait(0.25);
    EXPECT_TRUE(game->isBonusLap());
    EXPECT_EQ(count(sounds(), "playEffect", "tf_getcombo.mp3"), 1);
    engine::Node* lines = tagged(TiaoFangZi::kWarnEffectTag, game);
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->isVisible());
    untilLapRuns();
    wait(0.3);
    EXPECT_FALSE(lines->isVisible()) << "the lines flash for 0.3 s";
    for (int p = 0; p < TiaoFangZi::kPositions; ++p) {
        // The third lap had four squares, so positions 0 to 3 show their markers and the rest stay
        // hidden and disabled.
        bool shown = p < 4;
        EXPECT_EQ(marker(p)->isVisible(), shown) << "position " << p;
        EXPECT_EQ(marker(p)->isEnabled(), shown) << "position " << p;
        EXPECT_EQ(marker(p)->getChildByTag(TiaoFangZi::kMarkerStarTag)->isVisible(), shown);
        EXPECT_EQ(marker(p)->getOpacity(), 150);
    }
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(square(k)->isVisible());
    EXPECT_TRUE(game->areTapsLocked());
    EXPECT_EQ(game->secondsPerLap(), 7);
    // Two, not three: the third lap is counted only once its bonus lap is over, as the next test
    // sees.
    EXPECT_EQ(game->lapsDone(), 2);
}

TEST_F(BonusLap, MarkersMayBeTappedInAnyOrderAndEachScoresAPoint) {
    toFirstBonusLap();
    int before = points();
    sounds();
    // Out of order on purpose: the combo sound follows the number of taps, so position 2 tapped
    // first still plays tf_combo1.mp3.
    const int order[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) {
        tapMarker(order[i]);
        EXPECT_FALSE(marker(order[i])->isVisible());
        EXPECT_EQ(game->tapsThisLap(), i + 1);
    }
    auto heard = sounds();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(count(heard, "playEffect", Lang::format("tf_combo%d.mp3", n)), 1);
    EXPECT_FALSE(game->isBonusLap());
    EXPECT_EQ(points(), before + 4);
    untilLapRuns();
    EXPECT_EQ(game->lapsDone(), 3);
    EXPECT_EQ(game->squaresThisLap(), 5);
    EXPECT_EQ(game->secondsPerLap(), 6);
    EXPECT_FALSE(game->areTapsLocked());
    for (int p = 0; p < TiaoFangZi::kPositions; ++p) EXPECT_FALSE(marker(p)->isVisible());
}

TEST_F(BonusLap, SquareTapsStayLockedThroughIt) {
    toFirstBonusLap();
    engine::ToggleMenuItem* one = square(1);
    one->setVisible(true);  // as if a finger found it: the handler alone must refuse it
    one->activate();
    // A refused tap must also leave the toggle at the index of the current number style, not just
    // leave the count alone.
    EXPECT_EQ(one->getSelectedIndex(), std::size_t(game->numberStyle()));
    EXPECT_EQ(game->tapsThisLap(), 0);
    EXPECT_FALSE(game->isGameOver());
}

// The bonus lap's clock must stand from its last marker on: the next lap's clock is only set 0.08 s later.
TEST_F(BonusLap, FinishedOnItsLastTicksItCounts) {
    // At 60 ticks a second 0.08 s is nearly 5 ticks, so with 0 or 3 left a clock that kept running
    // would reach its end before the next lap sets it.
    for (int ticksLeft : {0, 3}) {
        SCOPED_TRACE(testing::Message() << ticksLeft << " ticks left");
        toFirstBonusLap();
        for (int p = 0; p < 3; ++p) tapMarker(p);
        // The lap has 7 s, about 420 updates, so 600 are enough to reach the wanted reading.
        ASSERT_TRUE(stepUntil(
            [&] { return game->clock().seconds() == 0 && game->clock().ticks() == ticksLeft; }, 600));
        tapMarker(3);
        EXPECT_TRUE(game->isTimerStopped());
        untilLapRuns();
        EXPECT_FALSE(game->isGameOver());
        EXPECT_EQ(game->lapsDone(), 3);
        EXPECT_EQ(game->clock().seconds(), 6);
        restartProcess();
    }
}

TEST_F(BonusLap, RunningOutOfTimeInItEndsTheGameLikeAnyTimeOut) {
    toFirstBonusLap(true);
    tapMarker(1);
    sounds();
    untilTimeUp();
    EXPECT_EQ(count(sounds(), "playEffect", "Timeover.mp3"), 1);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    // A marker tapped after the time is up must not count, so the lap stays at the one tap made
    // before.
    tapMarker(2);
    EXPECT_EQ(game->tapsThisLap(), 1);
    EXPECT_EQ(hint(), nullptr) << "no hint in a bonus lap";
    wait(2.05);
    EXPECT_EQ(game->state(), RoundState::Result);
    // The marker tapped in time gave one point on top of 12 from the three laps before: 12 + 1 =
    // 13. The late tap adds nothing.
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:13分");
}

}  // namespace
