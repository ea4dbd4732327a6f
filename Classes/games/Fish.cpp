/*
 * Runs a tapping game on a pond: creatures leap from fixed spots, and each tapped fish or
 * stick-swinging boy scores, while a tapped crocodile or the fifth missed creature ends the round.
 * Each spot carries its own pending timer action, which calls addFish; addFish launches a creature
 * and books the spot's next one. A leap ends in removeFish, either by itself, which may count a
 * miss, or through catchCreature after a tap. The creature list, the sprite tags (0 means caught)
 * and the running count that drives the difficulty are shared by these steps. On a teaching round
 * one still fish must be tapped before the spots start.
 */
#include "games/Fish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"
#include "games/RoundPieces.h"

using namespace engine;
using layout::hudScale;
using layout::screenHeight;
using layout::screenWidth;
using round_pieces::animationOf;
using round_pieces::at;
using round_pieces::bump;

namespace {

// Difficulty: every creature shortens the leaps and the pauses and adds crocodiles.
constexpr int kMisses = 5;
constexpr float kCrocodileFrame = 0.13f;
// The frame time falls by 0.001 per creature and meets its floor after 80 of them, so a leap
// shrinks from 1.95 to 0.75 seconds.
constexpr float kFrameStart = 0.13f, kFrameFall = 0.001f, kFrameFloor = 0.05f;
// The fixed part of the pause reaches its least, 0.5, after 100 creatures; the random part stops
// shrinking earlier, at 1.0 after 80.
constexpr float kPauseStart = 3.0f, kPauseFall = 0.025f, kPauseLeast = 0.5f, kPauseSpreadLeast = 1.0f;
// Percentages: the crocodile share gains one point for every four creatures, so it climbs from 15
// to its cap of 30 at the 60th creature.
constexpr int kCrocodileShareStart = 15, kCrocodileShareMost = 30, kCreaturesPerShare = 4;
constexpr int kLinDanDaShare = 5;
constexpr int kGoldenChance = 50;
// The splash and the booking of a spot's next creature are timed by these counts, so each list
// from leapFrames must hold exactly fifteen names.
constexpr int kLeapFrames = 15, kSplashAfterFrames = 12;
constexpr float kFirstDelay = 0.2f, kDelayStep = 0.5f;
constexpr float kAfterCatch = 0.5f;
constexpr int kFishPoints = 1, kLinDanDaPoints = 2, kGoldFishPoints = 2;
constexpr float kGameOverDelay = 1.2f, kDecisionDelay = 2.0f;

// The pond: columns 0.3 of the screen width apart, rows a quarter of its height.
constexpr float kPondOverlap = 1.5f;
constexpr float kSpotAcross = 0.3f, kSpotBase = 0.38f, kSpotRow = 0.25f;
constexpr int kColumns = 3;

// Scenery on the pond's top picture, at fractions of its size.
constexpr float kShanPaoX = 0.17f, kShanPaoY = 0.75f;
constexpr float kBushX = 0.13f, kBushY = 0.45f, kDogAboveBush = 0.35f;  // of the bush's height
constexpr float kGroupX = 0.7f, kGroupY = 0.5f;
constexpr float kBoyX = 0.88f, kBoyLegsY = 0.3f, kBoyHeadY = 0.72f, kBoyArmX = 0.8f, kBoyArmY = 0.5f;
constexpr float kFrame = 0.13f, kDogWait = 1.0f, kHeadFrame = 0.4f, kArmWait = 0.8f;

// HUD.
constexpr float kScoreScale = 0.7f, kScoreBelowTop = 0.8f * 0.65f;  // of the HUD scale; of the glyph height
constexpr float kScoreBump = 0.8f / 0.7f, kScoreBumpTime = 0.05f;   // of the label's resting scale
constexpr int kDigitGlyphs = 10;
constexpr Vec2 kMissAnchor{0.6f, 0.5f};
constexpr float kMissStart = 0.4f, kMissGrow = 0.3f, kMissKept = 0.7f;
constexpr int kZMiss = 7;

// A tap.
constexpr float kCrossStart = 0.35f, kCrossGrow = 0.15f, kCrossStay = 1.0f, kCrossEnd = 0.3f,
                kCrossShrink = 0.2f;
constexpr int kZCross = 5, kZGoldParticles = 5, kZSplash = 4;
constexpr Vec2 kPopupAnchor{1.0f, -0.5f};
constexpr float kPopupStart = 0.1f, kPopupGrow = 0.2f, kPopupFly = 0.5f, kPopupEnd = 0.4f;
constexpr int kZPopup = 7;

// The crocodile tip and the tutorial.
constexpr float kTipPulse = 0.1f, kTipPulseBy = 1.05f, kTipTextSize = 30;
constexpr Color3 kTipColour{90, 40, 0};
constexpr int kZTip = 5;
constexpr int kZTeachFish = 2, kZHand = 5;
constexpr float kHandTap = 20, kHandTapTime = 0.2f;

// The picture prefix of a kind, and the point of its picture that is pinned to the spot.
struct KindLook {
    const char* prefix;
    Vec2 anchor;
};
// Indexed directly by the kind constants, so the rows must stay in the order of those values. Row
// 0 is a filler: a kind of 0 on spot 0 would get tag 0, which marks a caught creature.
constexpr KindLook kLooks[] = {
    {"", {0.5f, 0.5f}},          {"fish_eyu", {0.5f, 0.25f}},     {"fish_lindanda", {0.5f, 0.35f}},
    {"fish_fish", {0.5f, 0.0f}}, {"fish_fishGold", {0.5f, 0.0f}},
};

// The fifteen pictures of a leap.
std::vector<std::string> leapFrames(int kind) {
    std::vector<std::string> names;
    const char* prefix = kLooks[kind].prefix;
    auto add = [&](int number) { names.push_back(Lang::format("%s%d.png", prefix, number)); };
    switch (kind) {
        case Fish::kCrocodile:
            for (int i = 1; i <= 8; ++i) add(i);
            for (int i = 7; i >= 1; --i) add(i);
            break;
        case Fish::kLinDanDa:
            for (int i = 1; i <= 12; ++i) add(i);
            // Twelve pictures are already in; 11, 13 and 14 bring the list to fifteen.
            for (int i : {11, 13, 14}) add(i);
            break;
        case Fish::kGoldFish:
            for (int i = 1; i <= 14; ++i) add(i);
            names.push_back("fish_fish15.png");  // the golden fish drops back as a plain splash
            break;
        default:
            for (int i = 1; i <= kLeapFrames; ++i) add(i);
            break;
    }
    return names;
}

// Adapts a list of strings to animationOf, which takes C strings. The pointers borrow from the
// names, so the names must stay alive and unchanged during the call.
Animation* animationOfNames(const std::vector<std::string>& names, float delay) {
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& n : names) pointers.push_back(n.c_str());
    return animationOf(std::span<const char* const>(pointers.data(), pointers.size()), delay);
}

