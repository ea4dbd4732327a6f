// The round frame's road through a probe game: start delay, ready screen, ready-go, play, pause and
// resume, time-up, the end step.
#include "Event.h"
#include "Lang.h"
#include "RoundWorld.h"
#include "engine/CharMapLabel.h"
#include "engine/Menu.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "games/RoundFrame.h"
#include "games/RoundPieces.h"
#include "screens/PauseLayer.h"
#include "screens/PropsWait.h"
#include "screens/ScoreLayer.h"

namespace {

using round_test::RoundWorld;

// A counting-down point game with two buttons; the second is one the game switches off on purpose.
class ProbeGame : public RoundFrame {
  public:
    static ProbeGame* create() { return engine::createDefault<ProbeGame>(); }
    ProbeGame() : RoundFrame(Global::kGussesNum) { setBanners("规则", ""); }
    void initUI() override {
        addBackground("gn_bg.png");
        addTimeLable(true);
        // Three seconds is short enough to run out inside a test, yet longer than the 70 updates
        // the win test needs to count its points in.
        setClock(3, 0);
        addPauseButton();
        // The loop variable is a reference to the pointer, so the created items land in the array
        // the tests read.
        for (auto*& b : buttons) {
            b = engine::SpriteMenuItem::create(engine::Sprite::create("gn_btnU.png"), nullptr, {});
            addGameButton(b);
        }
        engine::Menu* menu = engine::Menu::create({buttons[0], buttons[1]});
        addChild(menu, 11);
    }
    // The base call runs first and the second button is switched off after it, so play starts with
    // one button on and one off. The pause test needs that difference to tell a restored button
    // from one that was merely enabled.
    void beginGame(engine::Node* sender) override {
        RoundFrame::beginGame(sender);
        buttons[1]->setEnabled(false);
    }
    void describeGame(engine::json::Writer& out) const override { out.beginObject().endObject(); }
    void scoreEvent(int n) { addScore(n); }
    // A hold of the game's own (a tutorial that freezes play) stops the update until the game lifts it.
    void hold() {
        // Two things make a hold: the flag, which updateHeld() reports to the frame, and the
        // stopped update. Without the flag a resume could not tell this stop from the one the
        // pause made.
        held = true;
        unscheduleUpdate();
    }
    bool updateHeld() const override { return held; }
    engine::SpriteMenuItem* buttons[2] = {nullptr, nullptr};
    bool held = false;
};

// Puts a ProbeGame in a running scene and walks it along the road by posting the notifications and
// calling the menu handlers directly, so no test depends on where a button lies on the screen.
class RoundFrameRoad : public RoundWorld {
  protected:
    ProbeGame* open() {
        playing(Global::kGussesNum);
        engine::Scene* s = engine::Scene::create();
        game = ProbeGame::create();
        s->addChild(game);
        run(s);
        return game;
    }
    // Past the props screen without it: the notifications it would post.
    void startWithoutProps() {
        // The game is still Building right after open(); a few updates bring it to Props, the
        // state in which these notifications are expected. "noprop" declines the prop before
        // "start" sends the round on.
        wait(0.1);
        Event::post("noprop");
        Event::post("start");
    }
    // Ready comes half a second after the start; the tap on it then takes 0.5 s to reach the go
    // animation and 1.6 s to play it. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void toPlay() {
        startWithoutProps();
        wait(0.5);
        ASSERT_EQ(game->state(), RoundState::Ready);
        game->menuReadyBtn(nullptr);
        wait(0.5 + 1.6);
        ASSERT_EQ(game->state(), RoundState::Playing);
    }
    engine::CharMapLabel* labelText(const std::string& text) { return findLabel(game, text); }
    // Searches depth first, a node before its children, and returns the first label whose whole
    // text matches, or null when there is none.
    static engine::CharMapLabel* findLabel(engine::Node* n, const std::string& text) {
        if (auto* l = dynamic_cast<engine::CharMapLabel*>(n); l && l->getString() == text) return l;
        for (engine::Node* c : n->getChildren())
            if (auto* l = findLabel(c, text)) return l;
        return nullptr;
    }
    ProbeGame* game = nullptr;
};

TEST_F(RoundFrameRoad, BuildsThenWaitsForThePropsScreen) {
    open();
    // Checked before any update has run: the step from Building to Props needs the game loop, not
    // just the scene being set.
    EXPECT_EQ(game->state(), RoundState::Building);
    wait(0.05);
    EXPECT_EQ(game->state(), RoundState::Props);
    EXPECT_NE(find<PropsWait>(game), nullptr);
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    EXPECT_FALSE(game->buttons[0]->isEnabled());
}

