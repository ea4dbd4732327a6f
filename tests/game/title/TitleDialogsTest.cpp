// The title page's music toggle, about page, time-mode info panel and device keys.
#include "TitleFixture.h"
#include "engine/Audio.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/TitleDialogs.h"

using title_test::TitleFixture;

namespace {

// Opens the title page and works its music toggle, about page, info panel and keys by taps and
// queued key presses, then checks buttons, dialogs and recorded sounds. The buttons are ready only
// after the opening animation, so tests that tap wait for it first, and those that use the toggle
// or the about button also fan the menu out. While a dialog is open no button is enabled, and all
// five come back when it closes, which the tests use to tell that it has gone.
class TitleDialogs : public TitleFixture {
  protected:
    // Open and folded in, ready for the player.
    void openIdle() {
        open();
        wait(2.0);
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(enabledButtons(), 5);
        // Empties the sound record, so a test counts only what its own taps cause.
        sounds();
    }
    // Builds on openIdle, since the menu button must be enabled before it can fan the others out.
    // The 0.6 s let them arrive.
    void openFannedOut() {
        openIdle();
        tapNode(menuButton());
        wait(0.6);
        ASSERT_EQ(enabledButtons(), 5);
        sounds();
    }
};

TEST_F(TitleDialogs, TheMusicToggleStopsAndRestartsTheTitleMusic) {
    open();
    EXPECT_EQ(count(sounds(), "playMusicLoop", "MusicBack2.mp3"), 1);
    EXPECT_EQ(engine::Audio::get().currentMusic(), "MusicBack2.mp3");
    wait(2.0);
    tapNode(menuButton());
    wait(0.6);
    sounds();

    tapAlong(musicToggle());
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 1u);
    EXPECT_FALSE(Global::toIns()->getMusicOn());
    EXPECT_FALSE(engine::Audio::get().isMusicPlaying());
    auto off = sounds();
    EXPECT_EQ(count(off, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(off, "stopMusic", "MusicBack2.mp3"), 1);

    // While off, nothing brings the music back: folding in and out again plays effects only.
    tapNode(menuButton());
    wait(0.8);
    tapNode(menuButton());
    wait(0.6);
    auto between = sounds();
    // Looks for the word in the operation's name, so starting and stopping music are both caught
    // while effects pass.
    for (auto& r : between) EXPECT_EQ(r.op.find("Music"), std::string::npos) << r.op << " " << r.file;

    tapAlong(musicToggle());
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 0u);
    EXPECT_TRUE(Global::toIns()->getMusicOn());
    EXPECT_EQ(count(sounds(), "playMusicLoop", "MusicBack2.mp3"), 1);
    EXPECT_EQ(engine::Audio::get().currentMusic(), "MusicBack2.mp3");
    EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
}

// The setting is changed before the page opens, because the page reads it while being built: index
// 1 is the toggle's off state.
TEST_F(TitleDialogs, WithMusicOffBeforeEnteringTheToggleShowsOffAndNoMusicStarts) {
    Global::toIns()->setMusicOn(false);
    open();
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 1u);
    EXPECT_FALSE(engine::Audio::get().isMusicPlaying());
    wait(2.0);
    for (auto& r : sounds()) EXPECT_EQ(r.op.find("Music"), std::string::npos) << r.op << " " << r.file;
}

