// Entering a game from the level map, leaving for the title page, and the device keys.
#include "ChoiceFixture.h"
#include "engine/ClipView.h"
#include "engine/Particles.h"
#include "engine/Transition.h"

using choice_test::ChoiceFixture;

namespace {

// Follows the ways out of the level map: paying a heart to enter a game, going back to the title
// page and pressing the device keys. Entering is a timed sequence, so the main test moves through
// it in steps and looks at hearts, particles, still copies and the page turn in the order they
// appear. The stored state is written to Global before the map opens, and the next scene is read
// back from there. The remaining tests check that taps on a map that has been paid for, or that
// cannot be played, change nothing further.
class ChoiceEnter : public ChoiceFixture {
  protected:
    // Null as long as the running scene is no transition, which lets a test also check that no
    // page turn has begun.
    engine::TransitionScene* transition() {
        return dynamic_cast<engine::TransitionScene*>(director().getRunningScene());
    }
    // Counts direct children of the backdrop, so particles deeper in the tree or elsewhere on the
    // map are left out.
    int particlesOnBackdrop() {
        int n = 0;
        for (engine::Node* c : backdrop()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
        return n;
    }
};

TEST_F(ChoiceEnter, PlayPaysOneHeartAtOnceAndTurnsThePageToTheSelectedGame) {
    storeUnlocked({1});
    // The map opens at the stored position, so play starts from position 1 without browsing. The
    // unlock above makes that position playable.
    Global::toIns()->setGQSXNUM(1);
    openReady();
    tapNode(playButton());
    Global* g = Global::toIns();
    EXPECT_EQ(Global::AiXinNum(), 4);
    EXPECT_EQ(heartText(), "4");
    EXPECT_EQ(g->getNextScene(), Global::kOpenBook);
    EXPECT_EQ(g->getGuanQia(), Global::kOpenBook);
    EXPECT_EQ(g->getGQSXNUM(), 1);
    EXPECT_FALSE(map->isTouchEnabledNow());
    EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);

    // The heart jumps for a second, then bursts at the play button.
    wait(1.05);
    EXPECT_EQ(particlesOnBackdrop(), 2);
    EXPECT_EQ(effects(sounds(), "chg_xiaohaogongxin.mp3"), 1);
    // 0.6 s later still copies stand in for the clipped strips.
    wait(0.6);
    EXPECT_FALSE(tvScreen()->isVisible());
    EXPECT_FALSE(board()->isVisible());
    auto onBackdrop = picturesUnder(backdrop());
    EXPECT_EQ(countOf(onBackdrop, "chg_gfanshu.png"), 1);
    EXPECT_EQ(countOf(onBackdrop, "chg_tfanshul.png"), 1);
    wait(0.15);
    // The earlier reading emptied the recorder, so this page sound fell within the last 0.75 s.
    // The turn is under way 1.05 + 0.6 + 0.15 = 1.8 s after the tap.
    EXPECT_EQ(effects(sounds(), "ob_fanshu.mp3"), 1);
    auto* turn = dynamic_cast<engine::TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr);
    EXPECT_FALSE(turn->isBackwards());
}

TEST_F(ChoiceEnter, TheStillBlackboardCopyShowsTheBestFlowersAndScore) {
    // Records are kept by scene, and this scene is the one position 0 leads to, where the map
    // opens.
    storeRecord(Global::kZhaiFriut, "33", 2);
    openReady();
    tapNode(playButton());
    wait(1.7);
    // The copy is the last frame on the backdrop: visible flowers and the score.
    engine::Node* still = nullptr;
    // The loop runs on after a match, so the last frame wins over an earlier one with the same
    // picture.
    for (engine::Node* c : backdrop()->getChildren())
        if (c->pictureName() == "chg_xuxian.png") still = c;
    ASSERT_NE(still, nullptr);
    // picturesUnder skips hidden nodes, so the count is of the flowers shown and must equal the 2
    // stored.
    EXPECT_EQ(countOf(picturesUnder(still), "chg_hua.png"), 2);
    EXPECT_EQ(textsUnder(still), std::vector<std::string>{"33秒"});
    // The copy must stand at 0.769 of the 960-point design height, which is 738.24.
    EXPECT_NEAR(still->getPositionY(), 0.769f * 960, 0.01);
}