// The waits bracket each change from both sides. Start still holds at 0.45 s and Ready is there at
// 0.55 s; after the first look at Go, 0.8 + 0.75 = 1.55 s is still Go and 0.1 s more is Playing.
TEST_F(RoundFrameRoad, ReadyHalfASecondAfterStartThenGoesForOnePointSixSeconds) {
    open();
    startWithoutProps();
    EXPECT_EQ(game->state(), RoundState::Start);
    wait(0.45);
    EXPECT_EQ(game->state(), RoundState::Start);
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Ready);
    EXPECT_NE(game->getChildByTag(RoundFrame::kDimmingTag), nullptr);
    // The result is dropped on purpose: reading the sounds here keeps those of the earlier steps
    // out of the counts below.
    sounds();
    game->menuReadyBtn(nullptr);
    game->menuReadyBtn(nullptr);  // a second tap cannot start the animation twice
    wait(0.5);
    EXPECT_EQ(game->state(), RoundState::Go);
    EXPECT_EQ(game->getChildByTag(RoundFrame::kDimmingTag), nullptr);
    wait(0.8);
    auto heard = sounds();
    // One click for two calls shows that the second tap was ignored altogether, not just that it
    // failed to restart the animation.
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "ready.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "go.mp3"), 1);
    wait(0.75);
    EXPECT_EQ(game->state(), RoundState::Go);
    wait(0.1);
    EXPECT_EQ(game->state(), RoundState::Playing);
    EXPECT_TRUE(game->pauseButton()->isEnabled());
    EXPECT_TRUE(game->buttons[0]->isEnabled());
}

// This game builds only the left banner: the go step hides it and does not reach for a right one.
TEST_F(RoundFrameRoad, HidesOnlyTheBannersThatWereBuilt) {
    open();
    startWithoutProps();
    wait(0.6);
    // The probe's constructor passes an empty second text to setBanners(), which is why there is a
    // left banner and no right one.
    engine::Node* left = game->getChildByTag(RoundFrame::kLeftBannerTag);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(game->getChildByTag(RoundFrame::kRightBannerTag), nullptr);
    game->menuReadyBtn(nullptr);
    wait(0.6);
    // The banner is hidden but stays a child of the game, so the pointer taken before the tap can
    // still be read.
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(game->state(), RoundState::Go);
}

TEST_F(RoundFrameRoad, TimeModeShowsTheChainPlaceAndNoBanner) {
    // Time mode and the chain place are set before the game is created, so that its building and
    // every later step see the same mode.
    Global::toIns()->setSGMode(true);
    Global::toIns()->setSGGQNow(2);
    open();
    startWithoutProps();
    wait(0.6);
    EXPECT_EQ(game->getChildByTag(RoundFrame::kLeftBannerTag), nullptr);
    game->menuReadyBtn(nullptr);
    wait(0.6);
    auto* go = find<engine::Sprite>(game);
    bool numbered = false;
    // Only the game's direct children are looked at. Place 2 in the chain goes with the picture
    // numbered 3.
    for (engine::Node* c : game->getChildren()) numbered |= c->pictureName() == "readyGodi3.png";
    EXPECT_TRUE(numbered) << (go ? go->pictureName() : "");
    // The same game asks for 60 points outside time mode, as the lose line in the time-up test
    // shows; here 35 are enough.
    EXPECT_FLOAT_EQ(game->thresholds().pass, 35);
}

TEST_F(RoundFrameRoad, TheClockRunsOutToZeroNotMinusOne) {
    open();
    toPlay();
    // Three seconds are 180 updates and bring the clock to 00:00 with the round still on; the next
    // update is the time-up. The extra 0.05 s covers it.
    wait(3.0);
    EXPECT_EQ(game->clock().seconds(), 0);
    wait(0.05);
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->clock().seconds(), 0);
    EXPECT_EQ(game->clock().ticks(), 0);
    EXPECT_NE(labelText("00"), nullptr);
    EXPECT_EQ(labelText("-1"), nullptr);
    EXPECT_EQ(game->state(), RoundState::Ending);
    // A time-up stays in Ending for two seconds before the result is shown, so the lose lines are
    // read only after this wait.
    wait(2.0);
    EXPECT_EQ(game->state(), RoundState::Result);
    EXPECT_EQ(Global::toIns()->getLoseL1(), "你获得了:0分");
    EXPECT_EQ(Global::toIns()->getLoseL2(), "闯关要求:>60分");
    EXPECT_NE(find<ScoreLayer>(game), nullptr);
}

