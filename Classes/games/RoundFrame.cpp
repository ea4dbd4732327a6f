/*
 * Runs one mini-game round from building to result, driven by timers, notifications, button
 * callbacks and the per-frame update. After init a short timer builds the scenery and the props
 * layer; the "start" notification then leads through the ready screen and the ready-go animation
 * to beginGame, which starts the update. Each update moves the score, the reaction timer and the
 * clock before the game's own rules, until setGameOver closes play and a later gameOver rates the
 * result. The steps share state_ and over_, which decide whether a late or repeated start, pause
 * or resume has any effect. What a screen outside the round needs, such as lose lines, rating and
 * next scene, is passed through Global.
 */
#include "games/RoundFrame.h"

#include "Event.h"
#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "LoadLayer.h"
#include "SceneRegistry.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Transition.h"
#include "games/RoundPieces.h"
#include "screens/PauseLayer.h"
#include "screens/PropsWait.h"
#include "screens/ScoreLayer.h"

using namespace engine;
using layout::hudScale;
using layout::scaledSize;
using layout::screenWidth;
using layout::uiScale;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

constexpr float kBuildDelay = 0.02f;
// Seconds between "start" and the ready screen; the state stays Start meanwhile.
constexpr float kStartDelay = 0.5f;

// Ready screen.
constexpr uint8_t kDimmingOpacity = 150;
constexpr float kReadyButtonStart = 0.4f;  // of the UI scale
constexpr float kReadyButtonGrow = 0.3f;
constexpr float kReadyToGoWait = 0.2f;
constexpr float kBannerPulse = 0.2f, kBannerPulseBy = 1.1f;
constexpr float kBannerBelowTop = 1.1f;  // of its height
constexpr float kBannerTextSize = 25;
constexpr Color3 kBannerTextColour{90, 40, 0};

// Ready-go.
constexpr float kGoSoundDelay = 0.8f;
// Two frames of 0.8 s last 1.6 s, as do the two pulses of 0.2 + 0.4 + 0.2 s below. The go sound
// and the hiding of the time-mode decorations also fall at 0.8 s, where the second picture
// appears, so these values have to change together.
constexpr float kGoFrame = 0.8f;
constexpr float kGoPulseUp = 0.2f, kGoPulseDown = 0.4f, kGoPulseRest = 0.2f, kGoPulseScale = 1.2f;
constexpr unsigned kGoPulses = 2;
constexpr float kChainDecorationsShown = 0.8f;

// HUD.
constexpr float kDotAlong = 0.25f;        // of the screen width
constexpr float kDotAfterCaption = 0.7f;  // of the caption's scaled width
constexpr float kDotBelowTop = 0.75f;     // of the dot's height
constexpr float kTicksScale = 0.8f;
constexpr float kScoreCaptionAlong = 0.65f;  // of the screen width
constexpr float kScoreScale = 0.65f;
constexpr float kScoreBelowTop = 0.8f;  // of the glyph height
constexpr int kDigitGlyphs = 10;

// Time-up sign and pop-up.
constexpr float kSignStart = 0.3f, kSignGrow = 1.0f;
constexpr float kPopupScale = 0.6f, kPopupGrow = 0.2f, kPopupRise = 180, kPopupRiseTime = 0.5f;

constexpr float kPageTurnTime = 1.0f, kFadeTime = 1.0f;
// Seconds between two looks at the pause-back flag, used with the pushed pause scene only.
constexpr float kGobackInterval = 0.1f;

Global* g() {
    return Global::toIns();
}

}  // namespace

// The names go out through describeRound. The switch has no default, so a compiler can warn when a
// new state lacks its case; the last return only serves a value outside the enum.
const char* roundStateName(RoundState s) {
    switch (s) {
        case RoundState::Building:
            return "building";
        case RoundState::Props:
            return "props";
        case RoundState::Start:
            return "start";
        case RoundState::Ready:
            return "ready";
        case RoundState::Go:
            return "go";
        case RoundState::Playing:
            return "playing";
        case RoundState::Paused:
            return "paused";
        case RoundState::Ending:
            return "ending";
        case RoundState::Result:
            return "result";
    }
    return "building";
}

