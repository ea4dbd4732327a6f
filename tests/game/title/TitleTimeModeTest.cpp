// The title page's time-mode unlock and the two ways off the page.
#include <set>

#include "LoadLayer.h"
#include "TitleFixture.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

using title_test::TitleFixture;

namespace {

// Checks when time mode unlocks, how its one-time animation runs, and that either mode button
// leaves the page once, through a page turn to the loading screen. Flowers and Global fields are
// written before the page is built, because the unlock is decided and stored inside
// TitlePage::scene(). The tests then advance time and read the button's picture, its lock plate
// and caption, the sounds and Global. The sound log starts afresh at each sounds() call, so a
// count covers only what played since the call before.
class TitleTimeMode : public TitleFixture {
  protected:
    const std::string& buttonPicture() { return timeModeButton()->getNormalImage()->pictureName(); }
    engine::Node* caption() { return timeModeButton()->getChildByTag(TitlePage::kCaptionTag); }
    engine::Node* plate() { return timeModeButton()->getChildByTag(TitlePage::kLockPlateTag); }
    // Starts a test past the unlock: SGMODE is stored before the page is built, so no animation
    // runs and 2.0 s is enough for the fold-in to enable all five buttons. The last sounds() call
    // discards what the opening played.
    void openUnlocked() {
        storeFlowers(3, 3);
        engine::SettingsStore::get().setBoolForKey("SGMODE", true);
        engine::SettingsStore::get().flush();
        open();
        wait(2.0);
        ASSERT_EQ(enabledButtons(), 5);
        sounds();
    }
};

TEST_F(TitleTimeMode, TheVisitThatFirstSeesAllFlowersStoresTheUnlockAtOnceAndPlaysItOnce) {
    storeFlowers(3, 3);
    // The scene is built by hand because open() would also run the first frame; here 8 x 3 = 24
    // flowers must already be stored as an unlock before any frame has run.
    engine::Scene* s = TitlePage::scene();
    EXPECT_TRUE(Global::getUnlockShiGuang()) << "stored while the page is built";
    EXPECT_TRUE(engine::SettingsStore::get().getBoolForKey("SGMODE", false));
    page = screen<TitlePage>(s);
    run(s);
    EXPECT_TRUE(page->isUnlockPending());
    EXPECT_FALSE(caption()->isVisible());
    EXPECT_TRUE(plate()->isVisible());

    wait(1.85);  // the fold-in has ended and the unlock has begun: nothing is enabled
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_EQ(count(sounds(), "playEffect", "unlockGQ.mp3"), 1);
    wait(0.15);
    EXPECT_EQ(lockSprite()->pictureName(), "TP_lock7.png");
    float lockY = lockSprite()->getPositionY();
    wait(0.55);  // the lock has dropped by the button's height and gone
    EXPECT_FLOAT_EQ(lockSprite()->getPositionY(), lockY - 120);
    EXPECT_FALSE(lockSprite()->isVisible());
    wait(0.3);  // the card is turning over
    EXPECT_FALSE(plate()->isVisible());
    // A result of 0 from rfind means the name starts with TP_fan, so whichever frame of the turn
    // is showing passes.
    EXPECT_EQ(buttonPicture().rfind("TP_fan", 0), 0u) << buttonPicture();
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_TRUE(page->isUnlockPending());

    wait(0.8);
    EXPECT_FALSE(page->isUnlockPending());
    EXPECT_TRUE(caption()->isVisible());
    EXPECT_EQ(buttonPicture(), "TP_btnU.png");
    EXPECT_EQ(enabledButtons(), 5);
    wait(3.0);
    EXPECT_EQ(count(sounds(), "playEffect", "unlockGQ.mp3"), 0);

    // A later visit shows the caption at once and plays nothing.
    director().replaceScene(TitlePage::scene());
    step();
    // The old page went with its scene, so the pointer is fetched again before it is read.
    page = screen<TitlePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isUnlockPending());
    EXPECT_TRUE(caption()->isVisible());
    EXPECT_FALSE(plate()->isVisible());
    wait(4.0);
    EXPECT_EQ(count(sounds(), "playEffect", "unlockGQ.mp3"), 0);
    EXPECT_EQ(enabledButtons(), 5);
}

