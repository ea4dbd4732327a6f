/*
 * Runs the bubble round. initUI builds the scene, beginGame starts the tutorial or the blowing
 * loop, and each burst of LinDanDaChuiPaoPao adds bubbles that fly sends along two curves to
 * removePao. A touch goes through touchPaoPao to pop, which scores, feeds the combo or sets off a
 * bomb. bubbles_ holds the free bubbles and captured_ those inside the super bubble; burstsDone_
 * drives the difficulty. Play ends through stopBlowing, after a bomb or the last miss, and from
 * then on touches and escaping bubbles no longer count.
 */
#include "games/ChuiPaoPao.h"

#include <algorithm>
#include <cmath>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "games/RoundPieces.h"
#include "games/WarnLines.h"

using namespace engine;
using layout::hudScale;
using layout::scaledSize;
using round_pieces::animationOf;
using round_pieces::at;
using round_pieces::bump;

namespace {

// Places on the background, as fractions of its size.
constexpr float kBlowX = 0.6f, kBlowY = 0.27f;  // LinDanDa's mouth
constexpr float kComboY = 0.6f;
constexpr float kComboParkedWidths = 2;  // left of the visible edge

// Difficulty by bursts done c, in hundredths of a second: start - fall x c, but never below the floor.
constexpr int kFrameStart = 15, kFrameFall = 1, kFrameFloor = 3;       // LinDanDa's frame time d
constexpr int kBlowStart = 50, kBlowFall = 2, kBlowFloor = 15;         // a bubble every i
constexpr int kFlightStart = 150, kFlightFall = 6, kFlightFloor = 60;  // the rise t
constexpr int kBombBase = 5, kBombFactor = 2, kBombMost = 30;          // bomb chance 2 (c + 5) %, at most 30
constexpr int kHeartChance = 15;                                       // % after the bombs
constexpr uint32_t kMostBursts = 3;                                    // 1..3 bursts a breath
constexpr float kBurstTime = 3.0f;
// Multiples of the frame time, so the rests shrink with the difficulty: at 0.15 s a frame, 2.25 s
// between two bursts and 0.3 s after the last.
constexpr int kBurstRest = 15, kLastBurstRest = 2;  // frame times after a burst
constexpr unsigned kBreathOutPuffs = 4;

// Flight.
constexpr float kBornScale = 0.1f;
constexpr float kTargetX = 0.5f, kTargetSpreadX = 0.35f, kTargetY = 0.6f, kTargetSpreadY = 0.15f;
constexpr float kRiseSwing = -0.2f, kRiseLead = -0.1f;  // of W
constexpr float kDriftSwing = 0.2f, kDriftRise = 0.4f, kDriftLead = -0.3f, kDriftSettle = -0.5f;
constexpr float kDriftPace = 1.5f, kDriftSpan = 0.6f;  // 1.5 t for every 0.6 H of height
// Where the top of the screen lies below the bubbles' targets (a very wide window) the drift would get
// no time or less: it keeps a short one.
constexpr float kDriftLeast = 0.1f;
constexpr float kWobbleStep = 0.1f, kWobbleNarrow = 0.9f, kWobbleWide = 1.1f;

// Points and misses.
constexpr int kPopPoints = 1, kHeartPoints = 2, kEscapePenalty = -3;
constexpr int kRainEvery = 20;
// Whole tenths of a second keep the pulse count in showCombo an exact integer division.
constexpr int kRainTenths = 30, kRainTenthsPerStep = 3, kPulseTenths = 6;  // T = 3.0 + 0.3 (combo / 20) s
constexpr float kComboBump = 1.4f, kComboBumpTime = 0.05f;
constexpr float kPanelSlide = 0.5f, kPanelStay = 1.0f, kPanelPulse = 0.3f, kPanelPulseBy = 1.2f;
constexpr float kWarnShown = 0.3f;
constexpr float kMissStart = 0.4f, kMissGrow = 0.3f, kMissStay = 0.7f;
constexpr float kBombEnd = 0.5f, kMissEnd = 1.2f, kDecideDelay = 2.0f;

// HUD.
constexpr float kScoreScale = 0.7f, kScoreBump = 0.8f, kScoreBumpTime = 0.05f;
constexpr float kScoreBelowTop = 0.8f * 0.65f;  // of the glyph height
constexpr float kScoreStep = 0.05f;
constexpr int kDigitGlyphs = 10;
constexpr float kMissAnchorX = 0.6f;

// A tap on the super bubble nudges it.
constexpr float kNudgeScale = 1.03f, kNudgeTime = 0.1f;

// Score pop-up.
constexpr float kPopupStart = 0.1f, kPopupGrow = 0.4f, kPopupStay = 0.1f;

// Tutorial.
constexpr float kTeachFrame = 0.15f, kTeachRise = 1.5f;
constexpr float kFirstVisitAfterTeach = 15.0f;
constexpr Vec2 kHandFrom{-100, -80}, kHandTo{100, 140}, kTrailFromHand{20, -20}, kTrailBy{200, 220};
constexpr float kHandSwipe = 1.0f, kHandRest = 0.5f;

constexpr int kZCharacter = 2, kZBubble = 3, kZPopParticles = 4, kZBombSmoke = 4, kZBombFlash = 5,
              kZTrail = 6, kZCombo = 7, kZMiss = 7, kZPopup = 7, kZTeachTrail = 3, kZTeachHand = 4;

constexpr const char* kBreathIn[] = {"cpp_lindanda6.png", "cpp_lindanda5.png", "cpp_lindanda4.png",
                                     "cpp_lindanda3.png", "cpp_lindanda2.png", "cpp_lindanda1.png"};
constexpr const char* kBreathOut[] = {"cpp_lindanda2.png", "cpp_lindanda3.png", "cpp_lindanda4.png"};
constexpr const char* kPuff[] = {"cpp_lindanda5.png", "cpp_lindanda6.png"};

Global* g() {
    return Global::toIns();
}

float image() {
    return Global::toIns()->getimageScale();
}

// start - fall x c hundredths, not below the floor.
float byBursts(int start, int fall, int floor, int c) {
    // For the blow interval, c = 10 gives max(50 - 20, 15) = 30, so 0.3 s; from c = 18 on, 50 - 36
    // = 14 falls below the floor and the interval stays at 0.15 s.
    return float(std::max(start - fall * c, floor)) / 100.0f;
}

// True for plain bubbles and bombs too, so callers that mean a wrapped heart must check the tag as
// well. A heart has no flag of its own: the visibility of its wrap child is the state, and pop
// changes it by hiding that child.
bool wearsBubble(const Node* bubble) {
    if (bubble->getTag() != ChuiPaoPao::kHeart) return true;
    const Node* picture = bubble->getChildByTag(ChuiPaoPao::kBubbleTag);
    return picture && picture->isVisible();
}

double hundredth(float v) {
    return std::round(double(v) * 100) / 100;
}

// The breath out: three frames, then the two last ones four times.
Animation* breathOut(float frame) {
    std::vector<const char*> names;
    // 3 frames and 4 x 2 puffs make 11 names, or 1.65 s at 0.15 s a frame.
    names.reserve(std::size(kBreathOut) + kBreathOutPuffs * std::size(kPuff));
    for (const char* name : kBreathOut) names.push_back(name);
    for (unsigned i = 0; i < kBreathOutPuffs; ++i)
        for (const char* name : kPuff) names.push_back(name);
    return animationOf(std::span<const char* const>(names), frame);
}

// Leaves out a null action, which animate returns when there is no animation, so the sequence is
// built from the remaining steps.
void append(std::vector<FiniteTimeAction*>& steps, FiniteTimeAction* action) {
    if (action) steps.push_back(action);
}

FiniteTimeAction* animate(Animation* animation) {
    return animation ? Animate::create(animation) : nullptr;
}

}  // namespace