// Tells which kinds cost a miss when they leave untapped. A crocodile is left out, since letting
// it go is the right play.
bool canEscape(int kind) {
    return kind == Fish::kLinDanDa || kind == Fish::kFishKind || kind == Fish::kGoldFish;
}

// Rounds to two decimals for the JSON output, so 3.14159 becomes 3.14. Widening to double first
// avoids adding float error to the scaled value.
double hundredth(float v) {
    return std::round(double(v) * 100.0) / 100.0;
}

Global* g() {
    return Global::toIns();
}

}  // namespace

Scene* Fish::scene() {
    return sceneHolding(create());
}

Fish* Fish::create() {
    return createDefault<Fish>();
}

Fish::Fish() : RoundFrame(Global::kFish), missesLeft_(kMisses) {
    // With no clock the round ends through play: a tapped crocodile or too many misses.
    setClockMode(ClockMode::None);
    setUsesUpdate(false);
    setPauseRoad(PauseRoad::PushedScene);
    setBanners("达到100分就过关啦", "");
    // Touches come straight to the pond, one at a time, at priority 0 and not swallowed; the layer takes
    // them while it is in the running scene.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

Fish::~Fish() {
    log("释放捕鱼");
}

// --- building -----------------------------------------------------------------------------------------

void Fish::initUI() {
    // The pond is built from the origin upwards: the lower water, two halves of the middle water (the
    // right one mirrored) and the bank on top, overlapping by a point and a half.
    Sprite* bg = addBackground("fish_bg1.png");
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setPosition(0, 0);
    Size lower = bg->getContentSize();

    Sprite* left = Sprite::create("fish_bg2.png");
    left->setAnchorPoint(Vec2(0, 0));
    left->setPosition(0, lower.height);
    bg->addChild(left);
    Sprite* right = Sprite::create("fish_bg2.png");
    right->setFlipX(true);
    right->setAnchorPoint(Vec2(1, 0));
    right->setPosition(lower.width, lower.height);
    bg->addChild(right);

    pondTop_ = Sprite::create("fish_bg3.png");
    pondTop_->setAnchorPoint(Vec2(0, 0));
    // The top picture starts 1.5 points below the upper edge of the middle water, so no gap shows
    // at the joint.
    pondTop_->setPosition(0, lower.height + left->getContentSize().height - kPondOverlap);
    bg->addChild(pondTop_);

    // The scenery hangs on the top picture and the spots on the background, so both must exist
    // before these calls.
    addShanPao();
    addLinDanDa();
    addFishPos();
    addSceoNumLable();
    addMiss();
    addPauseMenu();
}

void Fish::addShanPao() {
    Size top = pondTop_->getContentSize();
    Sprite* shanpao = Sprite::create("fish_shanpao1.png");
    shanpao->setPosition(kShanPaoX * top.width, kShanPaoY * top.height);
    pondTop_->addChild(shanpao);
    // Without an animation the sprite simply keeps its first picture. The cycle ends on the
    // picture the sprite was created with, so the loop closes smoothly.
    if (Animation* a = animationOf({"fish_shanpao2.png", "fish_shanpao1.png"}, kFrame))
        shanpao->runAction(RepeatForever::create(Animate::create(a)));

    Sprite* bush = Sprite::create("fish_caocong.png");
    bush->setPosition(kBushX * top.width, kBushY * top.height);
    pondTop_->addChild(bush, 1);
    // The dog sits behind the bush and looks out now and then.
    Sprite* dog = Sprite::create("fish_gou1.png");
    dog->setPosition(bush->getPosition() + Vec2(0, kDogAboveBush * bush->getContentSize().height));
    // The dog has z 0 and the bush z 1 under the same parent, which is what hides the dog's lower
    // part.
    pondTop_->addChild(dog, 0);
    if (Animation* a = animationOf({"fish_gou2.png", "fish_gou3.png", "fish_gou1.png"}, kFrame))
        dog->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(kDogWait), Animate::create(a))));
}