RoundFrame::RoundFrame(int scene) : rules_(gameRulesFor(scene)) {
    if (!rules_) {
        // A programmer's slip; the roll call's rules keep the frame working rather than crashing.
        log("RoundFrame: scene %d is not a game", scene);
        rules_ = gameRulesFor(Global::kDianMing);
    }
    // Time mode is read here once for the thresholds, so a later change of mode does not move the
    // pass mark of this round. rules_ must be settled first, as it is dereferenced here.
    thresholds_ = rules_->thresholds(g()->getSGMode());
    observers_.add("prop", [this](Ref* o) { onProp(o); });
    observers_.add("noprop", [this](Ref* o) { onNoProp(o); });
    observers_.add("start", [this](Ref* o) { onStart(o); });
    observers_.add("resume", [this](Ref* o) { onResume(o); });
}

RoundFrame::~RoundFrame() {
    // The game's own destructor logs its "释放" line; the observers leave with observers_.
}

bool RoundFrame::init() {
    if (!ScreenLayer::init()) return false;
    // Building waits for a timer, so the pure virtual initUI is called on the finished game
    // object, after its constructor has made its settings.
    scheduleOnce(
        "initUI", [this](float dt) { buildRound(dt); }, kBuildDelay);
    return true;
}

void RoundFrame::onEnter() {
    ScreenLayer::onEnter();
    // Back from a pushed pause scene: play goes on where it stood.
    if (state_ == RoundState::Paused && pauseRoad_ == PauseRoad::PushedScene) enterState(RoundState::Playing);
}

// Belongs in the game's constructor: buildRound reads the road once to decide whether to poll for
// the way back. Choosing Overlay after PushedScene does not register "resume" again.
void RoundFrame::setPauseRoad(PauseRoad road) {
    pauseRoad_ = road;
    // A pushed pause scene closes by popping: no "resume" comes.
    if (road == PauseRoad::PushedScene) observers_.remove("resume");
}

void RoundFrame::setBanners(std::string left, std::string right) {
    leftBanner_ = std::move(left);
    rightBanner_ = std::move(right);
}

void RoundFrame::buildRound(float) {
    // The game's scenery comes first and the props layer is laid over it. The state turns to Props
    // only at the end, so a "start" that comes earlier is dropped by onStart.
    initUI();
    if (PropsWait* props = PropsWait::create(false)) {
        props->setPosition(0, 0);
        addChild(props, kZPropsLayer);
    }
    if (pauseRoad_ == PauseRoad::PushedScene)
        schedule(
            "checkGoback", [this](float dt) { checkGoback(dt); }, kGobackInterval);
    enterState(RoundState::Props);
}

// --- props and start ------------------------------------------------------------------------------------

void RoundFrame::onProp(Ref*) {
    // Set before the hook, so an override of useProps already sees hasProp() as true; onNoProp
    // keeps the same order.
    prop_ = true;
    useProps();
}

void RoundFrame::onNoProp(Ref*) {
    prop_ = false;
    noProps();
}

void RoundFrame::onStart(Ref*) {
    // The first "start" moves the state on, so a second one finds it changed and cannot schedule
    // the ready screen twice.
    if (state_ != RoundState::Props) return;
    enterState(RoundState::Start);
    startGame();
}

void RoundFrame::useProps() {}
void RoundFrame::noProps() {}

void RoundFrame::startGame() {
    // The lambda calls the virtual ready, so a game's override runs even when startGame is the
    // frame's own.
    scheduleOnce(
        "ready", [this](float) { ready(); }, kStartDelay);
}

// --- ready screen and ready-go --------------------------------------------------------------------------

