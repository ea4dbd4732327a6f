// Hopscotch laps: the course of squares, seconds and bonus laps, the shuffled board, the lap change, the
// last tick of a lap, several fingers at once.
#include <algorithm>
#include <set>

#include "HopFixture.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"

namespace {

using hop_test::HopFixture;

class Laps : public HopFixture {};

// What a lap looks like when its clock starts.
struct LapShape {
    int squares;
    int seconds;
    bool bonus;
};

TEST_F(Laps, TheCourseGivesEachLapItsSquaresAndItsOwnSecondsFromItsFirstTick) {
    toFirstLap();
    // Laps 1-3 of 4 squares, 4-6 of 5, then 6; a bonus lap after every third lap with the lap before's
    // squares and seconds; 8 s, then one second less every second lap down to 2.
    const LapShape course[] = {
        {4, 8, false}, {4, 7, false}, {4, 7, false}, {4, 7, true},  {5, 6, false}, {5, 6, false},
        {5, 5, false}, {5, 5, true},  {6, 5, false}, {6, 4, false}, {6, 4, false}, {6, 4, true},
        {6, 3, false}, {6, 3, false}, {6, 2, false}, {6, 2, true},  {6, 2, false}, {6, 2, false},
    };
    int lap = 1;
    for (const LapShape& want : course) {
        SCOPED_TRACE(want.bonus ? testing::Message() << "the bonus lap after lap " << lap - 1
                                : testing::Message() << "lap " << lap);
        EXPECT_EQ(game->isBonusLap(), want.bonus);
        EXPECT_EQ(game->squaresThisLap(), want.squares);
        EXPECT_EQ(game->secondsPerLap(), want.seconds);
        EXPECT_EQ(game->clock().seconds(), want.seconds);
        EXPECT_EQ(game->clock().ticks(), 0);
        // A bonus lap leaves the count of laps done as it was.
        EXPECT_EQ(game->lapsDone(), want.bonus ? lap - 2 : lap - 1);
        if (!want.bonus && lap <= 3) {
            EXPECT_EQ(game->numberStyle(), 0);
        }
        if (!want.bonus && lap <= 6) {
            EXPECT_LE(game->numberStyle(), 1);
        }
        playAnyLap();
        if (!want.bonus) ++lap;
    }
    EXPECT_EQ(points(), 3 * 4 + 4 + 3 * 5 + 5 + 6 * 6 + 2 * 6 + 2 * 6);
}

TEST_F(Laps, EachLapShufflesItsNumbersOverThePositionsOfItsBoard) {
    toFirstLap();
    std::set<int> stylesSeen;
    for (int lap = 1; lap <= 14; ++lap) {
        if (game->isBonusLap()) playBonusLap();
        SCOPED_TRACE(testing::Message() << "lap " << lap);
        int n = game->squaresThisLap();
        std::set<int> where;
        for (int k = 1; k <= n; ++k) {
            int p = game->positionOf(k);
            where.insert(p);
            engine::ToggleMenuItem* s = square(k);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(s->getSelectedIndex(), std::size_t(game->numberStyle()));
            // The square's picture names the number in the lap's style.
            const char* prefix[] = {"TF_", "TF_jianti", "TF_fanti"};
            EXPECT_EQ(s->getSelectedItem()->getChildren().at(0)->pictureName(),
                      Lang::format("%s%d.png", prefix[game->numberStyle()], k));
            // The marker of its position carries its number.
            EXPECT_EQ(marker(p)->getTag(), k);
        }
        EXPECT_EQ(where.size(), std::size_t(n));
        EXPECT_EQ(*where.rbegin(), n - 1) << "the first n positions of the board";
        for (int k = n + 1; k <= TiaoFangZi::kPositions; ++k) EXPECT_FALSE(square(k)->isVisible());
        if (lap > 6) stylesSeen.insert(game->numberStyle());
        playLap();
    }
    EXPECT_EQ(stylesSeen.size(), 3u) << "from lap 7 on, every style comes up";
}

TEST_F(Laps, ARightHopLightsItsSquareLeavesAFootprintAndScoresAPoint) {
    toFirstLap();
    sounds();
    int p = game->positionOf(1);
    engine::Vec2 at = square(1)->getPosition();
    hop(1);
    EXPECT_FALSE(square(1)->isVisible());
    EXPECT_EQ(game->tapsThisLap(), 1);
    EXPECT_EQ(count(sounds(), "playEffect", "tf_combo1.mp3"), 1);
    engine::Node* lit = picture(Lang::format("TF_block%d.png", p + 1));
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->isVisible());
    engine::Node* footprint = tagged(11, game);
    ASSERT_NE(footprint, nullptr);
    EXPECT_TRUE(footprint->isVisible());
    EXPECT_EQ(footprint->getPosition(), at);
    // A burst of cloud where the foot landed; its particles stay there while the board scales.
    auto* cloud = find<engine::ParticleSystem>(game);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getPosition(), at);
    EXPECT_EQ(cloud->getPositionType(), engine::ParticlePositionType::Free);
    wait(0.6);
    EXPECT_EQ(footprint->pictureName(), "TF_jiaoyin10.png");
    EXPECT_EQ(game->score(), 1);
    // The burst of cloud leaves by itself.
    wait(3);
    EXPECT_EQ(find<engine::ParticleSystem>(game), nullptr);
}