void Fish::addLinDanDa() {
    Size top = pondTop_->getContentSize();
    Sprite* group = Sprite::create("fish_mghuoban.png");
    group->setPosition(kGroupX * top.width, kGroupY * top.height);
    pondTop_->addChild(group);

    // The stick-swinging boy: legs, a nodding head and an arm that swings the stick, on timers of their own.
    Sprite* legs = Sprite::create("fish_muguntuoxie.png");
    legs->setPosition(kBoyX * top.width, kBoyLegsY * top.height);
    pondTop_->addChild(legs, 1);
    Sprite* head = Sprite::create("fish_muguntou1.png");
    head->setPosition(kBoyX * top.width, kBoyHeadY * top.height);
    pondTop_->addChild(head, 2);
    if (Animation* a = animationOf({"fish_muguntou2.png", "fish_muguntou1.png"}, kHeadFrame))
        head->runAction(RepeatForever::create(Animate::create(a)));
    Sprite* arm = Sprite::create("fish_mugunshou1.png");
    arm->setPosition(kBoyArmX * top.width, kBoyArmY * top.height);
    pondTop_->addChild(arm, 3);
    if (Animation* a = animationOf(
            {"fish_mugunshou2.png", "fish_mugunshou3.png", "fish_mugunshou4.png", "fish_mugunshou5.png",
             "fish_mugunshou4.png", "fish_mugunshou3.png", "fish_mugunshou2.png", "fish_mugunshou1.png"},
            kFrame))
        arm->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(kArmWait), Animate::create(a))));
}

// Turns a spot number into a point in the background's own space, where spots and creatures live.
// Spot 5 is column 2, row 1: 0.3 of the screen width right of the centre and 0.38 of its height
// above the window's zero line. Row 0 is the highest.
Vec2 Fish::spotPoint(int spot) const {
    int column = spot % kColumns, row = spot / kColumns;
    Vec2 screen(g()->getCenterPos().x + kSpotAcross * screenWidth() * float(column - 1),
                g()->getWinZeroY() + kSpotBase * screenHeight() + kSpotRow * screenHeight() * float(1 - row));
    return background()->convertToNodeSpace(screen);
}