void RoundFrame::ready() {
    enterState(RoundState::Ready);
    Vec2 centre = g()->getCenterPos();
    float ui = uiScale();

    readyButton_ = SpriteMenuItem::create(Sprite::create("readyBtn.png"), nullptr,
                                          bindCallback(this, &RoundFrame::menuReadyBtn));
    // Grows from 0.4 of the UI scale to the full one; the back easing swings a little past the end
    // and settles.
    readyButton_->setScale(kReadyButtonStart * ui);
    readyButton_->runAction(EaseBackOut::create(ScaleTo::create(kReadyButtonGrow, ui)));
    readyButton_->setPosition(centre);
    Menu* menu = Menu::create({readyButton_});
    menu->setPosition(0, 0);
    addChild(menu, kZHud);

    // One z step below the menu, so the ready button and the banners stay bright above it. The tag
    // is how readyGame finds the layer to remove it.
    addChild(ColorLayer::create(Color4{0, 0, 0, kDimmingOpacity}), kZDimming, kDimmingTag);

    if (g()->getSGMode()) return;
    const std::string* texts[2] = {&leftBanner_, &rightBanner_};
    for (int i = 0; i < 2; ++i) {
        if (texts[i]->empty()) continue;
        Sprite* banner = Sprite::create("teach_gqshow.png");
        banner->setScale(hudScale());
        float height = banner->getContentSize().height * hudScale();
        // The banners stand at a quarter and three quarters of the screen width: i = 0 gives 0.25,
        // i = 1 gives 0.25 + 0.5 = 0.75.
        banner->setPosition(g()->getWinZeroX() + (0.25f + 0.5f * float(i)) * screenWidth(),
                            g()->getWinHeighY() - kBannerBelowTop * height);
        // A relative scale followed by its reverse (times 1.1, then divided by 1.1) ends each
        // pulse at the HUD scale it began with, so the endless repeat does not drift.
        ScaleBy* grow = ScaleBy::create(kBannerPulse, kBannerPulseBy);
        banner->runAction(RepeatForever::create(Sequence::create(grow, grow->reverse())));
        if (TextLabel* text = TextLabel::create(*texts[i], "Thonburi", kBannerTextSize)) {
            text->setColor(kBannerTextColour);
            text->setPosition(at(banner, 0.5f, 0.5f));
            banner->addChild(text);
        }
        addChild(banner, kZHud, i == 0 ? kLeftBannerTag : kRightBannerTag);
    }
}

void RoundFrame::menuReadyBtn(Ref*) {
    // A second tap during the shrink finds the button disabled and is dropped; otherwise readyGame
    // would run twice.
    if (!readyButton_ || !readyButton_->isEnabled()) return;
    g()->playEffect("btnEff.mp3");
    readyButton_->setEnabled(false);
    // A tap may come while the button is still growing. Without this stop, the growing and the
    // shrinking action would both write the scale.
    readyButton_->stopAllActions();
    readyButton_->runAction(Sequence::create(
        EaseBackIn::create(ScaleTo::create(kReadyButtonGrow, kReadyButtonStart * uiScale())), Hide::create(),
        DelayTime::create(kReadyToGoWait), CallFunc::create([this]() { readyGame(); })));
}