float ChuiPaoPao::frameTime(int c) {
    return byBursts(kFrameStart, kFrameFall, kFrameFloor, c);
}

float ChuiPaoPao::blowInterval(int c) {
    return byBursts(kBlowStart, kBlowFall, kBlowFloor, c);
}

float ChuiPaoPao::flightTime(int c) {
    return byBursts(kFlightStart, kFlightFall, kFlightFloor, c);
}

int ChuiPaoPao::bombChance(int c) {
    // 10 % before the first burst is done, 2 % more with each burst, and the full 30 % from c = 10
    // on.
    return std::min(kBombFactor * (c + kBombBase), kBombMost);
}

int ChuiPaoPao::kindFor(int r, int c, bool heartRain) {
    if (heartRain) return kHeart;
    int bombs = bombChance(c);
    // With r from 0 to 99 and c = 0, 0 to 9 is a bomb, 10 to 24 a heart and the rest plain. At c =
    // 10 the bombs reach 29 and the hearts 30 to 44, which leaves 55 % plain.
    return r < bombs ? kBomb : (r < bombs + kHeartChance ? kHeart : kPlain);
}

Scene* ChuiPaoPao::scene() {
    return sceneHolding(create());
}

ChuiPaoPao* ChuiPaoPao::create() {
    return createDefault<ChuiPaoPao>();
}

ChuiPaoPao::ChuiPaoPao() : RoundFrame(Global::kChuiPaoPao) {
    setClockMode(ClockMode::None);
    setUsesUpdate(false);
    setPauseRoad(PauseRoad::PushedScene);
    setBanners("达到180分就过关啦", "");
}

ChuiPaoPao::~ChuiPaoPao() {
    log("释放============");
}