// The spot sprites also serve as timers: scheduleCreature runs its waiting action on them, and
// creatures take their position from them. They must be in place before beginFish or teachFish
// runs.
void Fish::addFishPos() {
    for (int spot = 0; spot < kSpots; ++spot) {
        Sprite* place = Sprite::create("fish_fishpos.png");
        place->setPosition(spotPoint(spot));
        background()->addChild(place, 0, spot);
        spots_[std::size_t(spot)] = place;
    }
}

void Fish::addSceoNumLable() {
    Global* gl = g();
    float hud = hudScale();
    Sprite* caption = Sprite::create("scroText.png");
    caption->setAnchorPoint(Vec2(0, 1));
    caption->setScale(hud);
    caption->setPosition(gl->getWinZeroX(), gl->getWinHeighY());
    addChild(caption, kZHud);

    scoreLabel_ = CharMapLabel::create("0", "scroNum.png", kDigitGlyphs);
    scoreLabel_->setAnchorPoint(Vec2(0, 0.5f));
    scoreLabel_->setScale(kScoreScale * hud);
    // The label starts at the caption's right edge. The caption is anchored at its left, and its
    // content width is unscaled, hence the multiplication by its scale.
    scoreLabel_->setPosition(
        caption->getPositionX() + caption->getContentSize().width * caption->getScale(),
        gl->getWinHeighY() - kScoreBelowTop * float(scoreLabel_->getGlyphHeight()) * gl->getimageScale());
    addChild(scoreLabel_, kZHud);
}

void Fish::addMiss() {
    float image = g()->getimageScale();
    missPanel_ = Sprite::create("miss.png");
    missPanel_->setScale(image);
    missPanel_->setAnchorPoint(kMissAnchor);
    missPanel_->setPosition(g()->getCenterPos());
    missPanel_->setVisible(false);
    addChild(missPanel_, kZMiss);
    // The miss count is a child of the panel, so it shows, hides and scales along with it.
    missLabel_ = CharMapLabel::create("0", "missNum.png", kDigitGlyphs);
    missLabel_->setAnchorPoint(Vec2(0, 0.5f));
    missLabel_->setPosition(at(missPanel_, 1.0f, 0.5f));
    missPanel_->addChild(missLabel_);
}

void Fish::addPauseMenu() {
    addPauseButton();
}

// --- props --------------------------------------------------------------------------------------------

void Fish::useProps() {
    // Lets addFish turn about half of its plain fish golden; the shares of the other kinds stay as
    // they are.
    goldenFish_ = true;
}

void Fish::noProps() {
    goldenFish_ = false;
}

// --- play ---------------------------------------------------------------------------------------------

void Fish::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    // The tutorial is marked as seen before it is played. The normal creatures wait until
    // catchCreature ends it, and the first crocodile after that gets the warning bubble.
    if (readTeach()) {
        tipDue_ = true;
        saveTeach();
        teachFish();
    } else {
        beginFish();
    }
}

bool Fish::ccTouchBegan(Touch* touch, TouchEvent*) {
    // The layer hears touches from its first frame, before the pond is built and while the props screen
    // and the ready screen are up; only play takes them, and once stopped the pond takes none.
    if (isGameOver() || state() != RoundState::Playing) return false;
    Vec2 point = background()->convertToNodeSpace(touch->getLocation());
    // Every creature under the finger is caught, the overlapping ones too: the hits are collected before
    // any of them leaves the list.
    std::vector<Creature> hits;
    // The hits are copies that hold their sprites, so catchCreature may erase from the creature
    // list while the second loop is running.
    for (const Creature& c : creatures_)
        if (c.sprite->getTag() != 0 && c.sprite->boundingBox().contains(point)) hits.push_back(c);
    for (const Creature& c : hits)
        if (c.sprite->getTag() != 0) catchCreature(c);
    // The touch is claimed even when it hits nothing, but it is not swallowed, so other listeners
    // can still receive it.
    return true;
}

void Fish::ccTouchMoved(Touch*, TouchEvent*) {}

void Fish::ccTouchEnded(Touch*, TouchEvent*) {}