void RoundFrame::readyGame() {
    enterState(RoundState::Go);
    removeChildByTag(kDimmingTag);
    // Games and time mode build fewer banners (or none): only those that are there are hidden.
    for (int tag : {kLeftBannerTag, kRightBannerTag})
        if (Node* banner = getChildByTag(tag)) banner->setVisible(false);

    playReadyEff();
    scheduleOnce(
        "playGoEff", [this](float) { playGoEff(); }, kGoSoundDelay);

    bool chain = g()->getSGMode();
    // The number in the picture's name is one more than the stored one: a stored 0 loads
    // "readyGodi1.png".
    std::string first = chain ? Lang::format("readyGodi%d.png", g()->getSGGQNow() + 1) : "reday.png";
    Sprite* go = Sprite::create(first);
    go->setPosition(g()->getCenterPos());
    addChild(go, kZGoSprite);
    if (chain) {
        Sprite* left = Sprite::create("readyGodi.png");
        // Anchored at its right edge and placed on the go sprite's left edge, so it extends
        // outwards; the right piece mirrors this. As children, both pulse with the sprite and
        // leave with it.
        left->setAnchorPoint(Vec2(1, 0.5f));
        left->setPosition(at(go, 0, 0.5f));
        go->addChild(left);
        Sprite* right = Sprite::create("readyGolun.png");
        right->setAnchorPoint(Vec2(0, 0.5f));
        right->setPosition(at(go, 1, 0.5f));
        go->addChild(right);
        for (Node* n : {static_cast<Node*>(left), static_cast<Node*>(right)})
            n->runAction(Sequence::create(DelayTime::create(kChainDecorationsShown), Hide::create()));
    }

    const char* frames[] = {"", "readyGo4.png"};
    // Points into the local string first, which therefore has to stay alive and unchanged while
    // the animation is built.
    frames[0] = first.c_str();
    Animation* animation = animationOf(frames, kGoFrame);
    FiniteTimeAction* pulse =
        Repeat::create(Sequence::create(ScaleTo::create(kGoPulseUp, kGoPulseScale),
                                        ScaleTo::create(kGoPulseDown, 1.0f), DelayTime::create(kGoPulseRest)),
                       kGoPulses);
    // Without an animation the pulse runs alone. It lasts the same 1.6 s, so beginGame still comes
    // at its usual time. The cast gives both branches of the conditional one type.
    FiniteTimeAction* both =
        animation ? static_cast<FiniteTimeAction*>(Spawn::create(Animate::create(animation), pulse)) : pulse;
    // The callback receives the go sprite itself, which beginGame then removes; this is why an
    // override of beginGame has to pass its sender on.
    go->runAction(Sequence::create(both, CallFuncN::create([this](Node* sender) { beginGame(sender); })));
}

void RoundFrame::playReadyEff() {
    g()->playEffect("ready.mp3");
}

void RoundFrame::playGoEff() {
    g()->playEffect("go.mp3");
}

void RoundFrame::beginGame(Node* sender) {
    if (sender) sender->removeFromParent();
    enterState(RoundState::Playing);
    setGameButtonsEnabled(true);
    if (pauseButton_) pauseButton_->setEnabled(true);
    // A game that switched the update off gets no counting from the frame: pending points, the
    // reaction timer and the clock all move in update.
    if (usesUpdate_) scheduleUpdate();
}

// --- play -------------------------------------------------------------------------------------------------

void RoundFrame::update(float dt) {
    // step reports false when a negative point is consumed at score 0, so the pending test also
    // writes the label while points remain. A score of 1 with -3 added goes to 0 in the first
    // update and stays there for the two that use up the rest.
    if (counter_.step() || counter_.pending() != 0) writeScoreLabel();
    reaction_.step();
    // The reaction timer above runs on while the clock is held. The over_ test stops the clock for
    // games that keep their update running after the end.
    if (clockMode_ != ClockMode::None && !clockStepsInGame_ && !over_ && !clockHeld()) {
        bool turned = stepClock();
        writeClockLabels();
        // For a count-up clock a true result only means a new second. A count-down that ran out
        // ends the round, and the return keeps the game's rules from acting in that same update. A
        // clock set to 1 s and 0 ticks reads 00:00 after 60 updates and runs out on the 61st.
        if (turned && clockMode_ == ClockMode::CountDown) {
            timeUp();
            return;
        }
    }
    updateGame(dt);
}

bool RoundFrame::stepClock() {
    switch (clockMode_) {
        case ClockMode::CountDown:
            return clock_.stepDown();
        case ClockMode::CountUp:
            return clock_.stepUp();
        case ClockMode::None:
            break;
    }
    return false;
}

void RoundFrame::updateGame(float) {}

void RoundFrame::timeUp() {
    setGameOver();
    // This takes off the per-frame update only; the one-shot timer set below still fires. Its 2 s
    // leave the sign, which grows for 1 s, another second on screen.
    unscheduleUpdate();
    setGameButtonsEnabled(false);
    g()->playEffect("Timeover.mp3");
    showTimeUpSign();
    scheduleGameOver(2.0f);
}

void RoundFrame::addScore(int points) {
    // The points are only queued here and reach the score one per update, while the pop-up shows
    // the whole amount at once. The pop-up is virtual, so a game can replace it without touching
    // the count.
    counter_.add(points);
    getscroVoid(points);
}