TEST_F(ChoiceEnter, AfterPayingNothingElseOnTheMapActs) {
    openReady();
    tapNode(playButton());
    // Drops the click of the paid tap. The final check for silence then covers just the three taps
    // that follow.
    sounds();
    // A second play tap, the arrows and the back button all wait for the page turn.
    tapNode(playButton());
    tapNode(downButton());
    tapNode(backButton());
    EXPECT_EQ(Global::AiXinNum(), 4);
    EXPECT_EQ(Global::toIns()->getNextScene(), Global::kZhaiFriut);
    EXPECT_EQ(map->getSelected(), 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ChoiceEnter, PlayWithoutHeartsSpendsNothingAndStaysOnTheMap) {
    Global::saveAiXinNum(0);
    openReady();
    tapNode(playButton());
    EXPECT_EQ(Global::AiXinNum(), 0);
    EXPECT_EQ(Global::toIns()->getNextScene(), Global::kTitlePage);
    EXPECT_TRUE(map->isTouchEnabledNow());
    // Two seconds are longer than the 1.8 s a paid entry takes to reach its page turn, so a late
    // start would be noticed.
    wait(2.0);
    EXPECT_EQ(transition(), nullptr);
}

TEST_F(ChoiceEnter, ThePlayButtonDoesNothingOnALockedOrComingSoonLevel) {
    // Arriving at a locked level would earn it: browse to one instead.
    storeUnlocked({1, 2, 3, 4, 5, 6, 7});
    // The map opens one position above the wanted one and the arrow makes the last step: from 7 to
    // the coming-soon slot 8, then from 0 to level 1.
    for (int position : {8, 1}) {
        SCOPED_TRACE(position);
        Global::toIns()->setGQSXNUM(position - 1);
        openReady();
        // Level 1 was stored as unlocked for the first round, so it is locked again here, before
        // the arrow moves onto it.
        if (position == 1) store().setBoolForKey("guanqian1", false);
        tapNode(downButton());
        wait(0.3);
        sounds();
        tapNode(playButton());
        EXPECT_EQ(effects(sounds(), "btnEff.mp3"), 1);
        EXPECT_EQ(Global::AiXinNum(), 5);
        EXPECT_EQ(Global::toIns()->getNextScene(), Global::kTitlePage);
    }
}

TEST_F(ChoiceEnter, BackTurnsThePageBackToTheTitlePageThroughTheLoadingScreen) {
    openReady();
    // Puts another value in place first, so that the title page found afterwards was written by
    // the back button.
    Global::toIns()->setNextScene(100);
    tapNode(backButton());
    EXPECT_EQ(Global::toIns()->getNextScene(), Global::kTitlePage);
    // Reading the sounds empties the recorder, so one list is kept and searched for both effects.
    auto s = sounds();
    EXPECT_EQ(effects(s, "btnEff.mp3"), 1);
    EXPECT_EQ(effects(s, "ob_fanshu.mp3"), 1);
    // The page turn is looked for after one more frame, when it has become the running scene.
    step();
    auto* turn = dynamic_cast<engine::TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->isBackwards());
    EXPECT_EQ(Global::AiXinNum(), 5);
}

TEST_F(ChoiceEnter, TheDeviceBackKeyAsksTheHostToEndTheApp) {
    openReady();
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 1);
    director().queueKey(engine::Key::Menu);
    step();
    // The count is still the 1 from the back key. The menu key must not add to it.
    EXPECT_EQ(host().finishCount(), 1);
}

}  // namespace
