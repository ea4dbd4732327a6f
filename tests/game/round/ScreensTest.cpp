// The props, result and pause screens laid over a game, each on its own.
#include "RoundWorld.h"
#include "engine/CharMapLabel.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "screens/NoteLayer.h"
#include "screens/PauseLayer.h"
#include "screens/PropsWait.h"
#include "screens/ScoreLayer.h"

namespace {

using round_test::RoundWorld;

// What a game would hear.
struct Posts {
    // Registers one callback per name, each adding its own name to the list, so the list keeps the
    // order of posting. The callbacks hold this object's address, so it has to stay in place while
    // registered.
    explicit Posts(std::vector<std::string>* into) : seen(into) {
        for (const char* name : {"prop", "noprop", "start", "resume"})
            scope.add(name, [this, name](engine::Ref*) { seen->push_back(name); });
    }
    // Borrowed: the list has to outlive this object.
    std::vector<std::string>* seen;
    engine::ObserverScope scope{this};
};

// Shows one screen alone in a scene, without a game below it; Posts stands in for the game's ear.
class Screens : public RoundWorld {
  protected:
    // Puts the layer in a new running scene and hands the same pointer back. The pointer doesn't
    // keep the layer alive, so a test that reads it after the layer has left needs its own RefPtr.
    template <class T>
    T* show(T* layer) {
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        run(s);
        return layer;
    }
    // A member of the fixture, so it is still there when a test's Posts object goes, and it starts
    // empty in each test.
    std::vector<std::string> posts;
};

// --- props screen ---------------------------------------------------------------------------------------

TEST_F(Screens, PropsWithExactlyTwentyCoinsBuyThePropOnceEvenWhenTappedTwice) {
    playing(101);
    storeCoins(20);
    Posts hear(&posts);
    PropsWait* props = show(PropsWait::create(false));
    engine::RefPtr<PropsWait> keep(props);  // read after it has removed itself
    wait(2.0);
    // The first call spends the 20 coins and posts "prop". The second purchase and the close must
    // then do nothing, or "prop" would appear twice or "noprop" would join it.
    props->menupropCall(props->useButton());
    props->menupropCall(props->useButton());
    props->menucloseCall(props->closeButton());
    EXPECT_EQ(Global::MyMoney(), 0);
    EXPECT_EQ(posts, std::vector<std::string>{"prop"});
    // "start" follows only after a delay, so the list is checked once before this wait and once
    // after it.
    wait(0.85);
    EXPECT_EQ(posts, (std::vector<std::string>{"prop", "start"}));
    EXPECT_EQ(props->shownCoins(), 0) << "the counter rolls one coin a frame below a gap of 100";
}

TEST_F(Screens, PropsWithNineteenCoinsOnlyClickAndTheCloseStillWorks) {
    playing(101);
    storeCoins(19);
    Posts hear(&posts);
    PropsWait* props = show(PropsWait::create(false));
    wait(2.5);
    // Called to drop what was heard so far, so that the count below covers the tap alone.
    sounds();
    props->menupropCall(props->useButton());
    EXPECT_EQ(count(sounds(), "playEffect", "btnEff.mp3"), 1);
    EXPECT_TRUE(posts.empty());
    // A refused purchase must not leave the screen busy, or the close that follows would be
    // ignored.
    EXPECT_FALSE(props->isBusy());
    props->menucloseCall(props->closeButton());
    props->menucloseCall(props->closeButton());
    wait(0.85);
    EXPECT_EQ(posts, (std::vector<std::string>{"noprop", "start"}));
    EXPECT_EQ(Global::MyMoney(), 19);
}

TEST_F(Screens, PropsCounterStepsAHundredthOfALargeGap) {
    playing(101);
    storeCoins(1000);
    PropsWait* props = show(PropsWait::create(false));
    EXPECT_EQ(props->shownCoins(), 1000);
    Global::saveMyMoney(500);
    step(1);
    // The gap is 1000 - 500 = 500 and a hundredth of it is 5, so one frame takes the counter to
    // 995.
    EXPECT_EQ(props->shownCoins(), 995);
}

TEST_F(Screens, PropsClearTheRetryFlagWhenThePanelHasArrived) {
    playing(101);
    Global::toIns()->setRestart(true);
    show(PropsWait::create(false));
    wait(1.0);
    // Still set after one second and cleared by two: the flag goes during the panel's entry, not
    // at creation.
    EXPECT_TRUE(Global::toIns()->getRestart());
    wait(1.0);
    EXPECT_FALSE(Global::toIns()->getRestart());
}

// --- result screen --------------------------------------------------------------------------------------

class ResultScreen : public Screens {
  protected:
    // Fills Global with the result before creating the layer, which shows it. The level index is
    // set after playing(), because playing() sets one from the scene and would overwrite it.
    ScoreLayer* win(int flowers, float beaten, int levelIndex = 5) {
        Global* g = Global::toIns();
        playing(101);
        g->setGQSXNUM(levelIndex);
        g->setGameScro("85");
        g->setGameHua(flowers);
        g->setChiPenc(beaten);
        return show(ScoreLayer::create(true));
    }
};

TEST_F(ResultScreen, PaysTheCoinsAtTheirMomentOnce) {
    storeCoins(0);
    ScoreLayer* s = win(2, 0.5f);
    // With beaten at 0.5 the coins fall due at 3.5 + 6 * 0.5 = 6.5 s, plus the leading 0.5, so at
    // 7.0 s. The two checks stand at 6.9 and 7.1.
    wait(0.5 + 3.5 + 3.0 - 0.1);
    EXPECT_EQ(Global::MyMoney(), 0);
    wait(0.2);
    EXPECT_EQ(Global::MyMoney(), 15);
    EXPECT_TRUE(s->coinsPaid());
}

// The close button is there at 1.5 + 6c s but the coins only at 3.5 + 6c s: leaving at once still pays.
TEST_F(ResultScreen, AFastContinuePaysTheCoinsBeforeLeaving) {
    storeCoins(5);
    ScoreLayer* s = win(3, 0.75f, 5);
    // With beaten at 0.75 the close button comes at 0.5 + 1.5 + 4.5 = 6.5 s and the coins at 8.5
    // s. At 6.8 s the button is up and nothing is paid yet.
    wait(0.5 + 1.5 + 4.5 + 0.3);
    ASSERT_TRUE(s->closeButton()->isVisible());
    s->menubackCall(s->closeButton());  // the second page
    s->menubackCall(s->continueButton());
    s->menubackCall(s->continueButton());
    // The 5 stored coins plus 20 for three flowers.
    EXPECT_EQ(Global::MyMoney(), 25);
    EXPECT_EQ(Global::toIns()->getGQSXNUM(), 6) << "a second continue raised the level twice";
    EXPECT_TRUE(Global::getUnlockGuanQian(6)) << "the earned unlock is stored at once";
    EXPECT_FALSE(Global::getUnlockGuanQian(7));
    EXPECT_TRUE(Global::toIns()->getULGQCON());
    EXPECT_EQ(Global::toIns()->getULGQCONIndex(), 6);
    // Lets frames run after leaving, to show that the reward isn't paid a second time.
    wait(0.1);
    EXPECT_EQ(Global::MyMoney(), 25);
    EXPECT_EQ(Global::toIns()->getNextScene(), 100);
}

TEST_F(ResultScreen, ReplayAfterAWinUnlocksTheNextLevelAndNamesIt) {
    storeCoins(0);
    Global::saveAiXinNum(3);
    // One flower at level 2, so the reward is 10 coins and the level to unlock is 3.
    ScoreLayer* s = win(1, 0.3f, 2);
    wait(0.5 + 2.0);
    s->menubackCall(s->closeButton());
    s->menuleftCall(s->replayButton());
    // The repeated tap must cost nothing: 3 hearts go to 2, not 1.
    s->menuleftCall(s->replayButton());
    EXPECT_EQ(Global::AiXinNum(), 2) << "one heart for one replay";
    EXPECT_TRUE(Global::getUnlockGuanQian(3));
    EXPECT_TRUE(Global::toIns()->getULGQCON());
    EXPECT_EQ(Global::toIns()->getULGQCONIndex(), 3);
    EXPECT_EQ(Global::MyMoney(), 10);
}

TEST_F(ResultScreen, WithoutHeartsBothReplayButtonsOpenTheOutOfHeartsNotice) {
    for (bool won : {true, false}) {
        Global::saveAiXinNum(0);
        playing(101);
        Global::toIns()->setGameHua(won ? 1 : 0);
        Global::toIns()->setChiPenc(won ? 0.3f : 0);
        ScoreLayer* s = show(ScoreLayer::create(won));
        wait(0.5 + 2.5);
        // A win offers replay on its second page, reached through the close button; a failure has
        // its retry button at once.
        if (won) s->menubackCall(s->closeButton());
        s->menuleftCall(won ? s->replayButton() : s->retryButton());
        auto* notice = find<NoteLayer>(s);
        ASSERT_NE(notice, nullptr) << (won ? "win" : "failure");
        EXPECT_EQ(notice->getKind(), NoteLayer::kExchange);
        EXPECT_FALSE(s->isBusy()) << "nothing was paid, the screen stays usable";
        EXPECT_EQ(Global::AiXinNum(), 0);
        EXPECT_FALSE(Global::getUnlockGuanQian(6));
        // Clears the state between the two passes, so the failure doesn't start from what the win
        // left.
        restartProcess();
    }
}

TEST_F(ResultScreen, TheFailureCloseLeavesOnce) {
    playing(101);
    Global::toIns()->setLoseL1("你获得了:12分");
    Global::toIns()->setLoseL2("闯关要求:>60分");
    ScoreLayer* s = show(ScoreLayer::create(false));
    wait(0.5 + 1.3);
    sounds();
    s->menucloseCall360(s->loseCloseButton());
    s->menucloseCall360(s->loseCloseButton());
    // A third tap on another button, after the screen is already leaving; a retry that got through
    // would take a heart from the 5 checked below.
    s->menuleftCall(s->retryButton());
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "ob_fanshu.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(Global::AiXinNum(), 5);
    EXPECT_FALSE(Global::getUnlockGuanQian(6)) << "a lost game never unlocks";
}

TEST_F(ResultScreen, TallyShowsPointsWithoutDecimalsAndSecondsWithOneCut) {
    // Both forms cut and don't round: 41.97 gives 41, and 12.39 gives 12.3.
    EXPECT_EQ(ScoreLayer::tallyText(41.97f, false), "41");
    EXPECT_EQ(ScoreLayer::tallyText(12.39f, true), "12.3");
    EXPECT_EQ(ScoreLayer::rewardFor(0), 0);
    EXPECT_EQ(ScoreLayer::rewardFor(3), 20);
    EXPECT_STREQ(ScoreLayer::requirementTexts(105)[0], "150分");
    // A scene that isn't a game gets "0" as its text.
    EXPECT_STREQ(ScoreLayer::requirementTexts(99)[2], "0");
}

TEST_F(ResultScreen, TheTallyEndsOnTheExactResult) {
    ScoreLayer* s = win(2, 0.5f);
    // At 2.3 s the tally is still counting, so its value lies strictly between 0 and 85.
    wait(0.5 + 0.8 + 1.0);
    float midway = Global::parseResult(s->scoreLabel()->getString());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 85);
    wait(2.5);
    // The final text must equal the string given to setGameScro, with no trace of the counting.
    EXPECT_EQ(s->scoreLabel()->getString(), "85");
}

