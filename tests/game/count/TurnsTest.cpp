// A turn of the counting game: the questioner speaks (the clock stands), her bubble shows her number or the
// pass picture, the player answers; scoring by reaction time, the turn time falling every third answer,
// answers dropped while held, the pause.
#include "CountFixture.h"
#include "engine/CharMapLabel.h"

namespace {

using count_test::Counting;

TEST_F(Counting, TheQuestionerSpeaksThenTheTurnClockRunsFromTheTurnTime) {
    tutorialSeen();
    open();
    int first = game->count();
    toFirstTurn();
    EXPECT_EQ(game->count(), first + 2) << "the player's number";
    EXPECT_TRUE(game->isHeld());
    // Her number in red digits: she always begins with one she says.
    engine::Node* bubble = questionBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    auto* digits = label<engine::CharMapLabel>(std::to_string(first + 1), bubble);
    ASSERT_NE(digits, nullptr);
    EXPECT_TRUE(digits->isVisible());
    EXPECT_FALSE(picture("gn_pass.png", bubble)->isVisible());

    // She speaks "mashuo" twice at 0.13 s a frame: the clock stands at the turn time meanwhile.
    wait(0.45);
    EXPECT_TRUE(game->isHeld());
    EXPECT_EQ(game->clock().seconds(), 5);
    EXPECT_EQ(game->clock().ticks(), 0);
    untilClockRuns();
    EXPECT_FLOAT_EQ(game->reaction(), 0);
    wait(0.5);
    EXPECT_EQ(game->clock().seconds(), 4);
    EXPECT_EQ(game->clock().ticks(), 30);
}

TEST_F(Counting, EachTurnGoesOnByTwoAndHerPassNumbersShowThePassPicture) {
    tutorialSeen();
    openWithNumber(3);
    toFirstTurn();
    bool sawPass = false;
    for (int turn = 0; turn < 12; ++turn) {
        int p = game->count();
        answer();
        wait(0.5);
        ASSERT_EQ(game->count(), p + 2);
        wait(0.3);  // the bubble shrinks, changes and bounces back
        int q = p + 1;
        engine::Node* bubble = questionBubble();
        engine::Node* passPicture = picture("gn_pass.png", bubble);
        bool pass = GussesNum::isPassNumber(q, 3);
        EXPECT_EQ(passPicture->isVisible(), pass) << q;
        auto* digits = label<engine::CharMapLabel>(std::to_string(q), bubble);
        ASSERT_NE(digits, nullptr) << q;
        EXPECT_EQ(digits->isVisible(), !pass) << q;
        sawPass = sawPass || pass;
    }
    EXPECT_TRUE(sawPass);
    EXPECT_FALSE(game->isGameOver());
}

TEST_F(Counting, ARightAnswerScoresByReactionTime) {
    tutorialSeen();
    playFirstTurn();
    // 0.4 s, exactly 0.5 s, 0.6 s, exactly 0.7 s and 0.8 s after the clock started.
    const struct { int frames, points; } cases[] = {{24, 4}, {30, 4}, {36, 2}, {42, 2}, {48, 1}};
    int total = 0;
    for (const auto& c : cases) {
        sounds();
        answer(true, c.frames);
        total += c.points;
        EXPECT_EQ(settledScore(), total) << c.frames << " frames";
        auto heard = sounds();
        EXPECT_EQ(count(heard, "playEffect", "pashuBtnEff.mp3"), 1);
        EXPECT_EQ(count(heard, "playEffect", "dm_diandui.mp3"), 1);
    }
    EXPECT_EQ(game->answers(), 5);
}

TEST_F(Counting, TheTurnTimeFallsEveryThirdAnswerAndNeverBelowOneSecond) {
    tutorialSeen();
    playFirstTurn();
    std::vector<int> allowed;
    for (int turn = 1; turn <= 16; ++turn) {
        untilClockRuns();
        EXPECT_EQ(game->clock().seconds(), game->turnSeconds()) << "the clock starts at the turn time";
        allowed.push_back(game->turnSeconds());
        answer();
    }
    EXPECT_EQ(allowed, (std::vector<int>{5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(game->turnSeconds(), 1);
    EXPECT_EQ(game->answers(), 16);
}

TEST_F(Counting, AnswersWhileSheSpeaksOrJustAfterAnAnswerAreDropped) {
    tutorialSeen();
    playFirstTurn();
    sounds();
    tapNode(sayButton());
    tapNode(passButton());
    EXPECT_EQ(game->answers(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "pashuBtnEff.mp3"), 0);
    answer();
    tapNode(sayButton());  // held now: dropped, however wrong it would be
    tapNode(passButton());
    EXPECT_EQ(game->answers(), 1);
    EXPECT_EQ(count(sounds(), "playEffect", "pashuBtnEff.mp3"), 1);
    EXPECT_FALSE(game->isGameOver());
    EXPECT_EQ(settledScore(), 4);
}

TEST_F(Counting, APauseStopsTheClockAndAResumeBringsTheButtonsBack) {
    tutorialSeen();
    playFirstTurn();
    untilClockRuns();
    wait(1.0);
    int seconds = game->clock().seconds(), ticks = game->clock().ticks();
    tapNode(game->pauseButton());
    EXPECT_EQ(game->state(), RoundState::Paused);
    EXPECT_FALSE(sayButton()->isEnabled());
    EXPECT_FALSE(passButton()->isEnabled());
    wait(3.0);
    EXPECT_EQ(game->clock().seconds(), seconds);
    EXPECT_EQ(game->clock().ticks(), ticks);
    // The overlay's continue button: the panel leaves (0.8 s), then "resume".
    tapNode(holder<engine::MenuItem>("zt_btnshop.png"));
    ASSERT_TRUE(stepUntil([&] { return game->state() == RoundState::Playing; }, 60));
    EXPECT_TRUE(sayButton()->isEnabled());
    EXPECT_TRUE(passButton()->isEnabled());
    wait(0.5);
    EXPECT_EQ(game->clock().seconds(), seconds - (ticks < 30 ? 1 : 0));
    answer();
    EXPECT_EQ(settledScore(), 1) << "answered 1.5 s of play after the clock started";
}

TEST_F(Counting, DescribesItsPlayForTheRunner) {
    tutorialSeen();
    playFirstTurn(true);
    engine::json::Writer out;
    game->describeGame(out);
    const std::string& text = out.str();
    for (const std::string& member :
         {"\"n\":" + std::to_string(game->n()), "\"startValue\":" + std::to_string(game->startValue()),
          "\"count\":" + std::to_string(game->count()), std::string("\"answers\":0"),
          std::string("\"turnSeconds\":5"), std::string("\"hold\":true"), std::string("\"hintShown\":false"),
          std::string("\"helmet\":true")})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
    engine::json::Writer round;
    EXPECT_TRUE(game->describeRound(round));
    EXPECT_NE(round.str().find("\"game\":\"GussesNum\""), std::string::npos) << round.str();
    EXPECT_NE(round.str().find("\"prop\":true"), std::string::npos) << round.str();
}

}  // namespace
