// Hopscotch endings: a square out of order, the clock running out, and the rating of the score reached.
#include "HopFixture.h"
#include "engine/Sprite.h"
#include "screens/ScoreLayer.h"

namespace {

using hop_test::HopFixture;

class Endings : public HopFixture {};

TEST_F(Endings, AWrongSquareFirstEndsTheGameWithItsCrossAndTheScoreLines) {
    toFirstLap();
    // Clears the sounds heard on the way here, so the counts below cover only the wrong hop.
    sounds();
    int p = game->positionOf(3);
    hop(3);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_TRUE(game->areTapsLocked());
    // A wrong hop also empties the clock, yet the ending must not pass for a time-out:
    // Timeover.mp3 stays silent below.
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "diancuole.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "Timeover.mp3"), 0);
    EXPECT_EQ(count(heard, "playEffect", "tf_combo1.mp3"), 0);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    // The cross of the tapped number, at that number's place; no footprint.
    const char* crossPicture = p == 0 ? "TF_Xleft.png" : (p == 2 ? "TF_Xright.png" : "TF_Xzhong.png");
    bool crossShown = false;
    // The crosses hang two levels above the squares. Positions 1 and 3 share the middle picture,
    // so the picture alone cannot say whose cross is showing; its tag, the tapped number, must be
    // 3 as well.
    for (engine::Node* n : square(3)->getParent()->getParent()->getChildren())
        if (n->pictureName() == crossPicture && n->isVisible()) crossShown = n->getTag() == 3;
    EXPECT_TRUE(crossShown);
    EXPECT_FALSE(tagged(13, game)->isVisible());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    hop(1);
    // The one tap counted is the wrong hop itself. Square 1 would have been right, but it comes
    // too late to add a second.
    EXPECT_EQ(game->tapsThisLap(), 1) << "nothing counts after the end";
    // The two waits bracket the change to the result screen about 2 s after the end: still Ending
    // just before, Result just after.
    wait(1.95);
    EXPECT_EQ(game->state(), RoundState::Ending);
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:0分");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "闯关要求:>90分");
    EXPECT_NE(find<ScoreLayer>(game), nullptr);
}

TEST_F(Endings, TheLastRightHopStillCountsWhenTheGameEndsRightAfterIt) {
    toFirstLap();
    hop(1);
    hop(2);
    // Square 3 was due, so this hop ends the game.
    hop(4);
    EXPECT_TRUE(game->isGameOver());
    wait(2.05);
    // A point is pending before it joins the score, so the result has to include the points of the
    // two hops made just before the end.
    EXPECT_EQ(game->score(), 2);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:2分");
}

TEST_F(Endings, TheClockRunningOutPlaysTheTimeOverSound) {
    toFirstLap();
    sounds();
    // 8 s of 60 updates, and the one that finds the time up.
    step(8 * 60);
    EXPECT_FALSE(game->isGameOver());
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(count(sounds(), "playEffect", "Timeover.mp3"), 1);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
}

// One final score and what it must earn. The cases stand on the thresholds themselves: 90, 130 and
// 150 normally, 60, 90 and 120 in time mode, with 89 and 59 one point short of a pass. At 300 the
// flowers stay at 3 while the share grows to 1.
struct RatingCase {
    bool timeMode;
    int score;
    int flowers;  // 0: a loss
    // Compared with getChiPenc() after a win; a loss does not look at it.
    float share;
};

// Scores reached by playing, the game then ended by the clock: a win whenever the pass mark is reached.
TEST_F(Endings, TheScoreReachedIsRatedAgainstTheThresholds) {
    const RatingCase cases[] = {
        {false, 89, 0, 0},     {false, 90, 1, 0.25f}, {false, 130, 2, 0.5f}, {false, 150, 3, 0.75f},
        {false, 300, 3, 1.0f}, {true, 59, 0, 0},      {true, 60, 1, 0.25f},  {true, 90, 2, 0.5f},
        {true, 120, 3, 0.75f}, {true, 300, 3, 1.0f},
    };
    for (const RatingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << (c.timeMode ? " in time mode" : ""));
        // Set before the game opens, and in both directions, so that no case inherits the mode of
        // the one before.
        Global::toIns()->setSGMode(c.timeMode);
        toFirstLap();
        playToScore(c.score);
        // playToScore also stops when the game is over, and a failed assertion inside it leaves
        // only the helper. Without this check a wrong score would be rated.
        ASSERT_EQ(points(), c.score);
        untilTimeUp();
        wait(2.05);
        Global* g = Global::toIns();
        EXPECT_EQ(game->score(), c.score);
        if (c.flowers == 0) {
            EXPECT_EQ(g->getLoseL1(), Lang::format("你获得了:%d分", c.score));
            EXPECT_EQ(g->getLoseL2(), Lang::format("闯关要求:>%d分", c.timeMode ? 60 : 90));
        } else {
            // A win is read from the score, flower and share values, a loss from the two text
            // lines.
            EXPECT_EQ(g->getGameScro(), Lang::format("%d", c.score));
            EXPECT_EQ(g->getGameHua(), c.flowers);
            EXPECT_NEAR(g->getChiPenc(), c.share, 1e-4);
        }
        restartProcess();
    }
}

}  // namespace