// While paused the clock and the counter stand; a pop-up already flying finishes. Continue brings back
// each button as it was: the one the game had switched off stays off.
TEST_F(RoundFrameRoad, PauseHoldsTheClockAndResumeRestoresEachButton) {
    open();
    toPlay();
    // Four points are pending and a frame counts in one, so the single step leaves some of them
    // uncounted. The pause has to hold those back, and the score reaches 4 only after play goes
    // on.
    game->scoreEvent(4);
    step(1);
    game->menuPause(nullptr);
    EXPECT_EQ(game->state(), RoundState::Paused);
    int seconds = game->clock().seconds(), ticks = game->clock().ticks(), score = game->score();
    EXPECT_FALSE(game->buttons[0]->isEnabled());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    auto* pause = find<PauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    wait(1.0);
    EXPECT_EQ(game->clock().seconds(), seconds);
    EXPECT_EQ(game->clock().ticks(), ticks);
    EXPECT_EQ(game->score(), score);
    // Stays true only if no child of the background is the pop-up's picture: true means the pop-up
    // has gone.
    bool popupLeft = true;
    for (engine::Node* c : game->background()->getChildren())
        popupLeft &= c->pictureName() != "getScoNum+.png";
    EXPECT_TRUE(popupLeft) << "the pop-up finished its flight";

    // Continue is called twice, as by a double tap; the second call must not disturb the resume
    // already under way.
    pause->menuconCall(nullptr);
    pause->menuconCall(nullptr);
    // The overlay takes time to leave before play goes on. Tests that post "resume" themselves see
    // the new state at once.
    wait(0.9);
    EXPECT_EQ(game->state(), RoundState::Playing);
    EXPECT_TRUE(game->buttons[0]->isEnabled());
    EXPECT_FALSE(game->buttons[1]->isEnabled()) << "a button the game disabled came back on";
    EXPECT_TRUE(game->pauseButton()->isEnabled());
    wait(0.1);
    EXPECT_EQ(game->score(), 4);
}

TEST_F(RoundFrameRoad, AResumeAfterTheEndBringsNothingBack) {
    open();
    toPlay();
    game->menuPause(nullptr);
    // Longer than the whole three-second clock, so a clock that kept running through the pause
    // would have ended the game here.
    wait(3.5);  // the clock stands while paused
    EXPECT_FALSE(game->isGameOver());
    // The game ends while the overlay is up (a one-shot timer already running, for instance).
    game->timeUp();
    // The notification an overlay sends on Continue, arriving after the end: it must neither turn
    // buttons on nor move the state out of Ending.
    Event::post("resume");
    EXPECT_FALSE(game->buttons[0]->isEnabled());
    EXPECT_FALSE(game->pauseButton()->isEnabled());
    EXPECT_EQ(game->state(), RoundState::Ending);
}

// A game holding its own update keeps it stopped through a pause: the resume brings back the buttons only.
TEST_F(RoundFrameRoad, AResumeLeavesAnUpdateTheGameHoldsStopped) {
    open();
    toPlay();
    game->hold();
    game->menuPause(nullptr);
    Event::post("resume");
    EXPECT_EQ(game->state(), RoundState::Playing);
    EXPECT_TRUE(game->buttons[0]->isEnabled());
    int ticks = game->clock().ticks();
    // Half a second would be 30 ticks. A wait of a whole second would bring the ticks round to the
    // same number and prove nothing.
    wait(0.5);
    EXPECT_EQ(game->clock().ticks(), ticks) << "the update stayed stopped";
}

TEST_F(RoundFrameRoad, AWinHandsTheResultToTheResultScreen) {
    open();
    toPlay();
    game->scoreEvent(70);
    // Points count in one per update, so 70 of them need 70 updates. The small margin makes sure
    // the last is in before gameOver() takes the result.
    wait(70.0 / 60 + 0.05);
    EXPECT_EQ(game->score(), 70);
    game->gameOver();
    Global* g = Global::toIns();
    EXPECT_EQ(g->getGameScro(), "70");
    EXPECT_EQ(g->getGameHua(), 1);
    // 70 is 10 above the pass mark of 60, so the bar expected is 0.25 + 0.25 * 10 / 15, about
    // 0.417. The float comes first in the product, which keeps 10 / 15 from being cut to 0 as
    // integers.
    EXPECT_NEAR(g->getChiPenc(), 0.25f + 0.25f * 10 / 15, 1e-4);
    // Ending the game directly gives the result at once, without the two seconds of Ending that
    // follow a time-up.
    EXPECT_EQ(game->state(), RoundState::Result);
}

