// Arriving at the level map: what it shows, the hand-set, the flowers, and the unlock of a freshly earned
// level (with the just-unlocked flag honoured only on the level it names).
#include "ChoiceFixture.h"
#include "engine/ClipView.h"

using choice_test::ChoiceFixture;

namespace {

class ChoiceArrival : public ChoiceFixture {};

TEST_F(ChoiceArrival, AFreshPlayerSeesLevelZeroOpenAndEveryLaterGameLockedOnTheTelevision) {
    open();
    EXPECT_EQ(map->getSelected(), 0);
    wait(0.2);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
    EXPECT_EQ(lockOf(0), nullptr);
    for (int i = 1; i <= 7; ++i) EXPECT_NE(lockOf(i), nullptr) << i;
    EXPECT_EQ(lockOf(8), nullptr) << "the coming-soon slot has its own titles, no lock";

    // The selected picture sits in the middle of the television's screen.
    engine::Vec2 shown = centreOf(tvPicture(0));
    EXPECT_NEAR(shown.x, tvCentre().x, 0.01);
    EXPECT_NEAR(shown.y, tvCentre().y, 0.01);
    // Its blackboard frame sits 54 below the middle of the blackboard.
    EXPECT_NEAR(centreOf(boardFrame(0)).y, centreOf(board()).y - 54, 0.01);
    EXPECT_EQ(heartText(), "5");
}

TEST_F(ChoiceArrival, TheHandSetSlidesInAfterASecondAndOnlyThenTakesTouches) {
    open();
    wait(0.2);
    engine::Node* handSet = backdrop()->getChildByTag(ChoiceGame::kHandSetTag);
    ASSERT_NE(handSet, nullptr);
    EXPECT_FLOAT_EQ(handSet->getPositionY(), -handSet->getContentSize().height);
    EXPECT_FALSE(map->isTouchEnabledNow());
    wait(1.0);
    EXPECT_FALSE(map->isTouchEnabledNow());
    wait(0.5);
    EXPECT_FLOAT_EQ(handSet->getPositionY(), 0);
    EXPECT_TRUE(map->isTouchEnabledNow());
    EXPECT_EQ(effects(sounds(), "propLayIn.mp3"), 1);
}

TEST_F(ChoiceArrival, TheBlackboardShowsTitlesBestFlowersAndBestScoreWithItsUnit) {
    storeUnlocked({1, 2});
    storeRecord(Global::kZhaiFriut, "37", 2);
    storeRecord(Global::kOpenBook, "6.3", 3);
    Global::toIns()->setGuanQia(Global::kFish);
    open();
    EXPECT_EQ(Global::toIns()->getGuanQia(), Global::kFish) << "reading the records leaves the current game";
    wait(2.5);

    auto level0 = picturesUnder(boardFrame(0));
    EXPECT_EQ(countOf(level0, "chg_tzhaiguozis.png"), 1);
    EXPECT_EQ(countOf(level0, "chg_tzhaiguozil.png"), 1);
    EXPECT_EQ(countOf(level0, "chg_huabg.png"), 3);
    EXPECT_EQ(countOf(level0, "chg_hua.png"), 2);
    EXPECT_EQ(textsUnder(boardFrame(0)), std::vector<std::string>{"37秒"});
    EXPECT_EQ(countOf(picturesUnder(boardFrame(1)), "chg_hua.png"), 3);
    EXPECT_EQ(textsUnder(boardFrame(1)), std::vector<std::string>{"6.3秒"});
    // A game scored in points; an unlocked game never played.
    EXPECT_EQ(textsUnder(boardFrame(2)), std::vector<std::string>{"0秒"});

    // A locked level shows only its titles; the coming-soon slot its own.
    EXPECT_EQ(picturesUnder(boardFrame(3)),
              (std::vector<std::string>{"chg_xuxian.png", "chg_tcaishuzis.png", "chg_tcaishuzil.png"}));
    EXPECT_EQ(picturesUnder(boardFrame(8)),
              (std::vector<std::string>{"chg_xuxian.png", "chg_tqidais.png", "chg_tqidail.png"}));
}

TEST_F(ChoiceArrival, FlowersPopOneAfterAnotherWhenTheHandSetArrives) {
    storeRecord(Global::kZhaiFriut, "41", 3);
    open();
    wait(0.2);
    const auto& flowers = showing(boardStrip(), "chg_hua.png");
    ASSERT_EQ(flowers.size(), 3u);
    // The hand-set arrives at 1.6 s; flower k shows 0.2 + 0.2 x k s later.
    wait(1.4 + 0.45);
    EXPECT_TRUE(flowers[0]->isVisible());
    EXPECT_FALSE(flowers[1]->isVisible());
    wait(0.2);
    EXPECT_TRUE(flowers[1]->isVisible());
    EXPECT_FALSE(flowers[2]->isVisible());
    wait(0.9);
    for (auto* f : flowers) {
        EXPECT_TRUE(f->isVisible());
        EXPECT_FLOAT_EQ(f->getScale(), 1.0f);
    }
}

TEST_F(ChoiceArrival, ArrivingWithAFreshlyRaisedLevelPlaysItsUnlockAndStoresIt) {
    // The result screen's continue raised the level index from 2 to 3.
    storeUnlocked({1, 2});
    Global::toIns()->setGQSXNUM(3);
    open();
    wait(0.2);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionLocked);
    ASSERT_NE(lockOf(3), nullptr);
    EXPECT_FALSE(Global::getUnlockGuanQian(3));
    sounds();