bool ChuiPaoPao::init() {
    if (!RoundFrame::init()) return false;
    // The game takes touches itself, one at a time, behind every menu and without swallowing them.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// --- building -----------------------------------------------------------------------------------------

void ChuiPaoPao::initUI() {
    Sprite* bg = addBackground("cpp_bg.png");
    // Set before anything else is built: onBackground multiplies by these two, and blowPoint_ and
    // the combo panel's parking place depend on it.
    W_ = bg->getContentSize().width;
    H_ = bg->getContentSize().height;
    blowPoint_ = onBackground(kBlowX, kBlowY);
    addMaoYan();
    addMaoMi();
    addCaoCong();
    addShanPao();
    addHaoMeiMei();
    addLinDanDa();
    addPauseMenu();
    addCombo();
    addSceoNumLable();
    addMiss();
    addMoveParticle();
}

void ChuiPaoPao::addPauseMenu() {
    SpriteMenuItem* pause = addPauseButton();
    // This game keeps its pause button upright in the bottom-left corner.
    pause->setRotation(0);
    Size size = scaledSize(pause);
    pause->setPosition(layout::left() + 0.5f * size.width, layout::bottom() + 0.5f * size.height);
}

void ChuiPaoPao::addCombo() {
    comboPanel_ = Sprite::create("combo.png");
    comboPanel_->setAnchorPoint(Vec2(0, 0.5f));
    comboPanel_->setScale(image());
    // The panel hangs on this layer and not on the background, so its height is converted to
    // screen coordinates. Its anchor is the left edge: a panel 100 wide parks from 200 to 100
    // units left of the visible edge, which leaves room for the number at its right end.
    comboParking_ = Vec2(layout::left() - kComboParkedWidths * scaledSize(comboPanel_).width,
                         onScreen(onBackground(0, kComboY)).y);
    comboPanel_->setPosition(comboParking_);
    comboPanel_->setVisible(false);
    comboLabel_ = CharMapLabel::create("0", "comboNum.png", kDigitGlyphs);
    comboLabel_->setAnchorPoint(Vec2(0, 0.5f));
    comboLabel_->setPosition(at(comboPanel_, 1, 0.5f));
    comboPanel_->addChild(comboLabel_);
    addChild(comboPanel_, kZCombo);
    addWarnEffect();
}

void ChuiPaoPao::addWarnEffect() {
    warn_lines::addTo(background());
}

void ChuiPaoPao::addSceoNumLable() {
    Sprite* caption = Sprite::create("scroText.png");
    caption->setAnchorPoint(Vec2(0, 1));
    caption->setScale(hudScale());
    caption->setPosition(layout::left(), layout::top());
    addChild(caption, kZHud);

    scoreLabel_ = CharMapLabel::create("0", "scroNum.png", kDigitGlyphs);
    scoreLabel_->setAnchorPoint(Vec2(0, 0.5f));
    scoreLabel_->setScale(kScoreScale * hudScale());
    scoreLabel_->setPosition(caption->getPositionX() + scaledSize(caption).width,
                             layout::top() - kScoreBelowTop * float(scoreLabel_->getGlyphHeight()) * image());
    addChild(scoreLabel_, kZHud);
    // The label follows the score on a timer of its own, so code that changes the score never has
    // to touch the label.
    schedule(
        "resetsceoNumLable", [this](float) { resetsceoNumLable(); }, kScoreStep);
}

void ChuiPaoPao::addMiss() {
    missPanel_ = Sprite::create("miss.png");
    missPanel_->setAnchorPoint(Vec2(kMissAnchorX, 0.5f));
    missPanel_->setScale(image());
    missPanel_->setPosition(layout::centre());
    missPanel_->setVisible(false);
    missLabel_ = CharMapLabel::create("0", "missNum.png", kDigitGlyphs);
    missLabel_->setAnchorPoint(Vec2(0, 0.5f));
    missLabel_->setPosition(at(missPanel_, 1, 0.5f));
    missPanel_->addChild(missLabel_);
    addChild(missPanel_, kZMiss);
}

void ChuiPaoPao::addMoveParticle() {
    trail_ = ParticleSystem::create("touchMove.plist");
    // Free particles stay where they were emitted, so moving the emitter draws a trail behind the
    // finger.
    trail_->setPositionType(ParticlePositionType::Free);
    // Silent until startTrail switches it on at the first move of a touch.
    trail_->stop();
    addChild(trail_, kZTrail);
}

// --- touch --------------------------------------------------------------------------------------------

bool ChuiPaoPao::ccTouchBegan(Touch* touch, TouchEvent*) {
    // Nothing is in play before the go sign has gone or once the game is stopped, and the tutorial waits
    // until its bubble has arrived.
    if (state() != RoundState::Playing || isGameOver()) return false;
    if (isTeaching() && !teachTouch_) return false;
    Vec2 point = touch->getLocation();
    // The box is compared in the background's coordinates, so the touch point is converted first.
    // The whole rectangle counts, corners included.
    if (hasProp() && isSuperBubbleVisible() && superBubble_->boundingBox().contains(backgroundPoint(point))) {
        // Each tap in the box counts, whether or not it also hits a captured bubble. The tap that
        // reaches kBurstTaps only bursts the super bubble and pops nothing itself.
        if (++superTaps_ >= kBurstTaps) {
            propBoom();
            return true;
        }
        touchPaoPao(point, true);
        superBubble_->runAction(
            Sequence::create(ScaleTo::create(kNudgeTime, kNudgeScale), ScaleTo::create(kNudgeTime, 1.0f)));
        return true;
    }
    touchPaoPao(point, false);
    return true;
}

void ChuiPaoPao::ccTouchMoved(Touch* touch, TouchEvent*) {
    if (isGameOver()) return;
    Vec2 point = touch->getLocation();
    startTrail(point);
    // A finger sliding over the super bubble pops the bubbles inside it but adds nothing to
    // superTaps_; only new taps do.
    bool inSuperBubble =
        hasProp() && isSuperBubbleVisible() && superBubble_->boundingBox().contains(backgroundPoint(point));
    // One bubble at most goes with each move event, so a swipe clears a row event by event.
    touchPaoPao(point, inSuperBubble);
}

void ChuiPaoPao::ccTouchEnded(Touch*, TouchEvent*) {
    trail_->stop();
}

void ChuiPaoPao::ccTouchCancelled(Touch*, TouchEvent*) {
    trail_->stop();
}

void ChuiPaoPao::touchRegistrationEnded() {
    if (trail_) trail_->stop();
}

void ChuiPaoPao::startTrail(Vec2 point) {
    if (!trail_->isActive()) trail_->start();
    trail_->setPosition(convertToNodeSpace(point));
}

// --- props and the start of play ----------------------------------------------------------------------

void ChuiPaoPao::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    // Only one of the two may drive linDanDa_ at a time. After the tutorial, teachLinDanDa2 starts
    // the blowing loop itself.
    if (readTeach())
        teachLinDanDa();
    else
        LinDanDaChuiPaoPao(linDanDa_);
    cShanPaoTanTou();
}

