// Hopscotch's prop, the hint that makes the next square blink, and the tutorial hand of the first lap.
#include "HopFixture.h"
#include "engine/SettingsStore.h"

namespace {

using hop_test::HopFixture;

class Hint : public HopFixture {
  protected:
    // The hint stands on the marker place of the number, showing that position's marker picture.
    void expectHintOn(int number) {
        engine::Node* h = hint();
        ASSERT_NE(h, nullptr) << "no hint for " << number;
        int p = game->positionOf(number);
        EXPECT_EQ(game->hintPosition(), p);
        EXPECT_EQ(h->pictureName(), Lang::format("TF_blocknote%d.png", p + 1));
        EXPECT_EQ(h->getPosition(), marker(p)->getPosition());
        EXPECT_EQ(h->getOpacity(), 150);
    }
};

TEST_F(Hint, WithThePropTheNextSquareBlinksOneSecondAfterEachCountedHop) {
    toFirstLap(true);
    // The hint was scheduled when play began; the lap change took 0.3 s of it.
    EXPECT_EQ(hint(), nullptr);
    wait(0.7);
    expectHintOn(1);
    // It starts hidden and blinks once every 0.8 s.
    bool seenHidden = false, seenShown = false;
    for (int i = 0; i < 48; ++i) {
        step();
        (hint()->isVisible() ? seenShown : seenHidden) = true;
    }
    EXPECT_TRUE(seenHidden && seenShown);
    for (int k = 1; k <= 3; ++k) {
        hop(k);
        EXPECT_EQ(hint(), nullptr) << "removed at the hop";
        EXPECT_EQ(game->hintPosition(), -1);
        wait(0.95);
        EXPECT_EQ(hint(), nullptr) << "not before 1 s";
        wait(0.05);
        expectHintOn(k + 1);
    }
    // After the lap's last square the hint points at number 1 of the next lap.
    hop(4);
    wait(1.05);
    EXPECT_EQ(game->lapsDone(), 1);
    expectHintOn(1);
}

TEST_F(Hint, WithoutThePropNoHintComes) {
    toFirstLap(false);
    wait(1.2);
    hop(1);
    wait(1.2);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(game->hintPosition(), -1);
}

TEST_F(Hint, NoHintInABonusLapAndOneSecondAfterIt) {
    toFirstLap(true);
    playLap();
    playLap();
    for (int k = 1; k <= 4; ++k) hop(k);
    wait(1.5);
    ASSERT_TRUE(game->isBonusLap());
    EXPECT_EQ(hint(), nullptr) << "the hint of the lap's last hop is cancelled when the bonus lap starts";
    for (int p = 0; p < 4; ++p) tapMarker(p);
    wait(0.95);
    EXPECT_EQ(hint(), nullptr);
    wait(0.05);
    expectHintOn(1);
}

// A hop out of order ends the game: the hint it removed must not come back after the end.
TEST_F(Hint, NeverAfterTheEnd) {
    for (bool wrongHop : {true, false}) {
        SCOPED_TRACE(wrongHop ? "a wrong hop" : "the clock running out after a hop");
        toFirstLap(true);
        hop(1);
        if (wrongHop) {
            hop(3);
        } else {
            // The last counted hop half a second before the end: its hint would come after it.
            ASSERT_TRUE(
                stepUntil([&] { return game->clock().seconds() == 0 && game->clock().ticks() == 30; }, 600));
            hop(2);
            untilTimeUp();
        }
        ASSERT_TRUE(game->isGameOver());
        EXPECT_EQ(hint(), nullptr);
        wait(1.5);
        EXPECT_EQ(hint(), nullptr);
        EXPECT_EQ(game->hintPosition(), -1);
        restartProcess();
    }
}

class Teach : public HopFixture {
  protected:
    engine::Node* hand() { return picture("teach_thand.png", game); }
    int shown() { return engine::SettingsStore::get().getIntegerForKey("TFZ_teach", 0); }
};

TEST_F(Teach, TheHandLeadsThroughTheFirstLapOfTheFirstTwoGames) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        SCOPED_TRACE(testing::Message() << "game " << gameNo);
        toFirstLap();
        if (gameNo <= 2) {
            ASSERT_TRUE(hand()->isVisible());
            // The hand bobs away from its place by up to 20 units and back.
            EXPECT_NEAR(hand()->getPosition().x, square(1)->getPosition().x, 20.01f);
            EXPECT_NEAR(hand()->getPosition().y, square(1)->getPosition().y, 20.01f);
            EXPECT_TRUE(game->isTeaching());
            for (int k = 1; k <= 3; ++k) {
                hop(k);
                ASSERT_TRUE(hand()->isVisible());
                engine::Vec2 mark = marker(game->positionOf(k + 1))->getPosition();
                EXPECT_NEAR(hand()->getPosition().x, mark.x, 20.01f);
                EXPECT_NEAR(hand()->getPosition().y, mark.y, 20.01f);
            }
            EXPECT_EQ(shown(), gameNo - 1);
            hop(4);
            EXPECT_FALSE(hand()->isVisible());
            EXPECT_EQ(shown(), gameNo) << "finishing the lap counts the tutorial as seen";
            untilLapRuns();
            EXPECT_FALSE(hand()->isVisible()) << "only in the first lap";
        } else {
            EXPECT_FALSE(hand()->isVisible());
            EXPECT_FALSE(game->isTeaching());
        }
        restartProcess();
    }
    EXPECT_EQ(shown(), 2);
}

TEST_F(Teach, AWrongHopInTheFirstLapCountsTheTutorialAsSeen) {
    toFirstLap();
    hop(2);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(shown(), 1);
}

TEST_F(Teach, NoHandInTimeMode) {
    Global::toIns()->setSGMode(true);
    toFirstLap();
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_FALSE(game->isTeaching());
}

}  // namespace