// Deals the start delays 0.2, 0.7, 1.2 and so on to the spots in random order, so that the first
// creatures come up one by one, half a second apart.
void Fish::beginFish() {
    std::array<float, kSpots> delays{};
    for (int i = 0; i < kSpots; ++i) delays[std::size_t(i)] = kFirstDelay + kDelayStep * float(i);
    // A Fisher-Yates shuffle: the last open place swaps with a random one among the first n,
    // itself included. No delay is lost or doubled.
    for (int n = kSpots; n > 1; --n) std::swap(delays[std::size_t(n - 1)], delays[random32() % uint32_t(n)]);
    for (int spot = 0; spot < kSpots; ++spot) scheduleCreature(spot, delays[std::size_t(spot)]);
}

void Fish::scheduleCreature(int spot, float delay) {
    Sprite* place = spots_[std::size_t(spot)];
    // A spot holds at most one pending creature. Without this stop, a catch that books the spot
    // anew would leave the older booking running, and the spot would produce twice.
    place->stopActionByTag(kPendingCreatureTag);
    Action* next =
        Sequence::create(DelayTime::create(delay), CallFunc::create([this, spot]() { addFish(spot); }));
    next->setTag(kPendingCreatureTag);
    place->runAction(next);
}

// Depends on the creatures sent up so far, not on the score: after 30 of them it is 0.13 - 0.03 =
// 0.10 seconds.
float Fish::frameTime() const {
    float d = kFrameStart - kFrameFall * float(count_);
    return d <= kFrameFloor ? kFrameFloor : d;
}

// Adds a random part to a shrinking fixed part. At count 40 the base is 3 - 1 = 2, so the pause is
// 2 seconds plus random01() times 2.
float Fish::chuyujiange() {
    float t = kPauseStart - kPauseFall * float(count_);
    return std::max(t, kPauseLeast) + random01() * std::max(t, kPauseSpreadLeast);
}

void Fish::addFish(int spot) {
    if (isGameOver()) return;
    int r = int(random32() % 100);
    // Frame time and pause are taken before the count goes up, so the first creature gets the full
    // starting values.
    float d = frameTime();
    float pause = chuyujiange();
    int n = ++count_;

    // One roll from 0 to 99 picks the kind. For the first creature the share is 15: 0 to 14 gives
    // a crocodile, 15 to 19 the stick-swinging boy, and 20 to 99 a fish. The middle band keeps its
    // width of five as the share grows.
    int share = std::min(n / kCreaturesPerShare + kCrocodileShareStart, kCrocodileShareMost);
    int kind = kLinDanDa;
    if (r < share)
        kind = kCrocodile;
    else if (r > share + kLinDanDaShare - 1)
        kind = goldenFish_ && int(random32() % 100) < kGoldenChance ? kGoldFish : kFishKind;

    std::vector<std::string> frames = leapFrames(kind);
    Sprite* creature = Sprite::create(frames.front());
    creature->setAnchorPoint(kLooks[kind].anchor);
    creature->setPosition(spots_[std::size_t(spot)]->getPosition());
    // Hidden until its action starts with Show, so the first picture does not appear ahead of the
    // leap.
    creature->setVisible(false);
    // Lower rows get a higher z and are drawn in front of the rows behind them. The tag packs kind
    // and spot, kind 3 on spot 4 giving 43, and must not be 0, which means caught.
    background()->addChild(creature, spot / kColumns + 1, kind + 10 * spot);
    creatures_.push_back({creature, n, kind, spot});

    float frame = kind == kCrocodile ? kCrocodileFrame : d;
    FiniteTimeAction* leap = nullptr;
    if (Animation* a = animationOfNames(frames, frame)) leap = Animate::create(a);
    // If the animation could not be made, a delay of the same length takes its place, so the
    // creature still leaves on time and removeFish still runs.
    Action* leapAndBack =
        Sequence::create(Show::create(), leap ? leap : DelayTime::create(frame * kLeapFrames),
                         CallFuncN::create([this](Node* c) { removeFish(c); }));
    leapAndBack->setTag(kLeapTag);
    creature->runAction(leapAndBack);

    // The leap's sounds: the jump one frame in, and for the fish the splash twelve frames later.
    std::string jump = kind == kCrocodile  ? "fish_eyu.mp3"
                       : kind == kLinDanDa ? "fish_mukun.mp3"
                                           : Lang::format("fish_yuchushui%u.mp3", (random32() & 3u) + 1u);
    std::vector<FiniteTimeAction*> sounds{DelayTime::create(frame),
                                          CallFunc::create([jump]() { g()->playEffect(jump.c_str()); })};
    if (kind == kFishKind || kind == kGoldFish) {
        sounds.push_back(DelayTime::create(frame * kSplashAfterFrames));
        sounds.push_back(CallFunc::create([]() { g()->playEffect("fish_luoshui.mp3"); }));
    }
    // The sounds run on the creature itself, so stopping its actions on a catch also silences a
    // splash that is still to come.
    creature->runAction(Sequence::create(sounds));

    if (kind == kCrocodile && tipDue_) {
        // Cleared on first use, so just one crocodile in the round carries the bubble.
        tipDue_ = false;
        crocodileTip(creature, spot);
    }
    // A spot never rests less than the current pause between two creatures.
    scheduleCreature(spot, float(kLeapFrames) * d + pause);
}