// --- blowing ------------------------------------------------------------------------------------------

void ChuiPaoPao::LinDanDaChuiPaoPao(Node*) {
    // The loop calls itself at the end of each breath, so this check is where it stops once the
    // game is over.
    if (isGameOver()) {
        linDanDa_->stopAllActions();
        return;
    }
    // The frame time is fixed for the whole breath, while the blow interval and the flight time
    // are read again at each burst and each bubble and so get shorter within it.
    float d = frameTime(burstsDone_);
    uint32_t bursts = random32() % kMostBursts + 1;
    std::vector<FiniteTimeAction*> steps;
    append(steps, animate(animationOf(kBreathIn, d)));
    for (uint32_t i = 0; i < bursts; ++i) {
        steps.push_back(CallFunc::create([this]() { beginchuipaopao(); }));
        steps.push_back(DelayTime::create(kBurstTime));
        steps.push_back(CallFunc::create([this]() { stopchuipaopao(); }));
        // The last burst gets the short rest, because the breath out follows it directly.
        steps.push_back(DelayTime::create(float(i + 1 == bursts ? kLastBurstRest : kBurstRest) * d));
    }
    append(steps, animate(breathOut(d)));
    // Starting the next breath from the end of this one builds a new sequence, with a new number
    // of bursts and the difficulty reached by then.
    steps.push_back(CallFuncN::create([this](Node* n) { LinDanDaChuiPaoPao(n); }));
    linDanDa_->runAction(Sequence::create(steps));
}

void ChuiPaoPao::beginchuipaopao() {
    blowing_ = true;
    float interval = blowInterval(burstsDone_);
    // The timer first fires after a full interval, so the first bubble is added by hand. Before
    // any burst is done, one follows every 0.5 s during the 3 s of the burst.
    addPaoPao();
    schedule(
        "addPaoPao", [this](float) { addPaoPao(); }, interval);
}

// Runs at the end of a burst and also when a bomb, the last miss or leaving from the pause cuts
// one short; a burst cut short counts as done too. A second call changes nothing, because blowing_
// is already false.
void ChuiPaoPao::stopchuipaopao() {
    unschedule("addPaoPao");
    // Only a burst that was under way counts as done (a bomb between two bursts ends none).
    if (!blowing_) return;
    blowing_ = false;
    ++burstsDone_;
}

Sprite* ChuiPaoPao::makeBubble(int kind) {
    Sprite* bubble = nullptr;
    switch (kind) {
        case kBomb:
            bubble = Sprite::create("cpp_paozd.png");
            break;
        case kHeart: {
            bubble = Sprite::create("cpp_aixin.png");
            Sprite* wrap = Sprite::create("cpp_aixinpp.png");
            wrap->setPosition(at(bubble, 0.5f, 0.5f));
            // The tag is how wearsBubble and pop find the wrap again.
            bubble->addChild(wrap, 0, kBubbleTag);
            break;
        }
        default:
            bubble = Sprite::create("cpp_paopt.png");
            // Any other kind becomes plain here, so the tag that pop and removePao read is one of
            // the three known ones.
            kind = kPlain;
            break;
    }
    bubble->setTag(kind);
    bubble->setPosition(blowPoint_);
    bubble->setScale(kBornScale);
    background()->addChild(bubble, kZBubble);
    // New bubbles go to the end of the list, and touchPaoPao relies on that when it searches from
    // the back.
    bubbles_.push_back(Bubble{bubble, ++serial_});
    return bubble;
}

void ChuiPaoPao::addPaoPao() {
    if (isGameOver()) return;
    // A whole percentage from 0 to 99, the range kindFor divides up.
    int r = int(random32() % 100);
    fly(makeBubble(kindFor(r, burstsDone_, heartRain_)));
}

void ChuiPaoPao::fly(Sprite* bubble) {
    float t = flightTime(burstsDone_);
    // With random01 between 0 and 1, u and v lie between -1 and 1, and the target between 0.15 W_
    // and 0.85 W_ across and between 0.45 H_ and 0.75 H_ up.
    float u = 2 * random01() - 1, v = 2 * random01() - 1;
    Vec2 p(W_ * (kTargetX + kTargetSpreadX * u), H_ * (kTargetY + kTargetSpreadY * v));
    // Both control points pull to the left: the first lies 0.2 W_ beside the starting point, the
    // second 0.1 W_ beside the target at half the climb.
    BezierConfig rise{blowPoint_ + Vec2(kRiseSwing * W_, 0),
                      p + Vec2(kRiseLead * W_, -(p.y - blowPoint_.y) / 2), p};

    // Out over the top of the visible area, in the background's own coordinates.
    float top = backgroundPoint(Vec2(0, layout::top())).y;
    // Half a picture height above the edge, so a bubble at full scale has just left the visible
    // area when removePao takes it away.
    Vec2 q(p.x, top + 0.5f * bubble->getContentSize().height);
    float climb = q.y - p.y;
    BezierConfig drift{p + Vec2(kDriftSwing * W_, kDriftRise * climb),
                       q + Vec2(kDriftLead * W_, kDriftSettle * climb), q};
    // Scaling the time with the climb keeps the average climbing speed the same for low and high
    // targets. With t = 1.5 and H_ = 1000, a climb of 600 takes 2.25 s and one of 300 takes 1.125
    // s; a negative climb would give a negative time and gets 0.1 s.
    float driftTime = std::max(kDriftPace * t * climb / (kDriftSpan * H_), kDriftLeast);
    // The squash takes 0.3 s at the start of the drift and ends at scale 1, so the rest of the way
    // is flown at normal size.
    FiniteTimeAction* wobble =
        Sequence::create(ScaleTo::create(kWobbleStep, kWobbleNarrow, kWobbleWide),
                         ScaleTo::create(kWobbleStep, kWobbleWide, kWobbleNarrow),
                         EaseSineOut::create(ScaleTo::create(kWobbleStep, 1.0f, 1.0f)));
    bubble->runAction(Sequence::create(Spawn::create(BezierTo::create(t, rise), ScaleTo::create(t, 1.0f)),
                                       Spawn::create(BezierTo::create(driftTime, drift), wobble),
                                       CallFuncN::create([this](Node* n) { removePao(n); })));
}