// A game that pauses by pushing a scene (a snapshot and the overlay) and has neither clock nor update.
class PushedPauseGame : public RoundFrame {
  public:
    static PushedPauseGame* create() { return engine::createDefault<PushedPauseGame>(); }
    // The settings are made in the constructor because initUI() and the road after it depend on
    // them. With no clock mode, initUI() adds no time label and sets no clock.
    PushedPauseGame() : RoundFrame(Global::kFish) {
        setPauseRoad(PauseRoad::PushedScene);
        setClockMode(ClockMode::None);
        setUsesUpdate(false);
    }
    void initUI() override {
        addBackground("fish_bg1.png");
        addPauseButton();
    }
    // Counts the call instead of going anywhere, so the test can see that the frame reached this
    // hook exactly once.
    void leaveFromPause() override { ++leftFromPause; }
    void describeGame(engine::json::Writer& out) const override { out.beginObject().endObject(); }
    int leftFromPause = 0;
};

TEST_F(RoundFrameRoad, APushedPauseSceneComesBackToPlayOrLeavesForTheMap) {
    playing(Global::kFish);
    engine::Scene* s = engine::Scene::create();
    auto* pushed = PushedPauseGame::create();
    s->addChild(pushed);
    run(s);
    startWithoutProps();
    wait(0.55);
    pushed->menuReadyBtn(nullptr);
    wait(2.1);
    ASSERT_EQ(pushed->state(), RoundState::Playing);
    EXPECT_FALSE(pushed->isScheduled("update")) << "no per-frame update for this game";

    pushed->menuPause(nullptr);
    // The pushed scene becomes the running one on the next step. From then on the pause layer has
    // to be looked up from the director's scene, as it is no child of the game.
    step(1);
    EXPECT_EQ(pushed->state(), RoundState::Paused);
    auto* pause = find<PauseLayer>(director().getRunningScene());
    ASSERT_NE(pause, nullptr) << "the pause layer is the pushed scene's";
    // The snapshot lies exactly over the screen it pictures.
    auto* snapshot = find<engine::RenderTexture>(director().getRunningScene());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->boundingBox(), engine::Rect(0, 0, 640, 960));
    // A queued key is handled by the next step. The request to end the app leaves the pause as it
    // was, so Continue still works below.
    director().queueKey(engine::Key::Back);
    step();
    EXPECT_EQ(host().finishCount(), 1) << "the back key asks to end the app, as on every screen";
    pause->menuconCall(nullptr);
    wait(0.9);
    // The same object is back on the screen: the scene beneath was kept during the pause and not
    // built anew.
    EXPECT_EQ(screen<PushedPauseGame>(), pushed);
    EXPECT_EQ(pushed->state(), RoundState::Playing);

    pushed->menuPause(nullptr);
    step(1);
    sounds();
    // Looked up again, because the layer found earlier belonged to the first pause's scene, which
    // has been left since.
    find<PauseLayer>(director().getRunningScene())->menubackCall(nullptr);
    wait(0.15);
    EXPECT_EQ(pushed->leftFromPause, 1);
    EXPECT_FALSE(Global::toIns()->getPauseBack());
    EXPECT_EQ(Global::toIns()->getNextScene(), 100);
    auto heard = sounds();
    EXPECT_EQ(count(heard, "playEffect", "btnEff.mp3"), 1);
    EXPECT_EQ(count(heard, "playEffect", "ob_fanshu.mp3"), 1);
}

// The counter bump the games share: up to its factor of the resting scale and back, and a change during a
// bump starts it again instead of stacking a second one on the grown label.
using CounterBump = RoundWorld;

// The arguments are the resting scale, the factor and the time of each half. From 0.5 with factor
// 2 the label peaks at 1.0 after 0.1 s, which is 6 updates, and is back after 6 more; the seventh
// is slack for the end of the action.
TEST_F(CounterBump, FromItsRestingScaleAndARepeatRestartsIt) {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* label = engine::Node::create();
    label->setScale(0.5f);
    scene->addChild(label);
    run(scene);

    round_pieces::bump(label, 0.5f, 2.0f, 0.1f);
    step(6);
    EXPECT_NEAR(label->getScale(), 1.0f, 0.02f);
    step(7);
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    EXPECT_EQ(label->numberOfRunningActions(), 0u);

    round_pieces::bump(label, 0.5f, 2.0f, 0.1f);
    // Three updates are about halfway up, so the label is already grown when the second bump
    // comes. Built on that grown scale, the peak would pass 1.0; the checks below want the same
    // peak and the same rest as for a single bump.
    step(3);
    EXPECT_GT(label->getScale(), 0.6f);
    round_pieces::bump(label, 0.5f, 2.0f, 0.1f);
    EXPECT_EQ(label->numberOfRunningActions(), 1u);
    step(6);
    EXPECT_NEAR(label->getScale(), 1.0f, 0.02f);
    step(7);
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    EXPECT_EQ(label->numberOfRunningActions(), 0u);
}