// Hangs a pulsing warning bubble on the crocodile. As its child, the bubble moves and disappears
// with it and needs no removal of its own.
void Fish::crocodileTip(Sprite* crocodile, int spot) {
    float image = g()->getimageScale();
    Sprite* tip = Sprite::create("teach_text.png");
    tip->setScale(image);
    tip->setFlipY(true);
    Size size = crocodile->getContentSize();
    // On the left column the bubble opens to the right, elsewhere to the left, so it stays on the screen.
    if (spot % kColumns == 0) {
        tip->setFlipX(true);
        tip->setAnchorPoint(Vec2(0, 0.9f));
        tip->setPosition(size.width, size.height);
    } else {
        tip->setAnchorPoint(Vec2(1, 0.9f));
        tip->setPosition(0, size.height);
    }
    if (TextLabel* text = TextLabel::create("小心鳄鱼", "Thonburi", kTipTextSize)) {
        text->setColor(kTipColour);
        text->setPosition(at(tip, 0.5f, 0.5f));
        tip->addChild(text);
    }
    crocodile->addChild(tip, kZTip);
    ScaleBy* pulse = ScaleBy::create(kTipPulse, kTipPulseBy);
    // The reverse step divides the scale back by 1.05, so the pulse does not grow from one round
    // of the loop to the next.
    tip->runAction(RepeatForever::create(Sequence::create(pulse, pulse->reverse())));
}

// Pays or punishes by kind, then takes the creature out and books its spot again. The reference
// must not point into the creature list, because removeFish erases that entry; ccTouchBegan passes
// its own copy.
void Fish::catchCreature(const Creature& c) {
    // Held for the whole catch: removeFish takes the creature out of the list and the scene.
    RefPtr<Sprite> creature = c.sprite;
    Vec2 place = creature->getPosition();
    Vec2 middle = place + Vec2(0, 0.5f * creature->getContentSize().height);
    Global* gl = g();
    switch (c.kind) {
        case kCrocodile:
            gl->playEffect("diancuole.mp3");
            redCross(creature.get());
            // Ending the round here comes before removeFish and the last check below, so no new
            // creature is booked for this spot.
            stopFish();
            scheduleGameOver(kGameOverDelay);
            break;
        case kLinDanDa:
            addScoreAtOnce(kLinDanDaPoints);
            gl->playEffect("fish_lindanda.mp3");
            // The score has already been added; the popup brings the same points to the label when
            // it lands.
            getscroVoid(kLinDanDaPoints, place);
            break;
        case kGoldFish:
            addScoreAtOnce(kGoldFishPoints);
            gl->playEffect("fish_yu.mp3");
            getscroVoid(kGoldFishPoints, place);
            particlesAt("goldfish.plist", middle, kZGoldParticles);
            break;
        default:
            addScoreAtOnce(kFishPoints);
            gl->playEffect("fish_yu.mp3");
            getscroVoid(kFishPoints, place);
            break;
    }
    particlesAt("bluefish.plist", middle, kZSplash);
    // Stops the leap, whose last step would otherwise call removeFish a second time.
    creature->stopAllActions();
    // Must come before removeFish, which counts a fish with a non-zero tag as a miss.
    creature->setTag(0);

    if (isTeaching()) {
        // The hand rides on the tutorial fish: it is hidden and let go before the fish leaves.
        if (teachHand_) {
            teachHand_->setVisible(false);
            teachHand_->removeFromParent();
            teachHand_.reset();
        }
        removeFish(creature.get());
        endTeaching();
        beginFish();
        return;
    }
    removeFish(creature.get());
    // This replaces the booking made when the creature was launched, so a caught creature's spot
    // waits a fresh pause plus half a second from now.
    if (!isGameOver()) scheduleCreature(c.spot, chuyujiange() + kAfterCatch);
}