// --- pause overlay --------------------------------------------------------------------------------------

TEST_F(Screens, PauseContinueResumesOnceAndBackLeavesOnce) {
    playing(101);
    Posts hear(&posts);
    PauseLayer* pause = show(PauseLayer::create());
    wait(1.0);
    pause->menuconCall(pause->continueButton());
    // Back comes after continue has been accepted and must be ignored, as must the second
    // continue; "resume" is heard once.
    pause->menubackCall(pause->backButton());
    pause->menuconCall(pause->continueButton());
    EXPECT_FALSE(pause->backButton()->isEnabled());
    EXPECT_FALSE(pause->continueButton()->isEnabled());
    wait(0.9);
    EXPECT_EQ(posts, std::vector<std::string>{"resume"});
}

TEST_F(Screens, PauseBackLeavesForTheMapOrInTimeModeForTheTitlePage) {
    for (bool timeMode : {false, true}) {
        playing(101);
        Global::toIns()->setSGMode(timeMode);
        PauseLayer* pause = show(PauseLayer::create());
        wait(1.0);
        sounds();
        pause->menubackCall(pause->backButton());
        pause->menubackCall(pause->backButton());
        EXPECT_EQ(count(sounds(), "playEffect", "ob_fanshu.mp3"), 1);
        // Leaving sets 99 in time mode and 100 otherwise.
        EXPECT_EQ(Global::toIns()->getNextScene(), timeMode ? 99 : 100);
        restartProcess();
    }
}

}  // namespace