// Reached only by a bubble that flew its whole path. A plain bubble or a heart still in its wrap
// counts as a miss; a bomb or a bare heart leaves without cost, and so does any bubble once the
// game is over.
void ChuiPaoPao::removePao(Node* bubble) {
    bool escapes =
        !isGameOver() && (bubble->getTag() == kPlain || (bubble->getTag() == kHeart && wearsBubble(bubble)));
    if (escapes) {
        // Lowered before showMiss, which works out the number it shows and the end of the game
        // from it.
        --missesLeft_;
        showMiss();
        addScoreAtOnce(kEscapePenalty);
        resetComboNum();
    }
    removeBubble(bubble);
}

std::vector<ChuiPaoPao::Bubble>::iterator ChuiPaoPao::findIn(std::vector<Bubble>& list, const Node* node) {
    return std::find_if(list.begin(), list.end(), [node](const Bubble& b) { return b.node.get() == node; });
}

// Looks in both lists, since a bubble may have been captured since it was made. A node found in
// neither is left alone.
void ChuiPaoPao::removeBubble(Node* node) {
    for (std::vector<Bubble>* list : {&bubbles_, &captured_}) {
        auto it = findIn(*list, node);
        if (it == list->end()) continue;
        Bubble gone = *it;  // holds the node until it has left the scene
        // The entry goes first, so the lists no longer show the bubble when dropBubble ends the
        // tutorial. The iterator is invalid from here on, hence the return below.
        list->erase(it);
        dropBubble(gone);
        return;
    }
}

void ChuiPaoPao::dropBubble(const Bubble& bubble) {
    // With clean-up: the rest of its flight stops, so its end of flight never comes for a bubble that is
    // gone.
    bubble.node->removeFromParent(true);
    // Whichever way the tutorial's bubble goes, the tutorial goes with it: LinDanDa blows again.
    if (isTeaching() && bubble.id == teachBubble_) teachLinDanDa2();
}

// --- touching -----------------------------------------------------------------------------------------

void ChuiPaoPao::touchPaoPao(Vec2 point, bool inSuperBubble) {
    // Captured bubbles are placed in the super bubble's coordinates and free ones in the
    // background's, so the list and the space for the hit test must be chosen together.
    std::vector<Bubble>& list = inSuperBubble ? captured_ : bubbles_;
    Node* space = inSuperBubble ? static_cast<Node*>(superBubble_) : background();
    Vec2 local = space->convertToNodeSpace(point);
    // From the back, so that of two overlapping free bubbles the younger one, drawn on top, is
    // hit. A touch pops at most one.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const Sprite* s = it->node.get();
        // The radius follows the current scale: a picture 100 wide is hit within 5 units when
        // newly blown at scale 0.1 and within 50 when fully grown. A distance equal to the radius
        // is a miss.
        if (s->getPosition().distance(local) >= 0.5f * s->getContentSize().width * s->getScaleX()) continue;
        Bubble hit = *it;  // the lists change below
        pop(hit, point);
        return;
    }
}

void ChuiPaoPao::pop(const Bubble& hit, Vec2 touch) {
    // The tutorial ends before the bubble is removed, so dropBubble finds it already over and does
    // not end it again.
    if (isTeaching()) teachLinDanDa2();
    Sprite* bubble = hit.node.get();
    // Taken by way of world coordinates because the parent may be the super bubble, and taken now
    // because the bubble loses its parent when it is removed.
    Vec2 place = backgroundPoint(bubble->getParent()->convertToWorldSpace(bubble->getPosition()));
    Vec2 touchPoint = backgroundPoint(touch);
    switch (bubble->getTag()) {
        case kBomb:
            explode(bubble);
            return;
        case kHeart:
            // A heart takes two hits. The first is worth 1 point and a combo step and only hides
            // the wrap: the heart stays in its list and flies on. The second is worth 2 points,
            // adds no combo step and removes it.
            if (wearsBubble(bubble)) {
                addScoreAtOnce(kPopPoints);
                showCombo();
                g()->playEffect("cpp_paopao.mp3");
                burstAt("popboom.plist", place, kZPopParticles);
                bubble->getChildByTag(kBubbleTag)->setVisible(false);
                getscroVoid(kPopPoints, touchPoint);
                return;
            }
            addScoreAtOnce(kHeartPoints);
            g()->playEffect("cpp_aixin.mp3");
            burstAt("heartboom.plist", place, kZPopParticles);
            getscroVoid(kHeartPoints, touchPoint);
            removeBubble(bubble);
            return;
        default:
            addScoreAtOnce(kPopPoints);
            showCombo();
            g()->playEffect("cpp_paopao.mp3");
            burstAt("popboom.plist", place, kZPopParticles);
            getscroVoid(kPopPoints, touchPoint);
            removeBubble(bubble);
            return;
    }
}