Sprite* RoundFrame::makeScoreSign(int points) {
    // The sign and the amount are separate pictures: -3 takes the minus picture with
    // "getScoNum3.png" attached, and 0 takes the plus. Each amount a game awards needs a picture
    // of its own number.
    Sprite* sign = Sprite::create(points >= 0 ? "getScoNum+.png" : "getScoNum-.png");
    int shown = points < 0 ? -points : points;
    Sprite* number = Sprite::create(Lang::format("getScoNum%d.png", shown));
    number->setAnchorPoint(Vec2(0, 0));
    // Starts at the sign's right edge, in the sign's own unscaled coordinates, so the pair scales
    // and moves as one.
    number->setPosition(sign->getContentSize().width, 0);
    sign->addChild(number);
    return sign;
}

void RoundFrame::getscroVoid(int points) {
    // On the background the pop-up moves with the scenery; a game without one gets it on the
    // layer. The centre is converted below because the parent may be shifted or scaled.
    Node* parent = background_ ? static_cast<Node*>(background_) : this;
    Sprite* sign = makeScoreSign(points);
    // With the anchor at the lower right corner, the sign lies left of the centre and its number
    // right of it.
    sign->setAnchorPoint(Vec2(1, 0));
    sign->setPosition(parent->convertToNodeSpace(g()->getCenterPos()));
    sign->setScale(kPopupScale);
    parent->addChild(sign, kZPopup);
    sign->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(kPopupGrow, 1.0f)),
        MoveBy::create(kPopupRiseTime, Vec2(0, kPopupRise * g()->getimageScale())), RemoveSelf::create()));
}

void RoundFrame::setClock(int seconds, int ticks) {
    clock_.set(seconds, ticks);
    writeClockLabels();
}

void RoundFrame::writeClockLabels() {
    // At least two digits: 5 reads "05" and 125 reads "125". The null tests let a game set its
    // clock before the HUD is built, or have no HUD.
    if (secondsLabel_) secondsLabel_->setString(Lang::format("%02d", clock_.seconds()));
    if (ticksLabel_) ticksLabel_->setString(Lang::format("%02d", clock_.ticks()));
}

void RoundFrame::writeScoreLabel() {
    if (scoreLabel_) scoreLabel_->setString(Lang::format("%d", counter_.score()));
}

Sprite* RoundFrame::showTimeUpSign() {
    Sprite* sign = Sprite::create("readyGoOver.png");
    sign->setPosition(g()->getCenterPos());
    sign->setScale(kSignStart);
    // Stays hidden until the sequence runs its Show, then grows from 0.3 to full size.
    sign->setVisible(false);
    addChild(sign, kZTimeUpSign);
    sign->runAction(Sequence::create(Show::create(), EaseBackOut::create(ScaleTo::create(kSignGrow, 1.0f))));
    return sign;
}

void RoundFrame::setGameOver() {
    over_ = true;
    enterState(RoundState::Ending);
    // Even when the button stays enabled, the frame's menuPause refuses once over_ is set.
    if (pauseButton_ && !pauseKeptAtEnd_) pauseButton_->setEnabled(false);
}

void RoundFrame::scheduleGameOver(float delay) {
    scheduleOnce(
        "gameOver", [this](float) { gameOver(); }, delay);
}

void RoundFrame::setLoseLines(const std::string& first, const std::string& second) {
    g()->setLoseL1(first);
    g()->setLoseL2(second);
    // Tells gameOver to keep these lines; without the flag it would write the score lines over
    // them.
    loseLinesSet_ = true;
}

// --- pause ------------------------------------------------------------------------------------------------

