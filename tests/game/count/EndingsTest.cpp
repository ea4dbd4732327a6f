// How a counting game ends: only on a failure the helmet does not take, a wrong answer or a time-out; the
// score then decides (60 points to pass, 35 in time mode). The time-mode ready screen.
#include "CountFixture.h"
#include "screens/ScoreLayer.h"

namespace {

using count_test::Counting;

TEST_F(Counting, AWrongAnswerEndsTheGameAndNothingOfItRunsOn) {
    tutorialSeen();
    playFirstTurn();
    answer();
    int p = game->count();
    wait(0.5);
    sounds();
    answer(false);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->state(), RoundState::Ending);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    EXPECT_FALSE(sayButton()->isEnabled());
    EXPECT_FALSE(passButton()->isEnabled());
    // The pause button stays enabled and does nothing now; a stray "resume" brings nothing back.
    EXPECT_TRUE(game->pauseButton()->isEnabled());
    game->menuPause(nullptr);
    EXPECT_EQ(game->state(), RoundState::Ending);
    Event::post("resume");
    EXPECT_FALSE(sayButton()->isEnabled());
    EXPECT_FALSE(passButton()->isEnabled());

    wait(0.55);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "gn_beida.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "gn_ku.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "Timeover.mp3"), 0);
    wait(0.45);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_NE(find<ScoreLayer>(game), nullptr);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:4分");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "闯关要求:>60分");
    // No next turn, and the street stops: the car that crosses every few seconds comes no more.
    wait(5.0);
    bool carCame = false;
    for (int frame = 0; frame < 25 * 60 && !carCame; ++frame) {
        step();
        carCame = picture("gn_qiche.png")->isVisible();
    }
    EXPECT_FALSE(carCame);
    EXPECT_EQ(game->count(), p + 2);
    EXPECT_EQ(game->answers(), 2);
}

TEST_F(Counting, RunningOutOfTimeEndsAtZeroNotMinusOne) {
    tutorialSeen();
    playFirstTurn();
    untilClockRuns();
    wait(5.0);
    EXPECT_FALSE(game->isGameOver());
    sounds();
    wait(0.05);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
    EXPECT_NE(label<engine::CharMapLabel>("00"), nullptr);
    EXPECT_EQ(label<engine::CharMapLabel>("-1"), nullptr);
    EXPECT_EQ(count(sounds(), "playEffect", "Timeover.mp3"), 1);
    EXPECT_NE(picture("readyGoOver.png"), nullptr);
    EXPECT_FALSE(sayButton()->isEnabled());
    EXPECT_EQ(game->answers(), 0);
    wait(1.0);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:0分");
}

// The game ends on a failure whatever the score; with 60 points or more it is won and rated 60/75/80.
TEST_F(Counting, AFailureAfterSixtyPointsIsAWinRatedByTheScore) {
    const struct {
        int fastAnswers;
        const char* score;
        int flowers;
    } cases[] = {{14, "56", 0}, {15, "60", 1}, {19, "76", 2}, {20, "80", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fastAnswers);
        tutorialSeen();
        playFirstTurn();
        for (int i = 0; i < c.fastAnswers; ++i) answer();
        answer(false);
        wait(1.05);
        Global* g = Global::toIns();
        EXPECT_EQ(game->state(), RoundState::Result);
        if (c.flowers == 0) {
            EXPECT_EQ(g->getLoseL1(), std::string("你获得了:") + c.score + "分");
        } else {
            EXPECT_EQ(g->getGameScro(), c.score);
            EXPECT_EQ(g->getGameHua(), c.flowers);
        }
        restartProcess();
    }
}

TEST_F(Counting, TimeModeHasNoBannersTheRuleBubbleShrinksAwayAndThirtyFivePointsPass) {
    Global::toIns()->setSGMode(true);
    Global::toIns()->setSGGQNow(1);
    open();
    toReadyScreen();
    EXPECT_EQ(game->getChildByTag(RoundFrame::kLeftBannerTag), nullptr);
    EXPECT_EQ(game->getChildByTag(RoundFrame::kRightBannerTag), nullptr);
    engine::Node* rule = game->getChildByTag(GussesNum::kRuleBubbleTag);
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->isVisible());
    tapNode(holder<engine::MenuItem>("readyBtn.png"));
    wait(0.55);
    EXPECT_NE(game->getChildByTag(GussesNum::kRuleBubbleTag), nullptr) << "still shrinking";
    wait(0.1);
    EXPECT_EQ(game->getChildByTag(GussesNum::kRuleBubbleTag), nullptr);
    EXPECT_NE(picture("readyGodi2.png"), nullptr) << "the chain's second place";
    ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 120));
    EXPECT_FLOAT_EQ(game->thresholds().pass, 35);
    for (int i = 0; i < 9; ++i) answer();
    answer(false);
    wait(1.05);
    EXPECT_EQ(Global::toIns()->getGameScro(), "36");
    EXPECT_EQ(Global::toIns()->getGameHua(), 1);
}

// Outside time mode the ready screen shows the rule bubble pulsing with the two banners; the go step hides
// all three.
TEST_F(Counting, TheReadyScreenShowsTheRuleBubbleAndTheBanners) {
    open();
    wait(0.1);
    Event::post("noprop");
    Event::post("start");
    wait(0.45);
    EXPECT_EQ(game->state(), RoundState::Start) << "the intro waits half a second";
    wait(0.1);
    ASSERT_EQ(game->state(), RoundState::Ready);
    engine::Node* rule = game->getChildByTag(GussesNum::kRuleBubbleTag);
    EXPECT_TRUE(rule->isVisible());
    EXPECT_NE(label<engine::TextLabel>("倒计时内完成答题!"), nullptr);
    EXPECT_NE(label<engine::TextLabel>("达到60分就过关啦"), nullptr);
    float before = rule->getScale();
    wait(0.1);
    EXPECT_NE(rule->getScale(), before) << "pulsing";
    game->menuReadyBtn(nullptr);
    wait(0.55);
    EXPECT_FALSE(rule->isVisible());
    EXPECT_FALSE(game->getChildByTag(RoundFrame::kLeftBannerTag)->isVisible());
    EXPECT_FALSE(game->getChildByTag(RoundFrame::kRightBannerTag)->isVisible());
    EXPECT_NE(picture("reday.png"), nullptr);
}

}  // namespace
