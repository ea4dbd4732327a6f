// The title page's opening fold-in and the menu button's fold-out and fold-in.
#include "TitleFixture.h"

using title_test::TitleFixture;

namespace {

class TitleOpening : public TitleFixture {};

// The mode buttons' places when folded in, on the 640 x 960 window.
constexpr float kChallengeX = 176, kTimeX = 464, kModeY = 144;

TEST_F(TitleOpening, StartsFoldedOutDisabledThenSlidesTheModeButtonsInAndEnablesEverything) {
    open();
    EXPECT_TRUE(page->isFanOpen());
    EXPECT_EQ(enabledButtons(), 0);
    // Both mode buttons start off the screen, one on each side.
    EXPECT_GT(timeModeButton()->boundingBox().minX(), 640);
    EXPECT_LT(challengeButton()->boundingBox().maxX(), 0);
    EXPECT_EQ(musicToggle()->getRotation(), -42);
    EXPECT_EQ(aboutButton()->getRotation(), -17);

    wait(1.0);
    EXPECT_EQ(count(sounds(), "playEffect", "btnEff.mp3"), 0);
    wait(0.2);  // the fold has begun
    EXPECT_EQ(count(sounds(), "playEffect", "btnEff.mp3"), 1);
    EXPECT_FALSE(page->isFanOpen());
    EXPECT_GT(timeModeButton()->getPositionX(), kTimeX);
    EXPECT_LT(timeModeButton()->getPositionX(), kTimeX + 320);

    wait(0.5);  // 1.7 s: the music toggle is still turning
    EXPECT_EQ(enabledButtons(), 0);
    wait(0.2);
    EXPECT_EQ(enabledButtons(), 5);
    EXPECT_FLOAT_EQ(challengeButton()->getPositionX(), kChallengeX);
    EXPECT_FLOAT_EQ(timeModeButton()->getPositionX(), kTimeX);
    EXPECT_FLOAT_EQ(timeModeButton()->getPositionY(), kModeY);
    EXPECT_FLOAT_EQ(musicToggle()->getPositionX(), -120);
    EXPECT_FLOAT_EQ(musicToggle()->getPositionY(), -84);
    EXPECT_FLOAT_EQ(aboutButton()->getPositionX(), -120);
    EXPECT_FLOAT_EQ(aboutButton()->getRotation(), -42);
    EXPECT_EQ(count(sounds(), "playEffect", "propLayIn.mp3"), 1);
}

// A tap that does not close an about page must not enable the buttons, whatever the page is doing.
TEST_F(TitleOpening, TapsOnEmptySpaceNeverEnableTheButtons) {
    open();
    wait(0.5);
    tapEmpty();
    EXPECT_EQ(enabledButtons(), 0) << "opening";
    wait(1.0);
    tapEmpty();  // mid fold-in
    EXPECT_EQ(enabledButtons(), 0) << "folding in";
    // The first tap of a menu-button double tap is followed by a tap beside it: still disabled.
    wait(0.5);
    tapNode(menuButton());
    tapEmpty();
    EXPECT_EQ(enabledButtons(), 0) << "folding out";
    EXPECT_TRUE(page->isFanOpen());
}

TEST_F(TitleOpening, ASecondQuickTapOnTheMenuButtonIsIgnored) {
    open();
    wait(2.0);
    sounds();
    tapNode(menuButton());
    EXPECT_TRUE(page->isFanOpen());
    wait(0.1);
    tapNode(menuButton());
    EXPECT_TRUE(page->isFanOpen()) << "the second tap folded the buttons back";
    wait(0.5);  // the fold-out has ended: mode buttons gone, corner buttons fanned out
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "propLayIn.mp3"), 1);
    EXPECT_EQ(enabledButtons(), 5);
    EXPECT_FLOAT_EQ(timeModeButton()->getPositionX(), kTimeX + 320);
    EXPECT_FLOAT_EQ(challengeButton()->getPositionX(), kChallengeX - 320);
    EXPECT_FLOAT_EQ(musicToggle()->getPositionX(), -120 + 84);
    EXPECT_FLOAT_EQ(musicToggle()->getPositionY(), -84 + 84);
    EXPECT_FLOAT_EQ(aboutButton()->getRotation(), -17);

    // Folded out, the menu button folds everything in again.
    tapNode(menuButton());
    EXPECT_FALSE(page->isFanOpen());
    wait(0.8);
    EXPECT_EQ(enabledButtons(), 5);
    EXPECT_FLOAT_EQ(timeModeButton()->getPositionX(), kTimeX);
    EXPECT_FLOAT_EQ(musicToggle()->getPositionX(), -120);
}

// The fanned, rotated buttons are reached where they are drawn, and the menu button drawn over them
// takes the taps on its own picture.
TEST_F(TitleOpening, FannedButtonsTakeTapsWhereTheyAreDrawn) {
    open();
    wait(2.0);
    tapNode(menuButton());
    wait(0.6);
    sounds();
    // Far along the music toggle's length, clear of the menu button.
    engine::Node* music = musicToggle();
    engine::Size s = music->getContentSize();
    engine::Vec2 far = music->convertToWorldSpace(engine::Vec2(s.width * 0.85f, s.height * 0.5f));
    tap(far.x, far.y);
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 1u);
    EXPECT_FALSE(Global::toIns()->getMusicOn());
    // On the menu button, where the music toggle lies beneath it: the menu button folds in.
    tapNode(menuButton());
    EXPECT_FALSE(page->isFanOpen());
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 1u);
}

}  // namespace