TEST_F(TitleDialogs, TheAboutPageGrowsOverTheDimmingAndATapAnywhereClosesIt) {
    openFannedOut();
    tapAlong(aboutButton());
    TitleAboutDialog* dialog = aboutDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 100);
    engine::Node* about = dialog->panel();
    EXPECT_EQ(about->getPosition(), engine::Vec2(320, 480));
    // Read before any waiting, while the page is still small; 0.6 s later it has reached full
    // size.
    EXPECT_LT(about->getScale(), 0.5f);
    EXPECT_TRUE(dialog->dimming()->isVisible());
    EXPECT_EQ(dialog->dimming()->getOpacity(), 150);
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "btnEff.mp3"), 1);
    bool hasPicture = false;
    for (engine::Node* c : about->getChildren()) hasPicture |= c->pictureName() == "TP_aboutbg.png";
    EXPECT_TRUE(hasPicture);

    wait(0.6);
    EXPECT_FLOAT_EQ(about->getScale(), 1.0f);
    // A tap on a (disabled) button closes the page as well as one on empty space.
    tapAlong(musicToggle());
    EXPECT_EQ(aboutDialog(), nullptr) << "the page and its dimming are gone";
    EXPECT_EQ(enabledButtons(), 5);
    // The tap landed on the toggle, but the dialog took it. An index of 1 would mean that it had
    // reached the button underneath as well.
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 0u) << "the closing tap also toggled the music";

    // The next tap on empty space is just a tap.
    tapEmpty();
    EXPECT_EQ(enabledButtons(), 5);
}

TEST_F(TitleDialogs, LockedTimeModeShowsTheInfoPanelUntilItsCloseButton) {
    storeFlowers(3, 2);  // 23 flowers
    openIdle();
    tapNode(timeModeButton());
    EXPECT_FALSE(Global::toIns()->getSGMode());
    EXPECT_FALSE(Global::getUnlockShiGuang());
    // Holding a reference keeps the dialog alive after it leaves the scene, so its panel's
    // position can still be read once infoDialog gives null.
    engine::RefPtr<TitleInfoDialog> dialog(infoDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getZOrder(), 12);
    engine::Node* panel = dialog->panel();
    EXPECT_EQ(panel->pictureName(), "TP_ulbg.png");
    EXPECT_FLOAT_EQ(panel->getScale(), Global::toIns()->getWinScaleX() * Global::toIns()->getWinScaleY());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(dialog->dimming()->isVisible());
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_LT(panel->getPositionX(), 0) << "comes in from the left";
    wait(0.55);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));
    auto in = sounds();
    EXPECT_EQ(count(in, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(in, "playEffect", "propLayIn.mp3"), 1);

    // Taps beside the panel change nothing.
    tap(320, 100);
    // The button is disabled while the panel is open, so neither the panel nor the page may change
    // and no page-turn sound may be heard.
    tapNode(challengeButton());
    EXPECT_EQ(infoDialog(), dialog.get());
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 0);

    engine::Node* close = dialog->closeButton();
    EXPECT_EQ(close->getChildren().at(0)->pictureName(), "TP_ulclose.png");
    EXPECT_TRUE(close->isVisible()) << "it is there from the start";
    tapNode(close);
    tapNode(close);  // a second tap while it leaves does nothing more
    // Checked in two halves: after 0.3 s the panel is still on its way out and the buttons stay
    // off, after 0.6 s the dialog is gone and they are back.
    wait(0.3);
    EXPECT_EQ(infoDialog(), dialog.get()) << "the dimming stays while the panel leaves";
    EXPECT_EQ(enabledButtons(), 0);
    wait(0.3);
    EXPECT_EQ(infoDialog(), nullptr);
    EXPECT_LT(panel->getPositionX(), 0);
    EXPECT_EQ(enabledButtons(), 5);
    auto out = sounds();
    // One click and one slide for two taps: the second fell while the panel was already leaving.
    EXPECT_EQ(count(out, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(out, "playEffect", "propLayIn.mp3"), 1);

    // It opens again the same way.
    tapNode(timeModeButton());
    wait(0.55);
    ASSERT_NE(infoDialog(), nullptr);
    EXPECT_EQ(infoDialog()->panel()->getPosition(), engine::Vec2(320, 480));
}

TEST_F(TitleDialogs, TheBackKeyAsksTheHostToEndTheGameOnceAndTheMenuKeyDoesNothing) {
    open();
    director().queueKey(engine::Key::Menu);
    // A queued key is handled in the next frame, so each key needs a step before its effect can be
    // checked.
    step();
    EXPECT_EQ(host().finishCount(), 0);
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 1);
    // Back only asks the host to finish; the page itself stays in place.
    EXPECT_EQ(screen(), page);
}

}  // namespace
