// Haircut's endings: the result by the time survived, the cap at 100 s, the ending chain after a fall, one
// result per game, the clipper loop that never outlives its game, and the tutorial counted only when shown.
#include "Event.h"
#include "HairWorld.h"
#include "engine/CharMapLabel.h"
#include "screens/PauseLayer.h"

namespace {

using hair_test::HairWorld;

class HairEnd : public HairWorld {};

TEST_F(HairEnd, TheResultIsTheTimeSurvived) {
    struct Case {
        bool timeMode;
        int seconds, ticks;
        bool win;
        const char* text;
        int flowers;
        float beaten;
        const char* lose1;
        const char* lose2;
    };
    const Case cases[] = {
        {false, 14, 59, false, "", 0, 0, "你坚持了:14秒", "闯关要求:>15秒"},
        {false, 15, 0, true, "15.0", 1, 0.25f, "", ""},
        {false, 15, 59, true, "15.5", 1, 0.25f + 0.25f * 0.59f / 10, "", ""},
        {false, 24, 59, true, "24.5", 1, 0.25f + 0.25f * 9.59f / 10, "", ""},
        {false, 25, 0, true, "25.0", 2, 0.5f, "", ""},
        {false, 29, 59, true, "29.5", 2, 0.5f + 0.25f * 4.59f / 5, "", ""},
        {false, 30, 0, true, "30.0", 3, 0.75f, "", ""},
        // The hundredths are cut from the clock's own reading, not from a float that lies just below it.
        {false, 31, 30, true, "31.3", 3, 0.75f + 0.25f * 1.3f / 70, "", ""},
        {false, 40, 10, true, "40.1", 3, 0.75f + 0.25f * 10.1f / 70, "", ""},
        {false, 99, 59, true, "99.5", 3, 0.75f + 0.25f * 69.59f / 70, "", ""},
        {true, 9, 59, false, "", 0, 0, "你坚持了:9秒", "闯关要求:>10秒"},
        {true, 10, 0, true, "10.0", 1, 0.25f, "", ""},
        {true, 20, 0, true, "20.0", 2, 0.5f, "", ""},
    };
    for (const Case& c : cases) {
        std::string at =
            std::to_string(c.seconds) + ":" + std::to_string(c.ticks) + (c.timeMode ? " in time mode" : "");
        Global::toIns()->setSGMode(c.timeMode);
        play();
        holdUntil(c.seconds, c.ticks);
        fallNow();
        untilResult();
        Global* g = Global::toIns();
        if (c.win) {
            EXPECT_EQ(g->getGameScro(), c.text) << at;
            EXPECT_EQ(g->getGameHua(), c.flowers) << at;
            EXPECT_NEAR(g->getChiPenc(), c.beaten, 1e-4) << at;
            EXPECT_EQ(g->getLoseL1(), "") << at;
        } else {
            EXPECT_EQ(g->getLoseL1(), c.lose1) << at;
            EXPECT_EQ(g->getLoseL2(), c.lose2) << at;
            EXPECT_EQ(g->getGameHua(), 0) << at;
        }
        EXPECT_EQ(results(), 1) << at;
        restartProcess();
    }
}

// At 100 s the game ends by itself: the clock holds 100 while its labels keep the last reading, the three
// buttons are off, and a second later the result shows the full share.
TEST_F(HairEnd, At100SecondsTheGameEndsWithTheWholeShare) {
    play();
    holdUntil(99, 59);
    sounds();
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->clock().seconds(), 100);
    EXPECT_EQ(game->clock().ticks(), 0);
    EXPECT_NE(label<engine::CharMapLabel>("99", game), nullptr);
    EXPECT_NE(label<engine::CharMapLabel>("59", game), nullptr);
    EXPECT_FALSE(leftButton()->isEnabled());
    EXPECT_FALSE(rightButton()->isEnabled());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    EXPECT_TRUE(liveLoops(sounds()).empty()) << "the clipper stops at the cap";
    wait(0.95);
    EXPECT_NE(game->state(), RoundState::Result);
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(Global::toIns()->getGameScro(), "100.0");
    EXPECT_EQ(Global::toIns()->getGameHua(), 3);
    EXPECT_FLOAT_EQ(Global::toIns()->getChiPenc(), 1.0f);
}

// The fault: the cap left the buttons on, so pause and continue brought the play back behind the result,
// and a later fall opened a second result with a second record and coins.
TEST_F(HairEnd, AfterTheCapNothingBringsThePlayBack) {
    play();
    holdUntil(99, 59);
    step();
    wait(0.3);
    tapPicture("zt_btnpause.png");
    EXPECT_EQ(find<PauseLayer>(game), nullptr);
    Event::post("resume");  // a stray resume as well
    int clock = clockTicks();
    head()->setRotation(60);
    tapNode(leftButton());
    wait(13);
    EXPECT_EQ(clockTicks(), clock);
    EXPECT_EQ(results(), 1);
    EXPECT_EQ(find<PauseLayer>(game), nullptr);
    EXPECT_EQ(Global::toIns()->eveGameScro(), "100.0");
    EXPECT_EQ(Global::MyMoney(), 20) << "the coins of three flowers, once";
}