    wait(1.4);  // the hand-set has arrived
    EXPECT_EQ(effects(sounds(), "unlockGQ.mp3"), 1);
    EXPECT_TRUE(Global::getUnlockGuanQian(3));
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
    EXPECT_FALSE(map->isTouchEnabledNow());
    wait(0.8);
    EXPECT_TRUE(map->isTouchEnabledNow());
    EXPECT_FALSE(lockOf(3)->isVisible()) << "the lock has fallen off";
    EXPECT_EQ(tvPicture(3)->getChildByTag(ChoiceGame::kSnowTag)->getOpacity(), 0);
    EXPECT_EQ(textsUnder(boardFrame(3)), std::vector<std::string>{"0分"});
    auto frame = picturesUnder(boardFrame(3));
    EXPECT_EQ(countOf(frame, "chg_huabg.png"), 3);
    EXPECT_EQ(countOf(frame, "chg_hua.png"), 0);
    EXPECT_EQ(countOf(frame, "chg_tbiaoxian.png"), 1);
}

TEST_F(ChoiceArrival, ArrivingAtAnUnlockedLevelOrAtLevelZeroPlaysNoUnlock) {
    for (int position : {0, 2}) {
        SCOPED_TRACE(position);
        storeUnlocked({1, 2});
        Global::toIns()->setGQSXNUM(position);
        open();
        wait(2.5);
        EXPECT_EQ(effects(sounds(), "unlockGQ.mp3"), 0);
        EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
        EXPECT_EQ(lockOf(position), nullptr);
    }
}

// The replay road stores an unlock at once and raises the flag for that level. Arrival honours the flag
// only on the level it names; anywhere else it is stale (the replay was lost or abandoned) and dropped.
TEST_F(ChoiceArrival, TheJustUnlockedFlagActsOnlyOnTheLevelItNames) {
    struct Case {
        int selected;
        int flagIndex;
        bool unlockPlays;
    };
    const Case cases[] = {
        {3, 3, true},    // the earned level, already stored: shown locked, then its unlock plays
        {0, 3, false},   // a lost replay of level 0: level 0 stays open and playable
        {2, 3, false},   // a lost replay of level 2: level 2 keeps its open picture
        {3, -1, false},  // a flag naming no level
        {0, 0, false},   // level 0 is never locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", flag for " << c.flagIndex);
        storeUnlocked({1, 2, 3});
        Global* g = Global::toIns();
        g->setGQSXNUM(c.selected);
        g->setULGQCON(true);
        g->setULGQCONIndex(c.flagIndex);
        open();
        EXPECT_FALSE(g->getULGQCON());
        EXPECT_EQ(g->getULGQCONIndex(), -1);
        wait(0.2);
        EXPECT_EQ(lockOf(c.selected) != nullptr, c.unlockPlays);
        EXPECT_EQ(map->getCaption(), c.unlockPlays ? ChoiceGame::kCaptionLocked : ChoiceGame::kCaptionPlay);
        wait(2.3);
        EXPECT_EQ(effects(sounds(), "unlockGQ.mp3"), c.unlockPlays ? 1 : 0);
        EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionPlay);
        EXPECT_TRUE(Global::getUnlockGuanQian(c.selected));
        // Level 4 was never earned: it stays locked whatever the flag said.
        EXPECT_FALSE(Global::getUnlockGuanQian(4));
        EXPECT_NE(lockOf(4), nullptr);
    }
}

TEST_F(ChoiceArrival, ArrivingAtTheComingSoonSlotShowsItsCaptionAndUnlocksNothing) {
    storeUnlocked({1, 2, 3, 4, 5, 6, 7});
    Global::toIns()->setGQSXNUM(8);
    open();
    wait(2.5);
    EXPECT_EQ(map->getCaption(), ChoiceGame::kCaptionComingSoon);
    EXPECT_EQ(effects(sounds(), "unlockGQ.mp3"), 0);
    EXPECT_FALSE(store().getBoolForKey("guanqian8", false));
}

TEST_F(ChoiceArrival, ALevelIndexOutsideTheMapSelectsPositionZero) {
    Global::toIns()->setGQSXNUM(12);
    open();
    EXPECT_EQ(map->getSelected(), 0);
    EXPECT_TRUE(logged("outside the map"));
}

}  // namespace