void ChuiPaoPao::explode(Sprite* bomb) {
    g()->playEffect("cpp_zhadan.mp3");
    resetComboNum();
    // Play stops before the end is scheduled, so no bubble is blown and no miss counted during the
    // half second until then.
    stopBlowing();
    scheduleGameOver(kBombEnd);
    Vec2 place = bomb->getPosition();
    burstAt("boomboom2.plist", place, kZBombFlash);
    burstAt("boomboom.plist", place, kZBombSmoke);
    removeBubble(bomb);
}

void ChuiPaoPao::stopBlowing() {
    // Set first, because addPaoPao, removePao and the touch handlers all check it. Bubbles already
    // in the air keep flying and are removed at the end of their path without a penalty.
    setGameOver();
    stopchuipaopao();
    linDanDa_->stopAllActions();
    stopScenery();
}

void ChuiPaoPao::burstAt(const char* file, Vec2 point, int z) {
    ParticleSystem* particles = ParticleSystem::create(file);
    particles->setPositionType(ParticlePositionType::Free);
    // Nothing keeps a pointer to the effect, so it has to remove itself when its particles are
    // gone.
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(point);
    background()->addChild(particles, z);
}

// --- combo and misses ---------------------------------------------------------------------------------

void ChuiPaoPao::showCombo() {
    // Pops during a heart rain neither count nor restart the panel, so the rain cannot extend
    // itself and the panel's pulses run on undisturbed.
    if (heartRain_) return;
    ++combo_;
    comboLabel_->setString(Lang::format("%d", combo_));
    bump(comboLabel_, 1.0f, kComboBump, kComboBumpTime);
    int rainTenths = 0;
    if (combo_ % kRainEvery == 0) {
        heartRain_ = true;
        combWarnAction();
        // A combo of 20 gives 30 + 3 = 33 tenths, so 3.3 s of hearts, and one of 40 gives 3.6 s.
        // The count goes on after the rain, so the next one needs 20 more pops without a break.
        rainTenths = kRainTenths + kRainTenthsPerStep * (combo_ / kRainEvery);
        scheduleOnce(
            "setisCombFals", [this](float) { setisCombFals(); }, float(rainTenths) / 10.0f);
    }
    comboPanel_->stopAllActions();
    // Stopping a pulse half way leaves the panel enlarged, and ScaleBy would multiply from there,
    // so the size is put back first. The position is kept: the slide goes on from wherever the
    // panel was.
    comboPanel_->setScale(image());
    comboPanel_->setVisible(true);
    std::vector<FiniteTimeAction*> steps{
        EaseBackOut::create(MoveTo::create(kPanelSlide, Vec2(layout::left(), comboParking_.y)))};
    // 33 tenths / 6 gives 5 pulses of 0.6 s each, 3 s in all. An ordinary pop has rainTenths 0 and
    // adds no pulse.
    if (int pulses = rainTenths / kPulseTenths; pulses > 0) {
        ScaleBy* grow = ScaleBy::create(kPanelPulse, kPanelPulseBy);
        steps.push_back(Repeat::create(Sequence::create(grow, grow->reverse()), unsigned(pulses)));
    }
    steps.push_back(DelayTime::create(kPanelStay));
    steps.push_back(EaseBackIn::create(MoveTo::create(kPanelSlide, comboParking_)));
    steps.push_back(Hide::create());
    comboPanel_->runAction(Sequence::create(steps));
}

void ChuiPaoPao::combWarnAction() {
    if (Node* lines = background()->getChildByTag(kWarnTag))
        lines->runAction(Sequence::create(Show::create(), DelayTime::create(kWarnShown), Hide::create()));
    g()->playEffect("tf_getcombo.mp3");
}

void ChuiPaoPao::setisCombFals() {
    heartRain_ = false;
}

void ChuiPaoPao::resetComboNum() {
    // A miss or a bomb during the heart rain does not break the combo, and the panel stays up.
    if (heartRain_) return;
    combo_ = 0;
    comboPanel_->stopAllActions();
    comboPanel_->setVisible(false);
    // Back to the parking place, so the next combo slides in from outside again instead of
    // appearing where this one stopped.
    comboPanel_->setPosition(comboParking_);
}

void ChuiPaoPao::showMiss() {
    // Shows the misses so far, not those left: after the first one missesLeft_ is one below
    // kMisses and the label reads 1.
    missLabel_->setString(Lang::format("%d", kMisses - missesLeft_));
    g()->playEffect("diancuole.mp3");
    missPanel_->stopAllActions();
    missPanel_->setScale(kMissStart * image());
    missPanel_->setVisible(true);
    missPanel_->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kMissGrow, image())),
                                           DelayTime::create(kMissStay), Hide::create()));
    // Reached at zero only once, since removePao counts no more misses after stopBlowing has set
    // the game over.
    if (missesLeft_ > 0) return;
    stopBlowing();
    scheduleGameOver(kMissEnd);
}

// --- score ----------------------------------------------------------------------------------------------

