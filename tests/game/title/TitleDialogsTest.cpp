// The title page's music toggle, about page, time-mode info panel and device keys.
#include "TitleFixture.h"
#include "engine/Audio.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using title_test::TitleFixture;

namespace {

class TitleDialogs : public TitleFixture {
  protected:
    // Open and folded in, ready for the player.
    void openIdle() {
        open();
        wait(2.0);
        ASSERT_EQ(enabledButtons(), 5);
        sounds();
    }
    void openFannedOut() {
        openIdle();
        tapNode(menuButton());
        wait(0.6);
        ASSERT_EQ(enabledButtons(), 5);
        sounds();
    }
    engine::Node* aboutPage() { return tagged(TitlePage::kAboutTag); }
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
    for (auto& r : between) EXPECT_EQ(r.op.find("Music"), std::string::npos) << r.op << " " << r.file;

    tapAlong(musicToggle());
    EXPECT_EQ(musicToggle()->getSelectedIndex(), 0u);
    EXPECT_TRUE(Global::toIns()->getMusicOn());
    EXPECT_EQ(count(sounds(), "playMusicLoop", "MusicBack2.mp3"), 1);
    EXPECT_EQ(engine::Audio::get().currentMusic(), "MusicBack2.mp3");
    EXPECT_TRUE(engine::Audio::get().isMusicPlaying());
}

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
    engine::Node* about = aboutPage();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getZOrder(), 100);
    EXPECT_EQ(about->getPosition(), engine::Vec2(320, 480));
    EXPECT_LT(about->getScale(), 0.5f);
    EXPECT_TRUE(dimmingLayer()->isVisible());
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "btnEff.mp3"), 1);
    bool hasPicture = false;
    for (engine::Node* c : about->getChildren()) hasPicture |= c->pictureName() == "TP_aboutbg.png";
    EXPECT_TRUE(hasPicture);

    wait(0.6);
    EXPECT_FLOAT_EQ(about->getScale(), 1.0f);
    // A tap on a (disabled) button closes the page as well as one on empty space.
    tapAlong(musicToggle());
    EXPECT_EQ(aboutPage(), nullptr);
    EXPECT_FALSE(dimmingLayer()->isVisible());
    EXPECT_EQ(enabledButtons(), 5);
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
    engine::Node* panel = infoPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(dimmingLayer()->isVisible());
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_LT(panel->getPositionX(), 0) << "comes in from the left";
    wait(0.55);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));
    auto in = sounds();
    EXPECT_EQ(count(in, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(in, "playEffect", "propLayIn.mp3"), 1);

    // Taps beside the panel change nothing.
    tap(320, 100);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(enabledButtons(), 0);

    engine::Node* close = nullptr;
    for (engine::Node* c : panel->getChildren())
        if (auto* m = dynamic_cast<engine::Menu*>(c)) close = m->getChildren().at(0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getChildren().at(0)->pictureName(), "TP_ulclose.png");
    tapNode(close);
    tapNode(close);  // a second tap while it leaves does nothing more
    wait(0.3);
    EXPECT_TRUE(dimmingLayer()->isVisible());
    EXPECT_EQ(enabledButtons(), 0);
    wait(0.3);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_LT(panel->getPositionX(), 0);
    EXPECT_FALSE(dimmingLayer()->isVisible());
    EXPECT_EQ(enabledButtons(), 5);
    auto out = sounds();
    EXPECT_EQ(count(out, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(out, "playEffect", "propLayIn.mp3"), 1);

    // It opens again the same way.
    tapNode(timeModeButton());
    wait(0.55);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 480));
}

TEST_F(TitleDialogs, TheBackKeyAsksTheHostToEndTheGameOnceAndTheMenuKeyDoesNothing) {
    open();
    director().queueKey(engine::Key::Menu);
    step();
    EXPECT_EQ(host().finishCount(), 0);
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 1);
    EXPECT_EQ(screen(), page);
}

}  // namespace
