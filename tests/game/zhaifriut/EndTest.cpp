// Fruit picking's endings: the result by the time survived, the win by time at 99 s, one ending and one
// result whatever happens after it, the pause around the glove and the tutorial, and the slide loops.
#include "PickWorld.h"
#include "screens/PauseLayer.h"

namespace {

using pick_test::PickWorld;

class PickEnding : public PickWorld {
  protected:
    // Keeps both boys up until the clock is one tick before seconds:ticks; the right boy then sinks below
    // his bottom in the update that reads seconds:ticks.
    void biteAt(int seconds, int ticks) {
        keepUntil(ticks == 0 ? seconds - 1 : seconds, ticks == 0 ? 59 : ticks - 1);
        placeBefore(false, std::nextafter(boy(false).bottom, 0.0f));
        step();
        ASSERT_TRUE(game->isGameOver());
        ASSERT_EQ(game->clock().seconds(), seconds);
        ASSERT_EQ(game->clock().ticks(), ticks);
    }
    Global* g() { return Global::toIns(); }
};

// The survived time read as the display shows it (seconds, then the ticks as hundredths), rated more is
// better against 25, 35, 40 and 100.
TEST_F(PickEnding, TheResultIsTheTimeSurvived) {
    struct Case {
        int seconds, ticks;
        bool win;
        int flowers;
        float share;
        const char* text;
    };
    const Case cases[] = {
        {24, 59, false, 0, 0, ""},         {25, 0, true, 1, 0.25f, "25.0"}, {35, 0, true, 2, 0.5f, "35.0"},
        {37, 30, true, 2, 0.615f, "37.3"}, {40, 0, true, 3, 0.75f, "40.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << ":" << c.ticks);
        play();
        biteAt(c.seconds, c.ticks);
        wait(0.2 + 2.6 + 0.1);  // the leap, then the struggle
        ASSERT_EQ(game->state(), RoundState::Result);
        EXPECT_EQ(results(), 1);
        if (c.win) {
            EXPECT_EQ(g()->getGameScro(), c.text);
            EXPECT_EQ(g()->getGameHua(), c.flowers);
            EXPECT_NEAR(g()->getChiPenc(), c.share, 1e-4);
        } else {
            EXPECT_EQ(g()->getLoseL1(), "你坚持了:24秒");
            EXPECT_EQ(g()->getLoseL2(), "闯关要求:>25秒");
        }
        restartProcess();
    }
}

TEST_F(PickEnding, TimeModePassesAtFifteenSeconds) {
    g()->setSGMode(true);
    play();
    biteAt(14, 59);
    wait(3.0);
    EXPECT_EQ(g()->getLoseL2(), "闯关要求:>15秒");
}

// An electrocution: shake, smoke, the fall and the landing, then the result.
TEST_F(PickEnding, TheWireEndsWithTheFallAndTheLanding) {
    play();
    keepUntil(26, 0);
    placeBefore(true, boy(true).top + 1);
    sounds();
    step();
    ASSERT_TRUE(game->isGameOver());
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "zf_beidian.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "zf_beidianjiao.mp3"), 1);
    EXPECT_NE(picture("zf_lindandajing.png"), nullptr) << "the onlookers are startled";
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    wait(1.1 + 1.0 + 2.0 + 2.0 + 0.4);
    EXPECT_EQ(count(sounds(), "playEffect", "zf_xiaohailuodi.mp3"), 1);
    EXPECT_EQ(game->state(), RoundState::Ending);
    wait(0.85);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(g()->getGameScro(), "26.0");
}

TEST_F(PickEnding, TheGameEndsByItselfAtNinetyNineSeconds) {
    play();
    keepUntil(98, 59);
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_FALSE(boy(true).button->isEnabled());
    EXPECT_FALSE(boy(false).button->isEnabled());
    wait(0.55);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(g()->getGameScro(), "99.0");
    EXPECT_EQ(g()->getGameHua(), 3);
}

// The win by time turns the pause off: neither the pause nor a stray "resume" brings play back, and no
// later fall opens a second result.
TEST_F(PickEnding, AfterTheWinNoPauseAndNoSecondResult) {
    play();
    keepUntil(98, 59);
    step();
    ASSERT_TRUE(game->isGameOver());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    game->menuPause(nullptr);
    EXPECT_EQ(find<PauseLayer>(game), nullptr);
    Event::post("resume");
    wait(0.3);  // a lift still on its way ends
    float left = boy(true).y();
    wait(10);
    EXPECT_EQ(boy(true).y(), left) << "the update stays stopped";
    EXPECT_EQ(game->clock().seconds(), 99);
    EXPECT_EQ(results(), 1);
}

// The clock ends the game in the update where a boy also sinks below his bottom: one ending only.
TEST_F(PickEnding, TheWinByTimeIsTheUpdatesOnlyEnding) {
    play();
    keepUntil(98, 59);
    placeBefore(true, std::nextafter(boy(true).bottom, 0.0f));
    sounds();
    step();
    EXPECT_TRUE(game->isGameOver());
    wait(0.55);
    EXPECT_EQ(game->state(), RoundState::Result) << "the win's result, half a second later";
    EXPECT_EQ(boy(true).dog->getPosition(), boy(true).dogPlace) << "the dog stays home";
    wait(4);
    EXPECT_EQ(count(sounds(), "playEffect", "zf_beidianjiao.mp3"), 0) << "no bite after the win";
    EXPECT_EQ(results(), 1);
    EXPECT_EQ(g()->getGameScro(), "99.0");
}

// A shocked boy's button stays off through a resume until the shock clears; one that cleared during the
// pause is free again after it.
TEST_F(PickEnding, AShockedBoysButtonStaysOffThroughAResume) {
    play(true);
    placeBefore(true, boy(true).top + 5);
    step();
    ASSERT_TRUE(boy(true).shocked);
    game->menuPause(nullptr);
    Event::post("resume");
    EXPECT_EQ(game->state(), RoundState::Playing);
    EXPECT_FALSE(boy(true).button->isEnabled()) << "still shocked";
    EXPECT_TRUE(boy(false).button->isEnabled());
    wait(0.7);
    EXPECT_TRUE(boy(true).button->isEnabled());

    // The right glove's shock clears while the overlay is up.
    placeBefore(false, boy(false).top + 5);
    step();
    ASSERT_TRUE(boy(false).shocked);
    game->menuPause(nullptr);
    auto* pause = find<PauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    wait(1.0);
    EXPECT_FALSE(boy(false).shocked);
    EXPECT_FALSE(boy(false).button->isEnabled()) << "not while paused";
    pause->menuconCall(nullptr);
    wait(0.9);
    ASSERT_EQ(game->state(), RoundState::Playing);
    EXPECT_TRUE(boy(false).button->isEnabled());
}

// A pause during the tutorial: the boys still hang until the first tap, and then one update a frame.
TEST_F(PickEnding, APauseInTheTutorialKeepsTheBoysHanging) {
    play(false, true);
    wait(0.4);
    ASSERT_TRUE(game->teachRunning());
    game->menuPause(nullptr);
    auto* pause = find<PauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    wait(0.5);
    pause->menuconCall(nullptr);
    wait(0.9);
    ASSERT_EQ(game->state(), RoundState::Playing);
    float left = boy(true).y(), right = boy(false).y();
    int ticks = game->clock().ticks();
    wait(1.0);
    EXPECT_EQ(boy(true).y(), left);
    EXPECT_EQ(boy(false).y(), right);
    EXPECT_EQ(game->clock().ticks(), ticks);
    ASSERT_TRUE(press(true));
    right = boy(false).y();
    step();
    EXPECT_FLOAT_EQ(boy(false).y(), right - 2.7f) << "one update a frame";
    EXPECT_EQ(game->clock().ticks(), ticks + 1);
}

// The slide loop: one per sliding boy, silent while paused (a slide starting again meanwhile included),
// back on continue, and none left once the game has ended.
TEST_F(PickEnding, SlideLoopsStopWithThePauseAndComeBackOnContinue) {
    play();
    auto live = liveLoops(sounds());
    EXPECT_EQ(live.size(), 2u) << "both boys slide";
    ASSERT_TRUE(press(true));  // his slide starts again 0.25 s later
    step(5);
    game->menuPause(nullptr);
    auto* pause = find<PauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    wait(1.0);
    auto heard = sounds();
    live = liveLoops(heard, live);
    EXPECT_TRUE(live.empty()) << "no loop plays while paused";
    EXPECT_EQ(count(heard, "playEffectLoop", "zf_dtxiahua.mp3"), 0);

    pause->menuconCall(nullptr);
    heard = sounds();
    EXPECT_EQ(count(heard, "playEffectLoop", "zf_dtxiahua.mp3"), 2) << "each sliding boy, at once";
    live = liveLoops(heard, live);
    wait(0.9);
    // A second start while a loop is held stops the held one first.
    game->xiahuaL();
    game->xiahuaL();
    live = liveLoops(sounds(), live);
    EXPECT_EQ(live.size(), 2u);
}

// The accident end cancels both slide restarts and the glove's pending release; the win stops the loops.
TEST_F(PickEnding, NoLoopOutlivesTheGame) {
    for (bool byTime : {false, true}) {
        SCOPED_TRACE(byTime ? "won by time" : "bitten");
        play(true);
        if (byTime) keepUntil(98, 57);
        std::map<int, std::string> live = liveLoops(sounds());
        placeBefore(true, boy(true).top + 5);  // the glove's release is due in 0.62 s
        step();
        ASSERT_TRUE(boy(true).shocked);
        boy(true).body->setPositionY(boy(true).bottom + 100);
        boy(false).body->setPositionY(boy(false).bottom + 30);
        ASSERT_TRUE(press(false));  // his slide starts again in 0.25 s
        step();
        if (!byTime) {
            placeBefore(false, std::nextafter(boy(false).bottom, 0.0f));
            boy(false).body->stopAllActions();  // no lift left to save him
        }
        step();
        ASSERT_TRUE(game->isGameOver());
        wait(1.0);
        auto heard = sounds();
        live = liveLoops(heard, live);
        EXPECT_TRUE(live.empty());
        EXPECT_EQ(count(heard, "playEffectLoop", "zf_dtxiahua.mp3"), 0);
        EXPECT_FALSE(boy(true).button->isEnabled()) << "the release did not come back after the end";
        restartProcess();
    }
}

}  // namespace