// After a fall: the clipper stops, the barber's hand snips and stops, he runs off with his tools flying,
// the head turns back, the boy opens his eyes, wakes with a start, and the result follows.
TEST_F(HairEnd, TheEndingChainAfterAFall) {
    play();
    holdUntil(16, 0);
    std::map<int, std::string> live = liveLoops(sounds());
    ASSERT_EQ(live.size(), 1u);
    fallNow(-50);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "hc_jingtan.mp3"), 1);
    EXPECT_TRUE(liveLoops(heard, live).empty());
    EXPECT_FALSE(leftButton()->isEnabled());
    EXPECT_FALSE(rightButton()->isEnabled());
    EXPECT_EQ(game->state(), RoundState::Ending);

    EXPECT_TRUE(stepUntil([this] { return picture("HC_cuterjing.png", game) != nullptr; }, 2 * 60));
    EXPECT_FALSE(barber()->isVisible());
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_NE(picture("HC_jiandao.png", game), nullptr);
    EXPECT_NE(picture("HC_tidao.png", game), nullptr);

    engine::Node* eyes = tagged(HairCut::kEyesTag, head());
    EXPECT_TRUE(stepUntil([&] { return eyes->isVisible(); }, 3 * 60));
    EXPECT_FLOAT_EQ(head()->getRotation(), 0) << "the head is back upright when the eyes open";
    EXPECT_TRUE(tagged(HairCut::kMirrorTag, tagged(HairCut::kBoyBodyTag, game))->isVisible());

    int woke = 0;
    EXPECT_TRUE(stepUntil(
        [&] {
            woke += count(sounds(), "playEffect", "hc_dajiao.mp3");
            return woke > 0;
        },
        3 * 60));
    EXPECT_EQ(woke, 1);
    EXPECT_FALSE(head()->isVisible());
    EXPECT_NE(picture("HC_boyjing1.png", game), nullptr);
    EXPECT_NE(game->state(), RoundState::Result);
    untilResult();
    EXPECT_EQ(results(), 1);
    EXPECT_EQ(Global::toIns()->getGameScro(), "16.0");
}

// The fault: with the music off the game started the clipper and the pause overlay's music switch started
// it again, losing the first loop's id so that it played on into later screens.
TEST_F(HairEnd, OneClipperLoopAtATimeAndNoneOutlivesTheGame) {
    Global::toIns()->setMusicOn(false);
    play();
    auto heard = sounds();
    std::map<int, std::string> live = liveLoops(heard);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.begin()->second, "hc_tijiandao.mp3");

    ASSERT_TRUE(tapPicture("zt_btnpause.png"));
    wait(1.0);
    ASSERT_TRUE(tapPicture("zt_btnmuoff.png"));  // music on: the clipper is already playing
    live = liveLoops(sounds(), live);
    EXPECT_EQ(live.size(), 1u);
    ASSERT_TRUE(tapPicture("zt_btnmuon.png"));  // music off: the clipper stops
    live = liveLoops(sounds(), live);
    EXPECT_TRUE(live.empty());
    ASSERT_TRUE(tapPicture("zt_btnmuoff.png"));  // on again: one new loop
    live = liveLoops(sounds(), live);
    EXPECT_EQ(live.size(), 1u);
    ASSERT_TRUE(tapPicture("zt_btnshop.png"));
    wait(1.0);
    EXPECT_EQ(game->state(), RoundState::Playing);

    ASSERT_TRUE(tapPicture("zt_btnpause.png"));
    wait(1.0);
    ASSERT_TRUE(tapPicture("zt_btnMenu.png"));  // back to the map
    live = liveLoops(sounds(), live);
    EXPECT_TRUE(live.empty()) << "leaving through the pause overlay stops the clipper";
    wait(3);
    EXPECT_TRUE(liveLoops(sounds(), live).empty());
}

TEST_F(HairEnd, AFallStopsTheClipperAndItNeverStartsAgain) {
    play();
    std::map<int, std::string> live = liveLoops(sounds());
    EXPECT_EQ(live.size(), 1u);
    fallNow();
    live = liveLoops(sounds(), live);
    EXPECT_TRUE(live.empty());
    game->resumeEffect();  // the overlay's music switch cannot reach a finished game, and neither can this
    untilResult();
    EXPECT_TRUE(liveLoops(sounds(), live).empty());
}

// The fault: the tutorial was counted in every game reaching 3 s, so time-mode games and games past the
// two tutorials raised the count as well.
TEST_F(HairEnd, TheTutorialIsCountedOnlyWhenItWasShown) {
    struct Case {
        bool timeMode;
        int stored, after;
    };
    for (Case c : {Case{false, 0, 1}, Case{false, 1, 2}, Case{false, 2, 2}, Case{true, 0, 0}}) {
        store().setIntegerForKey("HC_teach", c.stored);
        Global::toIns()->setSGMode(c.timeMode);
        play(false, true);
        holdUntil(4, 0);
        EXPECT_EQ(store().getIntegerForKey("HC_teach", -1), c.after)
            << "stored " << c.stored << (c.timeMode ? " in time mode" : "");
        restartProcess();
    }
}

}  // namespace
