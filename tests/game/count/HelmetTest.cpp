// The helmet: worn and shaking on the stick, it speaks for him and takes exactly one failure, a wrong answer
// or a time-out; the blow knocks it off and the game goes on with the next turn.
#include "CountFixture.h"

namespace {

using count_test::Counting;

TEST_F(Counting, WithoutThePropTheStickWearsNoHelmet) {
    tutorialSeen();
    playFirstTurn(false);
    EXPECT_FALSE(game->hasHelmet());
    EXPECT_FALSE(helmet()->isVisible());
}

TEST_F(Counting, TheHelmetSpeaksForTheStickWhileHeWearsIt) {
    tutorialSeen();
    playFirstTurn(true);
    ASSERT_TRUE(helmet()->isVisible());
    engine::Node* speaking = helmet()->getChildByTag(GussesNum::kHelmetSpeakTag);
    ASSERT_NE(speaking, nullptr);
    EXPECT_FALSE(speaking->isVisible());
    answer();
    int shownFrames = 0;
    bool stickSpoke = false;
    for (int frame = 0; frame < 60; ++frame) {
        step();
        shownFrames += speaking->isVisible() ? 1 : 0;
        stickSpoke = stickSpoke || stick()->pictureName().rfind("gn_mugunshuo", 0) == 0;
    }
    EXPECT_GT(shownFrames, 0) << "blinks over 0.65 s";
    EXPECT_LT(shownFrames, 39);
    EXPECT_FALSE(speaking->isVisible());
    EXPECT_FALSE(stickSpoke) << "the helmet speaks, not the stick";
    EXPECT_TRUE(game->hasHelmet());
}

TEST_F(Counting, TheHelmetTakesOneWrongAnswerThenTheNextTurnFollows) {
    tutorialSeen();
    playFirstTurn(true);
    answer();  // a right one first
    int p = game->count();
    wait(0.5);
    ASSERT_EQ(game->count(), p + 2);
    sounds();
    answer(false);
    EXPECT_FALSE(game->isGameOver());
    EXPECT_FALSE(game->hasHelmet());
    EXPECT_EQ(game->answers(), 2) << "a wrong answer counts";
    // Her swing (0.5 s), then the blow: the helmet flies off for a second and hides; he does not cry.
    wait(0.55);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "gn_beida.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "gn_ku.mp3"), 0);
    EXPECT_TRUE(helmet()->isVisible());
    wait(1.0);
    EXPECT_FALSE(helmet()->isVisible());
    EXPECT_EQ(picture("readyGoOver.png"), nullptr) << "no time-up sign";
    // After her angry frames the next turn begins and its clock runs.
    untilClockRuns();
    EXPECT_EQ(game->count(), p + 4);
    EXPECT_TRUE(sayButton()->isEnabled());
    // The second failure ends the game; now he cries.
    answer(false);
    EXPECT_TRUE(game->isGameOver());
    wait(0.55);
    EXPECT_EQ(count(sounds(), "playEffect", "gn_ku.mp3"), 1);
    EXPECT_EQ(stick()->pictureName().rfind("gn_mugunbeida", 0), 0u) << stick()->pictureName();
}

TEST_F(Counting, TheHelmetTakesOneTimeOutAndTheUnansweredNumberIsDropped) {
    tutorialSeen();
    playFirstTurn(true);
    int p = game->count();
    untilClockRuns();
    wait(5.0);
    EXPECT_FALSE(game->isGameOver());
    wait(0.05);
    EXPECT_FALSE(game->isGameOver());
    EXPECT_FALSE(game->hasHelmet());
    EXPECT_TRUE(game->isHeld());
    EXPECT_EQ(game->clock().seconds(), 5) << "set back to the turn time";
    EXPECT_EQ(game->clock().ticks(), 0);
    EXPECT_EQ(game->answers(), 0) << "a time-out is no answer";
    EXPECT_EQ(label<engine::CharMapLabel>("-1"), nullptr);
    untilClockRuns();
    // She goes on after the number nobody said.
    EXPECT_EQ(game->count(), p + 2);
    auto* digits = label<engine::CharMapLabel>(std::to_string(p + 1), questionBubble());
    EXPECT_TRUE(digits || picture("gn_pass.png", questionBubble())->isVisible());
    // The second time-out ends it.
    sounds();
    wait(5.05);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(count(sounds(), "playEffect", "Timeover.mp3"), 1);
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
}

}  // namespace