void ChuiPaoPao::resetsceoNumLable() {
    // Moves one point per timer step towards the real score, up or down: an escape that costs 3
    // points is counted off in three steps, about 0.15 s.
    if (shownScore_ == score()) return;
    shownScore_ += shownScore_ < score() ? 1 : -1;
    scoreLabel_->setString(Lang::format("%d", shownScore_));
    // The bump keeps the label's own size on every screen.
    bump(scoreLabel_, kScoreScale * hudScale(), kScoreBump / kScoreScale, kScoreBumpTime);
}

void ChuiPaoPao::getscroVoid(int points, Vec2 point) {
    Sprite* sign = makeScoreSign(points);
    // The bottom right corner sits on the point, so the sign grows up and to the left of the
    // finger. The point must be in the background's coordinates, as pop passes it.
    sign->setAnchorPoint(Vec2(1, 0));
    sign->setPosition(point);
    sign->setScale(kPopupStart);
    background()->addChild(sign, kZPopup);
    sign->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kPopupGrow, 1.0f)),
                                     DelayTime::create(kPopupStay), RemoveSelf::create()));
}

// --- tutorial ---------------------------------------------------------------------------------------------

void ChuiPaoPao::teachLinDanDa() {
    // No super bubble may be about while the tutorial runs: one already on its way in could suck the
    // tutorial's bubble in, and the tutorial would never end.
    if (hasProp()) sendSuperBubbleAway();
    // The sequence below does not restart itself: after blowing one bubble the character waits
    // until teachLinDanDa2 sets the loop going.
    linDanDa_->stopAllActions();
    std::vector<FiniteTimeAction*> steps;
    append(steps, animate(animationOf(kBreathIn, kTeachFrame)));
    steps.push_back(CallFunc::create([this]() { teachAddPaoPao(); }));
    linDanDa_->runAction(Sequence::create(steps));
}

void ChuiPaoPao::teachAddPaoPao() {
    Sprite* bubble = makeBubble(kPlain);
    // makeBubble has just given this id to the bubble, so serial_ must be read before another one
    // is made.
    teachBubble_ = serial_;
    Vec2 centre = onBackground(0.5f, 0.5f);
    BezierConfig rise{blowPoint_ + Vec2(kRiseSwing * W_, 0),
                      centre + Vec2(kRiseLead * W_, -(centre.y - blowPoint_.y) / 2), centre};
    // Unlike fly, this path ends at the centre without removePao: the bubble hangs there until it
    // is popped and cannot become a miss.
    bubble->runAction(
        Sequence::create(Spawn::create(BezierTo::create(kTeachRise, rise), ScaleTo::create(kTeachRise, 1.0f)),
                         CallFunc::create([this]() { teachActionBegin(); })));
}

void ChuiPaoPao::teachActionBegin() {
    // From now on ccTouchBegan accepts touches during the tutorial.
    teachTouch_ = true;
    auto it = std::find_if(bubbles_.begin(), bubbles_.end(),
                           [this](const Bubble& b) { return b.id == teachBubble_; });
    if (it == bubbles_.end()) return;
    Vec2 bubble = it->node->getPosition();
    float s = image();

    ParticleSystem* trail = ParticleSystem::create("touchMove.plist");
    trail->setPositionType(ParticlePositionType::Free);
    trail->stop();
    background()->addChild(trail, kZTeachTrail, kTeachTrailTag);

    teachHand_ = Sprite::create("teach_thand.png");
    teachHand_->setScale(s);
    teachHand_->setFlipY(true);
    teachHand_->setAnchorPoint(Vec2(0, 1));
    teachHand_->setVisible(false);
    background()->addChild(teachHand_, kZTeachHand);
    Vec2 from = bubble + kHandFrom * s;
    auto startTrail = [this, from, s]() {
        // Looked up by tag on each swipe instead of being captured, because teachLinDanDa2 removes
        // the trail and a kept pointer would outlive it.
        auto* t = dynamic_cast<ParticleSystem*>(background()->getChildByTag(kTeachTrailTag));
        if (!t) return;
        t->setPosition(from + kTrailFromHand * s);
        t->start();
        // The hand goes from (-100, -80) to (100, 140) around the bubble, which is (200, 220), the
        // same way in the same second. The trail thus stays 20 units right of and 20 below the
        // hand's anchor.
        t->runAction(MoveBy::create(kHandSwipe, kTrailBy * s));
    };
    auto stopTrail = [this]() {
        if (auto* t = dynamic_cast<ParticleSystem*>(background()->getChildByTag(kTeachTrailTag))) t->stop();
    };
    teachHand_->runAction(RepeatForever::create(
        Sequence::create(Place::create(from), Show::create(), CallFunc::create(startTrail),
                         MoveTo::create(kHandSwipe, bubble + kHandTo * s), CallFunc::create(stopTrail),
                         Hide::create(), DelayTime::create(kHandRest))));
}

void ChuiPaoPao::teachLinDanDa2() {
    // Both pop and dropBubble can call this for the same bubble. endTeaching comes right after the
    // check, so only the first call does the work.
    if (!isTeaching()) return;
    endTeaching();
    teachTouch_ = false;
    teachBubble_ = 0;
    if (teachHand_) teachHand_->removeFromParent();
    teachHand_ = nullptr;
    background()->removeChildByTag(kTeachTrailTag);
    saveTeach();
    linDanDa_->stopAllActions();
    std::vector<FiniteTimeAction*> steps;
    // The breath out closes the breath that teachLinDanDa left open, and its last step enters the
    // normal blowing loop.
    append(steps, animate(breathOut(kTeachFrame)));
    steps.push_back(CallFuncN::create([this](Node* n) { LinDanDaChuiPaoPao(n); }));
    linDanDa_->runAction(Sequence::create(steps));
    // teachLinDanDa sent the super bubble away, so its visits are started again here, 15 s from
    // now.
    if (hasProp())
        scheduleOnce(
            "propComeIn", [this](float) { propComeIn(); }, kFirstVisitAfterTeach);
}