void RoundFrame::menuPause(Ref*) {
    if (over_ || state_ != RoundState::Playing) return;
    g()->playEffect("btnEff.mp3");
    // Set before the roads part: onEnter after a pushed scene and resumeGame after an overlay both
    // act only on the state Paused.
    enterState(RoundState::Paused);
    if (pauseRoad_ == PauseRoad::PushedScene) {
        pushPauseScene();
        return;
    }
    // The states must be noted before the buttons are switched off below, or each would be
    // recorded as disabled and stay so after the resume. The list runs parallel to gameButtons_.
    enabledBeforePause_.clear();
    for (const RefPtr<MenuItem>& item : gameButtons_) enabledBeforePause_.push_back(item->isEnabled());
    pauseButtonBeforePause_ = pauseButton_ && pauseButton_->isEnabled();
    setGameButtonsEnabled(false);
    if (pauseButton_) pauseButton_->setEnabled(false);
    unscheduleUpdate();
    if (PauseLayer* pause = PauseLayer::create()) {
        pause->setPosition(0, 0);
        addChild(pause, kZPauseLayer);
    }
}

void RoundFrame::pushPauseScene() {
    Size design = Director::get().getDesignSize();
    Scene* pauseScene = Scene::create();
    // The picture lies on a screen layer of its own: the device keys act as on every screen while the
    // game is covered (the pause panel leaves them to the screen below).
    ScreenLayer* screen = createDefault<ScreenLayer>();
    pauseScene->addChild(screen);
    // The picture has to be taken before pushScene, while the game is still the running scene;
    // afterwards the pause scene would be drawn instead.
    if (RenderTexture* snapshot = RenderTexture::create(int(design.width), int(design.height))) {
        snapshot->begin();
        if (Scene* running = Director::get().getRunningScene()) snapshot->visitNode(running);
        snapshot->end();
        // Centred on the window's centre, so the picture lies exactly over the scene it shows.
        snapshot->setAnchorPoint(Vec2(0.5f, 0.5f));
        snapshot->setPosition(g()->getCenterPos());
        screen->addChild(snapshot);
    }
    // The panel's z of 1 puts it above the screen that carries the picture.
    if (PauseLayer* pause = PauseLayer::create()) pauseScene->addChild(pause, 1, 1);
    Director::get().pushScene(pauseScene);
}

void RoundFrame::onResume(Ref*) {
    resumeGame();
}

void RoundFrame::resumeGame() {
    // A stray "resume" after the end, or without a pause, must not bring back buttons or the clock.
    if (over_ || state_ != RoundState::Paused) return;
    // Buttons return to their own earlier state, so one the game had switched off stays off. A
    // button added during the pause has no record and is enabled: with three recorded and four
    // present, the fourth goes on.
    for (std::size_t i = 0; i < gameButtons_.size(); ++i)
        gameButtons_[i]->setEnabled(i < enabledBeforePause_.size() ? enabledBeforePause_[i] : true);
    if (pauseButton_) pauseButton_->setEnabled(pauseButtonBeforePause_);
    enterState(RoundState::Playing);
    // Mirrors the unscheduling in menuPause, except where the game holds its update and will start
    // it again itself.
    if (usesUpdate_ && !updateHeld()) scheduleUpdate();
}

void RoundFrame::checkGoback(float) {
    if (!g()->getPauseBack()) return;
    // The flag lives in Global and outlasts this scene, so it is cleared before leaving; otherwise
    // the next game that polls it would leave at once.
    g()->setPauseBack(false);
    // Only the flag is set, not the state Ending, so leaveFromPause already sees the round as over
    // while no end step is scheduled.
    over_ = true;
    leaveFromPause();
    // Nothing of the abandoned round may run on: its timers go with it.
    unscheduleAllTimers();
    unscheduleUpdate();
    g()->playEffect("btnEff.mp3");
    leaveToMenus();
}

void RoundFrame::leaveFromPause() {}

// --- the end ----------------------------------------------------------------------------------------------

std::string RoundFrame::resultText() const {
    return Lang::format("%d", counter_.score());
}

std::string RoundFrame::timeResultText(float seconds) {
    // "%f" writes six decimals, and the cut keeps one digit after the point: 12.75 becomes
    // "12.750000" and then "12.7". A text without a point is returned whole.
    std::string text = Lang::format("%f", double(seconds));
    std::size_t dot = text.find('.');
    return dot == std::string::npos ? text : text.substr(0, dot + 2);
}