// The cross is put on the background, since the crocodile leaves the scene in the same call. The
// crocodile is anchored a quarter up its picture, so another quarter of the height reaches its
// middle.
void Fish::redCross(Sprite* crocodile) {
    Sprite* cross = Sprite::create("fish_hongcha.png");
    cross->setPosition(crocodile->getPosition() + Vec2(0, 0.25f * crocodile->getContentSize().height));
    cross->setScale(kCrossStart);
    background()->addChild(cross, kZCross);
    cross->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kCrossGrow, 1.0f)),
                                      DelayTime::create(kCrossStay), ScaleTo::create(kCrossShrink, kCrossEnd),
                                      RemoveSelf::create()));
}

void Fish::particlesAt(const char* file, Vec2 point, int z) {
    ParticleSystem* particles = ParticleSystem::create(file);
    // A missing effect is skipped; the catch goes on without it.
    if (!particles) return;
    g()->doSomethingForPraticle(particles);
    particles->setAutoRemoveOnFinish(true);
    particles->setPositionType(ParticlePositionType::Free);
    particles->setPosition(point);
    background()->addChild(particles, z);
}

// Marks the round as over and cancels the waiting creatures. Those already in the air finish their
// leap, and removeFish no longer counts them as misses.
void Fish::stopFish() {
    setGameOver();
    for (Sprite* spot : spots_) spot->stopActionByTag(kPendingCreatureTag);
}

// The common exit for a finished leap and for a catch. A node that is no longer listed is ignored,
// so a repeated call does nothing.
void Fish::removeFish(Node* node) {
    auto it = std::find_if(creatures_.begin(), creatures_.end(),
                           [node](const Creature& c) { return c.sprite.get() == node; });
    if (it == creatures_.end()) return;
    Creature c = *it;  // holds the creature until it has left
    creatures_.erase(it);
    // A miss needs a round still running, an uncaught creature and a kind that can escape.
    if (!isGameOver() && c.sprite->getTag() != 0 && canEscape(c.kind)) {
        log("漏鱼咯咯咯咯");
        --missesLeft_;
        showMiss();
    }
    c.sprite->removeFromParent();
}

void Fish::showMiss() {
    float image = g()->getimageScale();
    // Shows the misses so far, not those left: with 3 of 5 left the panel reads 2.
    missLabel_->setString(Lang::format("%d", kMisses - missesLeft_));
    g()->playEffect("diancuole.mp3");
    // A second miss may come while the panel is still up. Stopping its actions keeps the older
    // Hide from cutting the new showing short.
    missPanel_->stopAllActions();
    missPanel_->setScale(kMissStart * image);
    missPanel_->setVisible(true);
    missPanel_->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kMissGrow, image)),
                                           DelayTime::create(kMissKept), Hide::create()));
    if (missesLeft_ <= 0) {
        stopFish();
        scheduleGameOver(kGameOverDelay);
    }
}

void Fish::getscroVoid(int points, Vec2 point) {
    Sprite* popup = makeScoreSign(points);
    popup->setAnchorPoint(kPopupAnchor);
    popup->setPosition(point);
    popup->setScale(kPopupStart);
    // The tag carries the points to removeGetScro, which adds them to the label when the flight
    // ends.
    background()->addChild(popup, kZPopup, points);
    // The label belongs to the layer and the popup to the background, so the target goes through
    // world space into the background's space.
    Vec2 label = background()->convertToNodeSpace(scoreLabel_->convertToWorldSpace(at(scoreLabel_, 0, 0.5f)));
    popup->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(kPopupGrow, 1.0f)),
        Spawn::create(MoveTo::create(kPopupFly, label), ScaleTo::create(kPopupFly, kPopupEnd)),
        CallFuncN::create([this](Node* p) { removeGetScro(p); })));
}