TEST(RoundFrameText, TimesAreCutAfterOneDecimal) {
    // A local subclass that only makes timeResultText() reachable under its own name. It is called
    // without an object, so no game has to be built.
    struct Access : RoundFrame {
        using RoundFrame::timeResultText;
    };
    // Rounding would give 3.6 here and 8.0 for 7.99; cutting gives 3.5 and 7.9, so a shown time
    // never reads longer than the real one.
    EXPECT_EQ(Access::timeResultText(3.56f), "3.5");
    EXPECT_EQ(Access::timeResultText(15.0f), "15.0");
    EXPECT_EQ(Access::timeResultText(7.99f), "7.9");
}

// A count-up game whose rules judge the time the last update left: it steps the clock itself, after them,
// and writes the labels only when it wants the new reading shown.
class RulesBeforeTickGame : public RoundFrame {
  public:
    static RulesBeforeTickGame* create() { return engine::createDefault<RulesBeforeTickGame>(); }
    RulesBeforeTickGame() : RoundFrame(Global::kHairCut) {
        setClockMode(ClockMode::CountUp);
        // Hands the tick over to updateGame(). If the frame stepped the clock as well, it would
        // advance twice in an update.
        setClockStepsInGame(true);
    }
    void initUI() override {
        addBackground("HC_BG.png");
        addTimeLable(false);
        setClock(0, 0);
        addPauseButton();
    }
    // Records the reading before the tick, as one number of sixtieths: 1 s and 5 ticks are 65.
    // stepClock() tells when a new second begins, and the labels keep their old text until
    // writeClockLabels() is called.
    void updateGame(float) override {
        seen.push_back(clock().seconds() * 60 + clock().ticks());
        newSeconds += stepClock() ? 1 : 0;
        if (showClock) writeClockLabels();
    }
    void describeGame(engine::json::Writer& out) const override { out.beginObject().endObject(); }
    std::vector<int> seen;
    int newSeconds = 0;
    bool showClock = false;
};

class ClockStepsInGame : public RoundWorld {};

TEST_F(ClockStepsInGame, TheGameReadsTheClockBeforeItsTickAndShowsItWhenItChooses) {
    playing(Global::kHairCut);
    engine::Scene* s = engine::Scene::create();
    RulesBeforeTickGame* game = RulesBeforeTickGame::create();
    s->addChild(game);
    run(s);
    wait(0.1);
    Event::post("noprop");
    Event::post("start");
    wait(0.5);
    game->menuReadyBtn(nullptr);
    wait(0.5 + 1.6);
    ASSERT_EQ(game->state(), RoundState::Playing);
    // Updates may already have run at the end of the wait, so their readings are dropped and the
    // count starts from the clock as it stands now.
    game->seen.clear();
    int before = game->clock().seconds() * 60 + game->clock().ticks();
    // One more than a full second, so a second boundary is crossed wherever the count began. From
    // 0 the readings are 0 to 60 and the clock ends at 61, which is 1 s and 1 tick.
    step(61);
    // Has to stop the test on a wrong size, since the loop below expects one reading for each
    // update.
    ASSERT_EQ(game->seen.size(), 61u);
    for (std::size_t i = 0; i < game->seen.size(); ++i)
        EXPECT_EQ(game->seen[i], before + int(i)) << "the frame's update left the clock to the game";
    EXPECT_EQ(game->clock().seconds() * 60 + game->clock().ticks(), before + 61);
    EXPECT_EQ(game->newSeconds, 1);
    // The clock itself is past one second by now, so a label reading "01" would mean that the
    // frame had written it unasked.
    EXPECT_EQ(label<engine::CharMapLabel>("01", game), nullptr) << "the labels wait for the game";
    game->showClock = true;
    step();
    // The ticks are formatted from the clock because their value depends on where play began; the
    // seconds are known to be 1.
    EXPECT_NE(label<engine::CharMapLabel>(Lang::format("%02d", game->clock().ticks()), game), nullptr);
    EXPECT_NE(label<engine::CharMapLabel>("01", game), nullptr);
}

}  // namespace