// --- the end and leaving --------------------------------------------------------------------------------

void ChuiPaoPao::gameOver() {
    // The end has two stages: the sign appears at once, and gameOverF passes control to RoundFrame
    // two seconds later.
    showTimeUpSign();
    scheduleOnce(
        "gameOverF", [this](float) { gameOverF(); }, kDecideDelay);
}

void ChuiPaoPao::gameOverF() {
    // Stops the score label's timer and a heart rain still running, among others. It comes before
    // RoundFrame::gameOver so that it cannot cancel a timer started there.
    unscheduleAllTimers();
    if (superBubble_) superBubble_->stopAllActions();
    if (shanPao_) shanPao_->stopAllActions();
    RoundFrame::gameOver();
}

void ChuiPaoPao::leaveFromPause() {
    // Stops each flight in both lists, so no removePao arrives and costs a miss or points while
    // the game is being left.
    for (const std::vector<Bubble>* list : {&bubbles_, &captured_})
        for (const Bubble& b : *list) b.node->stopAllActions();
    stopchuipaopao();
    linDanDa_->stopAllActions();
    if (hasProp() && superBubble_) superBubble_->stopAllActions();
    if (shanPao_) shanPao_->stopAllActions();
}

// --- places -----------------------------------------------------------------------------------------------

Vec2 ChuiPaoPao::onBackground(float fx, float fy) const {
    // The fractions 0.6 and 0.27 on a background of 640 x 960 give (384, 259.2), in the
    // background's own coordinates before its scale.
    return Vec2(W_ * fx, H_ * fy);
}

Vec2 ChuiPaoPao::backgroundPoint(Vec2 world) const {
    // Touch locations and the layout edges are world coordinates, while bubbles and effects live
    // on the background. This and onScreen convert between the two.
    return background()->convertToNodeSpace(world);
}

Vec2 ChuiPaoPao::onScreen(Vec2 point) const {
    return background()->convertToWorldSpace(point);
}

// --- the runner -------------------------------------------------------------------------------------------

ChuiPaoPao::BubbleView ChuiPaoPao::viewOf(const Bubble& b) const {
    const Sprite* s = b.node.get();
    Node* parent = s->getParent();
    Vec2 centre = parent ? parent->convertToWorldSpace(s->getPosition()) : s->getPosition();
    float radius = 0.5f * s->getContentSize().width * s->getScaleX();
    if (parent) {
        // The radius as the design screen sees it: the parent's own scale applies too.
        Vec2 a = parent->convertToWorldSpace(Vec2(0, 0)), e = parent->convertToWorldSpace(Vec2(1, 0));
        // The distance between two points one unit apart in the parent is its scale on the screen.
        // A bubble 100 wide on a parent scaled by 1.5 gets a radius of 50 x 1.5 = 75.
        radius *= a.distance(e);
    }
    return BubbleView{b.id, s->getTag(), centre, radius, wearsBubble(s)};
}

std::vector<ChuiPaoPao::BubbleView> ChuiPaoPao::bubbles() const {
    std::vector<BubbleView> views;
    for (const Bubble& b : bubbles_) views.push_back(viewOf(b));
    return views;
}

std::vector<ChuiPaoPao::BubbleView> ChuiPaoPao::captured() const {
    std::vector<BubbleView> views;
    for (const Bubble& b : captured_) views.push_back(viewOf(b));
    return views;
}

void ChuiPaoPao::writeBubbles(json::Writer& out, const std::vector<Bubble>& list, bool withPlace) const {
    out.beginArray();
    for (const Bubble& b : list) {
        BubbleView v = viewOf(b);
        out.beginObject();
        out.key("id").value(v.id);
        out.key("kind").value(v.kind);
        // Captured bubbles are written without place and radius; id, kind and wrap are given for
        // both lists.
        if (withPlace) {
            out.key("x").value(hundredth(v.centre.x));
            out.key("y").value(hundredth(v.centre.y));
            out.key("r").value(hundredth(v.radius));
        }
        out.key("bubbleOn").value(v.bubbleOn);
        out.endObject();
    }
    out.endArray();
}

void ChuiPaoPao::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("bubbles");
    writeBubbles(out, bubbles_, true);
    out.key("captured");
    writeBubbles(out, captured_, false);
    out.key("combo").value(combo_);
    out.key("missesLeft").value(missesLeft_);
    out.key("burstsDone").value(burstsDone_);
    out.key("heartRain").value(heartRain_);
    out.key("superBubble");
    std::optional<Rect> box = superBubbleBox();
    // The key is written either way, with null when there is no box, so a reader can count on
    // finding it.
    if (!box) {
        out.null();
    } else {
        out.beginObject();
        out.key("state").value(visitName(visit_));
        out.key("visible").value(isSuperBubbleVisible());
        out.key("x").value(hundredth(box->midX()));
        out.key("y").value(hundredth(box->midY()));
        out.key("w").value(hundredth(box->size.width));
        out.key("h").value(hundredth(box->size.height));
        out.key("taps").value(superTaps_);
        out.endObject();
    }
    out.endObject();
}