void Fish::removeGetScro(Node* popup) {
    // Read before the popup is removed, since removal may free it.
    int points = popup->getTag();
    popup->removeFromParent();
    resetsceoNumLable(points);
}

void Fish::resetsceoNumLable(int points) {
    // The label counts on from what it shows, so it only ever catches up with the score. It bumps from its
    // resting size and back to it (0.8 and 0.7 of the picture scale where the window is not squeezed).
    bump(scoreLabel_, kScoreScale * hudScale(), kScoreBump, kScoreBumpTime);
    scoreLabel_->setString(Lang::format("%d", std::atoi(scoreLabel_->getString().c_str()) + points));
}

// Puts up one fish that rises through six pictures and then stays, with a tapping hand on it. Its
// action has no removeFish step, so it waits for the tap and cannot become a miss.
void Fish::teachFish() {
    Sprite* fish = Sprite::create("fish_fish1.png");
    fish->setAnchorPoint(Vec2(0.5f, 0));
    fish->setPosition(spots_[kTeachSpot]->getPosition());
    background()->addChild(fish, kZTeachFish, kTeachFishTag);
    // Listing it lets the normal touch code find it. Its id 0 cannot clash with addFish, which
    // numbers from 1.
    creatures_.push_back({fish, 0, kFishKind, kTeachSpot});
    if (Animation* a = animationOf({"fish_fish1.png", "fish_fish2.png", "fish_fish3.png", "fish_fish4.png",
                                    "fish_fish5.png", "fish_fish6.png"},
                                   kFrame))
        fish->runAction(Animate::create(a));

    float image = g()->getimageScale();
    teachHand_ = Sprite::create("teach_thand.png");
    teachHand_->setScale(image);
    teachHand_->setFlipY(true);
    teachHand_->setAnchorPoint(Vec2(0, 0.5f));
    teachHand_->setPosition(at(fish, 0.5f, 0.5f));
    fish->addChild(teachHand_.get(), kZHand);
    MoveBy* tapping = MoveBy::create(kHandTapTime, Vec2(kHandTap * image, -kHandTap * image));
    teachHand_->runAction(RepeatForever::create(Sequence::create(tapping, tapping->reverse())));
}

// --- the end ------------------------------------------------------------------------------------------

void Fish::gameOver() {
    showTimeUpSign();
    scheduleOnce(
        "gameOverF", [this](float) { gameOverF(); }, kDecisionDelay);
}

void Fish::gameOverF() {
    unscheduleAllTimers();
    // The base version is named on purpose: a plain gameOver() would come back to the override
    // above, with its sign and delay, again and again.
    RoundFrame::gameOver();
}

void Fish::leaveFromPause() {
    // Leaving abandons the pond: no spot produces again and every creature out stands still.
    for (Sprite* spot : spots_) spot->stopActionByTag(kPendingCreatureTag);
    // Stopping the leaps also drops their closing removeFish calls, so no miss is counted while
    // the player leaves.
    for (const Creature& c : creatures_) c.sprite->stopAllActions();
}

// --- the runner ---------------------------------------------------------------------------------------

void Fish::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("creatures").beginArray();
    for (const Creature& c : creatures_) {
        Node* parent = c.sprite->getParent();
        Rect box = c.sprite->boundingBox();
        // Both corners are converted one by one, so the parent's scale enters the width and
        // height. A sprite without a parent reports its box as it is.
        Vec2 low = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
        Vec2 high =
            parent ? parent->convertToWorldSpace(Vec2(box.maxX(), box.maxY())) : Vec2(box.maxX(), box.maxY());
        out.beginObject();
        out.key("id").value(c.id);
        out.key("kind").value(c.kind);
        out.key("spot").value(c.spot);
        out.key("x").value(hundredth(0.5f * (low.x + high.x)));
        out.key("y").value(hundredth(0.5f * (low.y + high.y)));
        out.key("w").value(hundredth(std::abs(high.x - low.x)));
        out.key("h").value(hundredth(std::abs(high.y - low.y)));
        out.key("caught").value(c.sprite->getTag() == 0);
        out.endObject();
    }
    out.endArray();
    out.key("missesLeft").value(missesLeft_);
    out.key("count").value(count_);
    out.endObject();
}