void RoundFrame::gameOver() {
    // The virtual resultValue is judged, not the score itself, so a time game can be won on its
    // time. The default lose lines are written only after a loss, and only if the game set none.
    if (isWinningResult(*rules_, thresholds_, resultValue())) {
        gameOverWin();
        return;
    }
    if (!loseLinesSet_)
        setLoseLines(Lang::format("你获得了:%d分", counter_.score()),
                     Lang::format("闯关要求:>%d分", int(thresholds_.pass)));
    gameOverLose();
}

void RoundFrame::gameOverWin() {
    // The text, flowers and beaten share are stored in Global before the result layer is created,
    // so they are in place when it is built.
    Rating r = rateWin(*rules_, thresholds_, resultValue());
    g()->setGameScro(resultText());
    g()->setGameHua(r.flowers);
    g()->setChiPenc(r.beaten);
    if (ScoreLayer* result = ScoreLayer::create(true)) {
        result->setPosition(0, 0);
        addChild(result, kZResultLayer);
    }
    enterState(RoundState::Result);
}

void RoundFrame::gameOverLose() {
    if (ScoreLayer* result = ScoreLayer::create(false)) {
        result->setPosition(0, 0);
        addChild(result, kZResultLayer);
    }
    enterState(RoundState::Result);
}

void RoundFrame::leaveToMenus() {
    Global* gl = g();
    // The destination is stored before LoadLayer::scene() builds the loading screen that leads
    // there.
    gl->setNextScene(gl->getSGMode() ? Global::kTitlePage : Global::kChoiceGame);
    gl->playEffect("ob_fanshu.mp3");
    Director::get().replaceScene(TransitionPageTurn::create(kPageTurnTime, LoadLayer::scene(), true));
}

void RoundFrame::replayCurrentGame() {
    Global* gl = g();
    // Set before the new scene is created, so the game can already see it while it is constructed.
    // If no scene comes back for the number, the present one stays.
    gl->setRestart(true);
    Scene* next = SceneRegistry::create(gl->getGuanQia());
    if (!next) return;
    Director::get().replaceScene(TransitionFade::create(kFadeTime, next));
}

// --- teach gate ------------------------------------------------------------------------------------------

bool RoundFrame::readTeach() {
    // The rules table holds a pointer to the Global method that answers for this game. The
    // brackets are needed, since a call binds tighter than ->*.
    teach_ = (g()->*(rules_->teachDue))();
    return teach_;
}

void RoundFrame::saveTeach() {
    (g()->*(rules_->saveTeach))();
}

// --- building ---------------------------------------------------------------------------------------------

Sprite* RoundFrame::addBackground(const char* picture) {
    background_ = Sprite::create(picture);
    background_->setPosition(g()->getCenterPos());
    addChild(background_, kZBackground);
    return background_;
}