TEST_F(TitleTimeMode, TwentyThreeFlowersLeaveTimeModeLocked) {
    // Seven games at 3 and the eighth at 2 make 23, one short of the 24 that unlock. The 4 s wait
    // outlasts the 3.65 s after which the test above finds the animation over.
    storeFlowers(3, 2);
    open();
    wait(4.0);
    EXPECT_FALSE(Global::getUnlockShiGuang());
    EXPECT_FALSE(page->isUnlockPending());
    EXPECT_FALSE(caption()->isVisible());
    EXPECT_TRUE(plate()->isVisible());
    EXPECT_EQ(count(sounds(), "playEffect", "unlockGQ.mp3"), 0);
    // The lock keeps cycling through its frames.
    std::set<std::string> seen;
    // Looking after every single frame misses no picture, and comparing whole sets also shows that
    // TP_lock7.png, seen during the unlock, stays out of the cycle.
    for (int i = 0; i < 70; ++i) {
        step();
        seen.insert(lockSprite()->pictureName());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"TP_lock1.png", "TP_lock2.png", "TP_lock3.png", "TP_lock4.png",
                                           "TP_lock5.png"}));
}

TEST_F(TitleTimeMode, ChallengeModeTurnsThePageToTheLoadingScreenForTheLevelSelect) {
    // Set beforehand so that the false read after the tap has to come from leaving through the
    // challenge button.
    Global::toIns()->setSGMode(true);
    openUnlocked();
    tapNode(challengeButton());
    Global* g = Global::toIns();
    EXPECT_EQ(g->getNextScene(), 100);
    EXPECT_FALSE(g->getSGMode());
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "ob_fanshu.mp3"), 1);
    auto* turn = dynamic_cast<engine::TransitionPageTurn*>(director().getRunningScene());
    ASSERT_NE(turn, nullptr);
    EXPECT_FALSE(turn->isBackwards());
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.0f);
    wait(1.0);
    step();
    EXPECT_NE(screen<LoadLayer>(), nullptr);
}

TEST_F(TitleTimeMode, UnlockedTimeModeDrawsTheChainAndLoadsItsFirstGame) {
    Global* g = Global::toIns();
    // Leftovers of an earlier run, so that each reset by the time-mode button shows.
    g->setRestart(true);
    g->setSGScro(250);
    g->setSGGQNow(3);
    openUnlocked();
    tapNode(timeModeButton());
    EXPECT_EQ(enabledButtons(), 0);
    EXPECT_TRUE(g->getSGMode());
    EXPECT_FALSE(g->getRestart());
    EXPECT_EQ(g->getSGGQNow(), 0);
    EXPECT_EQ(g->getSGScro(), 0);
    const TimeModeChain chain = g->getSGGQChain();
    ASSERT_GE(chain.size(), 3u);
    // A set drops duplicates, so picks such as 103, 101, 103 would leave a size of 2 and fail.
    EXPECT_EQ(std::set<int>(chain.begin(), chain.begin() + 3).size(), 3u);
    EXPECT_EQ(g->getNextScene(), chain[0]);
    EXPECT_EQ(g->getGuanQia(), chain[0]);
    EXPECT_GE(chain[0], 101);
    EXPECT_LE(chain[0], 108);
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 1);
    auto* turn = dynamic_cast<engine::TransitionPageTurn*>(director().getRunningScene());
    ASSERT_NE(turn, nullptr);
    EXPECT_FALSE(turn->isBackwards());
    wait(1.0);
    step();
    EXPECT_NE(screen<LoadLayer>(), nullptr);
}

// Taps queued in the frame a mode button is pressed: the page leaves once, for the first choice.
TEST_F(TitleTimeMode, ThePageLeavesOnceEvenWhenMoreTapsArriveInTheSameFrame) {
    openUnlocked();
    engine::Vec2 challenge = centreOf(challengeButton());
    engine::Vec2 timeMode = centreOf(timeModeButton());
    // All three fingers press and lift before the one step(), so the events reach the page in a
    // single frame. The first choice wins: the next scene stays 100 instead of becoming a game
    // from 101 to 108.
    touch(engine::TouchPhase::Began, 1, challenge.x, challenge.y);
    touch(engine::TouchPhase::Ended, 1, challenge.x, challenge.y);
    touch(engine::TouchPhase::Began, 2, 320, 600);
    touch(engine::TouchPhase::Ended, 2, 320, 600);
    touch(engine::TouchPhase::Began, 3, timeMode.x, timeMode.y);
    touch(engine::TouchPhase::Ended, 3, timeMode.x, timeMode.y);
    step();
    Global* g = Global::toIns();
    EXPECT_EQ(g->getNextScene(), 100);
    EXPECT_FALSE(g->getSGMode());
    EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 1);
}

}  // namespace