TEST_F(Laps, TheLastSquareLocksTheTapsAndHoldsTheClockUntilTheNextLapRuns) {
    toFirstLap();
    for (int k = 1; k < game->squaresThisLap(); ++k) hop(k);
    hop(game->squaresThisLap());
    EXPECT_TRUE(game->areTapsLocked());
    EXPECT_TRUE(game->isTimerStopped());
    // 0.2 s before the lap change, then 0.3 s of board animation.
    wait(0.45);
    EXPECT_TRUE(game->areTapsLocked());
    EXPECT_EQ(game->lapsDone(), 1);
    EXPECT_EQ(game->clock().seconds(), game->secondsPerLap()) << "the next lap's clock is set, not running";
    EXPECT_EQ(game->clock().ticks(), 0);
    wait(0.1);
    EXPECT_FALSE(game->areTapsLocked());
    EXPECT_FALSE(game->isTimerStopped());
}

TEST_F(Laps, TapsDuringALapChangeLeaveThePicturesAsTheyAreAndDoNothing) {
    toFirstLap();
    playLap();
    playLap();
    playLap();
    playBonusLap();  // lap 4: five squares, style 0 or 1
    for (int k = 1; k <= 5; ++k) hop(k);
    // The squares of lap 5 come up 0.3 s later, while taps are still locked.
    ASSERT_TRUE(stepUntil([&] { return square(1)->isVisible(); }, 60));
    ASSERT_TRUE(game->areTapsLocked());
    int score = points();
    std::size_t style = std::size_t(game->numberStyle());
    for (int k : {1, 3}) {
        hop(k);
        EXPECT_TRUE(square(k)->isVisible());
        EXPECT_EQ(square(k)->getSelectedIndex(), style);
    }
    EXPECT_EQ(game->tapsThisLap(), 0);
    EXPECT_EQ(points(), score);
    EXPECT_FALSE(game->isGameOver());
}

// A lap of S seconds lasts S x 60 + 1 updates: a tap before the last of them still finishes it.
TEST_F(Laps, ALapFinishedOnItsLastUpdateCountsOneUpdateLaterItHasTimedOut) {
    for (int late : {0, 1}) {
        SCOPED_TRACE(late ? "one update late" : "on the last update");
        toFirstLap();
        for (int k = 1; k < game->squaresThisLap(); ++k) hop(k);
        ASSERT_TRUE(
            stepUntil([&] { return game->clock().seconds() == 0 && game->clock().ticks() == 0; }, 600));
        step(late);
        if (!late) {
            EXPECT_FALSE(game->isGameOver());
            hop(game->squaresThisLap());
            EXPECT_FALSE(game->isGameOver());
            untilLapRuns();
            EXPECT_EQ(game->lapsDone(), 1);
        } else {
            EXPECT_TRUE(game->isGameOver());
            hop(game->squaresThisLap());
            EXPECT_EQ(game->tapsThisLap(), game->squaresThisLap() - 1);
        }
        restartProcess();
    }
}

// Two fingers lifted together over squares 1 and 2: the menu fires both in the order they were lifted, and
// each counts its point.
TEST_F(Laps, TwoFingersLiftedTogetherScoreBothSquares) {
    toFirstLap();
    engine::Vec2 one = centreOf(square(1)), two = centreOf(square(2));
    touch(engine::TouchPhase::Began, 1, one.x, one.y);
    touch(engine::TouchPhase::Began, 2, two.x, two.y);
    step();
    touch(engine::TouchPhase::Ended, 1, one.x, one.y);
    touch(engine::TouchPhase::Ended, 2, two.x, two.y);
    step();
    EXPECT_EQ(game->tapsThisLap(), 2);
    EXPECT_FALSE(game->isGameOver());
    wait(0.2);
    EXPECT_EQ(game->score(), 2);
}

TEST_F(Laps, TwoFingersOutOfOrderEndTheGameAtTheFirstAndTheSecondFindsNothing) {
    toFirstLap();
    engine::Vec2 two = centreOf(square(2)), one = centreOf(square(1));
    touch(engine::TouchPhase::Began, 1, two.x, two.y);
    touch(engine::TouchPhase::Began, 2, one.x, one.y);
    step();
    touch(engine::TouchPhase::Ended, 1, two.x, two.y);
    touch(engine::TouchPhase::Ended, 2, one.x, one.y);
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->tapsThisLap(), 1);
    EXPECT_TRUE(square(1)->isVisible()) << "the second finger found the board closed";
    wait(0.2);
    EXPECT_EQ(game->score(), 0);
}

TEST_F(Laps, WhilePausedTheClockStandsAndHopsAreIgnored) {
    toFirstLap();
    hop(1);
    tapNode(game->pauseButton());
    ASSERT_EQ(game->state(), RoundState::Paused);
    int seconds = game->clock().seconds(), ticks = game->clock().ticks();
    wait(1.5);
    hop(2);
    EXPECT_EQ(game->tapsThisLap(), 1);
    EXPECT_EQ(game->clock().seconds(), seconds);
    EXPECT_EQ(game->clock().ticks(), ticks);
    ASSERT_TRUE(tapPicture("zt_btnshop.png"));
    ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 120));
    hop(2);
    EXPECT_EQ(game->tapsThisLap(), 2);
}

}  // namespace