void RoundFrame::addTimeLable(bool withScore) {
    Global* gl = g();
    float hud = hudScale();
    Sprite* caption = Sprite::create("timeText.png");
    caption->setAnchorPoint(Vec2(0, 1));
    caption->setScale(hud);
    caption->setPosition(gl->getWinZeroX(), gl->getWinHeighY());
    addChild(caption, kZHud);

    Sprite* dot = Sprite::create("timeDot.png");
    dot->setScale(hud);
    // The dot follows the caption's scaled width: on a screen 800 wide with a caption of 100 it
    // stands 0.25 * 800 + 0.7 * 100 = 270 from the left edge.
    dot->setPosition(
        gl->getWinZeroX() + kDotAlong * screenWidth() + kDotAfterCaption * scaledSize(caption).width,
        gl->getWinHeighY() - kDotBelowTop * dot->getContentSize().height * hud);
    addChild(dot, kZHud, kTimeDotTag);

    // The seconds end at the dot's left edge and the ticks start at its right, so longer numbers
    // grow outwards. Both are children of the dot and take its HUD scale. The seconds show a clock
    // set earlier; the ticks read 00 until the labels are next written.
    secondsLabel_ = CharMapLabel::create(Lang::format("%02d", clock_.seconds()), "timeNum.png", kDigitGlyphs);
    secondsLabel_->setAnchorPoint(Vec2(1, 1));
    secondsLabel_->setPosition(0, dot->getContentSize().height);
    dot->addChild(secondsLabel_);
    ticksLabel_ = CharMapLabel::create("00", "timeNum.png", kDigitGlyphs);
    ticksLabel_->setAnchorPoint(Vec2(0, 1));
    ticksLabel_->setScale(kTicksScale);
    ticksLabel_->setPosition(dot->getContentSize().width, dot->getContentSize().height);
    dot->addChild(ticksLabel_);

    if (!withScore) return;
    Sprite* scoreCaption = Sprite::create("scroText.png");
    scoreCaption->setAnchorPoint(Vec2(1, 1));
    scoreCaption->setScale(hud);
    // The caption ends at this x and the score starts there, so the score grows to the right
    // without moving either.
    float x = gl->getWinZeroX() + kScoreCaptionAlong * screenWidth();
    scoreCaption->setPosition(x, gl->getWinHeighY());
    addChild(scoreCaption, kZHud);

    scoreLabel_ = CharMapLabel::create("0", "scroNum.png", kDigitGlyphs);
    scoreLabel_->setAnchorPoint(Vec2(0, 0.5f));
    scoreLabel_->setScale(kScoreScale * hud);
    scoreLabel_->setPosition(x, gl->getWinHeighY() - kScoreBelowTop * float(scoreLabel_->getGlyphHeight()) *
                                                         gl->getimageScale() * kScoreScale);
    addChild(scoreLabel_, kZHud);
}

SpriteMenuItem* RoundFrame::addPauseButton(Node* parent) {
    Global* gl = g();
    float ui = uiScale();
    pauseButton_ = pressableItem("zt_btnpause.png", bindCallback(this, &RoundFrame::menuPause));
    pauseButton_->setScale(ui);
    pauseButton_->setRotation(180);
    // Off until beginGame, so the round cannot be paused from the ready screen.
    pauseButton_->setEnabled(false);
    // Measured after setScale, because the place below puts the button half its scaled size in
    // from the top right corner.
    Size size = scaledSize(pauseButton_);
    Vec2 place(gl->getWinWidthX() - 0.5f * size.width, gl->getWinHeighY() - 0.5f * size.height);
    Node* host = parent ? parent : this;
    // The place is in screen coordinates; another host, such as a moved background, needs it in
    // its own. The menu sits at 0,0, so it adds no offset.
    pauseButton_->setPosition(host == this ? place : host->convertToNodeSpace(place));
    Menu* menu = Menu::create({pauseButton_});
    menu->setPosition(0, 0);
    host->addChild(menu, kZPauseMenu);
    return pauseButton_;
}

void RoundFrame::addGameButton(MenuItem* item) {
    if (!item) return;
    // Off until beginGame enables the whole list. The list keeps a counted reference, so an item
    // taken out of its menu can still be switched.
    item->setEnabled(false);
    gameButtons_.emplace_back(item);
}

void RoundFrame::setGameButtonsEnabled(bool on) {
    for (const RefPtr<MenuItem>& item : gameButtons_) item->setEnabled(on);
}

// --- layout and the runner ----------------------------------------------------------------------------

bool RoundFrame::describeRound(json::Writer& out) const {
    // Reads the frame's fields and no nodes, so it also works before the scenery is built. A
    // stopped reaction timer is written as -1; 45 counted updates give 0.75.
    out.beginObject();
    out.key("game").value(rules_->className);
    out.key("state").value(roundStateName(state_));
    out.key("score").value(counter_.score());
    out.key("pending").value(counter_.pending());
    out.key("seconds").value(clock_.seconds());
    out.key("ticks").value(clock_.ticks());
    out.key("reaction").value(double(reaction_.seconds()));
    out.key("over").value(over_);
    out.key("prop").value(prop_);
    out.key("teach").value(teach_);
    out.endObject();
    return true;
}
