/*
 * Runs a balancing game: a sleeping boy's head sinks to one side while two buttons push it back,
 * and the time he stays up is the score. updateGame is the heart of it: it judges the fall, adds
 * the drift, moves the barber along with the head, sets the alarm and steps the clock. A fall goes
 * to LoseGame, which starts a chain of animations where the end of one calls the next method, down
 * to gameOver; reaching the top time goes to WinGame, which schedules the ending directly. The
 * push and drift values are shared by the props, the buttons and the clock step, and clipperSound_
 * holds the one running sound loop.
 */
#include "games/HairCut.h"

#include <iterator>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "MultiTouchMenu.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "games/RoundPieces.h"

using namespace engine;
using layout::bottom;
using layout::screenHeight;
using layout::screenWidth;
using round_pieces::animationOf;
using round_pieces::at;

namespace {

// Play: degrees per tap and per update, without and with the comic; both grow every few seconds.
constexpr float kPushStep = 5.0f, kPropPushStep = 4.0f;
// Drift is added at each update, not per second, so the speed of the sinking depends on the update
// rate. The values with the comic, here and in the three neighbouring pairs, are 0.8 of the plain
// ones.
constexpr float kDrift = 0.2f, kPropDrift = 0.16f;
constexpr float kPushGrowth = 3.0f, kPropPushGrowth = 2.4f;
constexpr float kNoise = 0.15f, kPropNoise = 0.12f;  // the random part's amplitude and the drift's growth
constexpr int kGrowEverySeconds = 3;
// The head may lean exactly this far either way; the fall needs an angle beyond it.
constexpr float kFallAngle = 45.0f;
constexpr float kWarnBefore = 15.0f;  // degrees before the fall angle
constexpr int kTopSeconds = 100;
constexpr float kPushTime = 0.1f;
constexpr int kTeachSeconds = 2;  // the tutorial shows while the clock reads at most this
constexpr float kTicksAsHundredths = 100.0f;

// Scenery, in fractions of the visible screen (x from the centre, y from the bottom) or of a picture.
constexpr float kBarberY = 0.48f;
constexpr float kBarberHeadX = 0.5f, kBarberHeadY = 1.03f;
constexpr float kHandOffsetX = 0.01f, kHandOffsetY = 0.16f;
constexpr float kBoyBodyY = 0.25f;
constexpr float kNeckAbove = 0.25f;  // of the body's height
constexpr float kMirrorX = 0.28f, kMirrorY = 0.4f;
constexpr float kEyesX = 0.46f, kEyesY = 0.46f;
constexpr float kBubbleX = 0.49f, kBubbleY = 0.28f;
constexpr float kBubbleWait = 0.3f, kBubbleSwell = 0.8f, kBubbleSmall = 0.5f;
constexpr float kComicY = 0.22f;
constexpr float kCalloutX = 0.15f, kCalloutY = 0.83f;
constexpr float kCalloutPulse = 0.1f, kCalloutPulseBy = 1.05f;
constexpr float kCalloutTextSize = 30;
constexpr float kMenuY = 0.42f;    // of the bar's height
constexpr float kButtonX = 0.25f;  // of the bar's width, either side of its middle
constexpr float kTeachHandX = 0.35f, kTeachHandY = 0.7f;
constexpr float kTeachHandBob = 20, kTeachHandBobTime = 0.2f;
// The hand lies in front of the boy and the barber behind him, which is why the hand is a sprite
// of its own on the layer. kZBubble orders the children of the boy's head, not those of the layer.
constexpr int kZBarber = 1, kZBoy = 2, kZHand = 3, kZCallout = 4, kZButtonBar = 5, kZBubble = 3;

// Animations.
constexpr float kHandFrame = 0.13f;
constexpr float kReadFrame = 0.1f;
constexpr float kAlarmFrame = 0.1f;
constexpr float kFaceFrame = 0.1f;
constexpr float kShake = 0.1f, kShakeBig = 6, kShakeSmall = 3;
constexpr float kClosingFrame = 0.15f;
constexpr unsigned kClosingSnips = 3;
constexpr float kFlashFrame = 0.1f, kFlashFade = 0.2f;
constexpr float kHairFall = 2.0f, kHairEase = 2.0f;
constexpr float kFrightWait = 0.1f, kFrightFrame = 0.1f, kFrightToRun = 0.2f;
// Five loops of two pictures at 0.1 s make one second of fright; with the waits before and after
// it, the barber runs 1.3 s after the fall.
constexpr unsigned kFrightLoops = 5;
constexpr float kRunTime = 0.8f, kRunBeyond = 0.8f;  // of the screen width past its right edge
constexpr float kToolsFly = 1.5f;
constexpr float kHeadBack = 1.0f, kComicDrop = 1.0f;
constexpr float kWakeFrame = 0.15f, kWakeWait = 0.5f;
constexpr float kShockAnchorY = 0.3f;
constexpr float kExclaimScale = 0.5f, kExclaimBig = 1.1f, kExclaimPop = 0.1f, kExclaimWobbles = 0.5f;
constexpr unsigned kWobbles = 4, kBackdropPulses = 4;
constexpr float kBackdropPulse = 1.05f, kBackdropPulseTime = 0.08f;
constexpr float kWinToResult = 1.0f;

constexpr const char* kEyes[] = {"HC_boyEye1.png", "HC_boyEye2.png", "HC_boyEye3.png", "HC_boyEye4.png",
                                 "HC_boyEye5.png", "HC_boyEye6.png", "HC_boyEye7.png"};
constexpr const char* kMirror[] = {"HC_jingzi1.png", "HC_jingzi2.png", "HC_jingzi3.png", "HC_jingzi4.png",
                                   "HC_jingzi5.png", "HC_jingzi6.png", "HC_jingzi7.png"};
// The last two pictures come twice to prolong the jump. The number of entries also sets the length
// of the wait used when the animation can't be made, so it counts repeats too.
constexpr const char* kShock[] = {"HC_boyjing1.png", "HC_boyjing2.png", "HC_boyjing3.png", "HC_boyjing4.png",
                                  "HC_boyjing5.png", "HC_boyjing4.png", "HC_boyjing5.png"};

Global* g() {
    return Global::toIns();
}

float centreX() {
    return layout::centre().x;
}

// Plays the animation on the sprite when its pictures could be made.
void play(Sprite* sprite, Animation* animation) {
    if (sprite && animation) sprite->runAction(Animate::create(animation));
}

}  // namespace

Scene* HairCut::scene() {
    return sceneHolding(create());
}

HairCut* HairCut::create() {
    return createDefault<HairCut>();
}

// The fields start with the values of a game without the comic; useProps replaces them when the
// comic is taken.
HairCut::HairCut()
    : RoundFrame(Global::kHairCut),
      pushStep_(kPushStep),
      drift_(kDrift),
      pushGrowth_(kPushGrowth),
      noise_(kNoise),
      loseFace_("HC_boyHead2.png") {
    // Counted up; the fall is judged before the update's tick, so the game steps the clock itself.
    setClockMode(ClockMode::CountUp);
    setClockStepsInGame(true);
    setBanners("达到15秒就过关啦", "");
    readTeach();
}

HairCut::~HairCut() {
    log("释放理发");
}

// --- building ---------------------------------------------------------------------------------------------

void HairCut::initUI() {
    addBackground("HC_BG.png");
    addBtn();
    addBoyAndCuter();
}

void HairCut::addBtn() {
    // The bobbing distance of the tutorial hands is given in unscaled picture units, so it is
    // multiplied by this scale.
    float image = g()->getimageScale();
    Sprite* bar = Sprite::create("HC_btnbg.png");
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setPosition(centreX(), bottom());
    addChild(bar, kZButtonBar);
    float barWidth = bar->getContentSize().width;

    SpriteMenuItem* left = round_pieces::twoPictureItem("HC_btnLeftU.png", "HC_btnLeftD.png",
                                                        bindCallback(this, &HairCut::menuLeft));
    // The buttons are placed relative to the menu, which itself sits at the middle of the bar;
    // hence the equal offsets with opposite signs.
    left->setPosition(-kButtonX * barWidth, 0);
    SpriteMenuItem* right = round_pieces::twoPictureItem("HC_btnRightU.png", "HC_btnRightD.png",
                                                         bindCallback(this, &HairCut::menuRight));
    right->setPosition(kButtonX * barWidth, 0);
    MultiTouchMenu* menu = MultiTouchMenu::create();
    menu->setPosition(at(bar, 0.5f, kMenuY));
    menu->addChild(left);
    menu->addChild(right);
    bar->addChild(menu);
    addGameButton(left);
    addGameButton(right);

    leftHand_ = Sprite::create("HC_thand.png");
    rightHand_ = Sprite::create("HC_thand.png");
    rightHand_->setFlipX(true);
    for (Sprite* hand : {leftHand_, rightHand_}) {
        bool mirrored = hand == rightHand_;
        hand->setAnchorPoint(Vec2(0.5f, 0));
        hand->setPosition(at(bar, mirrored ? 1 - kTeachHandX : kTeachHandX, kTeachHandY));
        hand->setVisible(false);
        bar->addChild(hand);
        // Both hands bob upwards and towards the middle of the bar, so the mirrored one needs a
        // negative x. Each move is followed by its reverse, which brings the hand back to its
        // start and keeps the endless loop from wandering.
        MoveBy* bob =
            MoveBy::create(kTeachHandBobTime,
                           Vec2((mirrored ? -kTeachHandBob : kTeachHandBob) * image, kTeachHandBob * image));
        hand->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
    }

    addPauseButton();
    addTimeLable(false);
    setClock(0, 0);
}

// Builds the figures in an order that matters: the barber is placed before the hand and the boy's
// head, since the hand's place and barberAnchor_ are both worked out from his position.
void HairCut::addBoyAndCuter() {
    float w = screenWidth(), h = screenHeight();

    barber_ = Sprite::create("HC_body.png");
    barber_->setPosition(centreX(), bottom() + kBarberY * h);
    addChild(barber_, kZBarber, kBarberTag);
    barberHead_ = Sprite::create("HC_head.png");
    barberHead_->setPosition(at(barber_, kBarberHeadX, kBarberHeadY));
    barber_->addChild(barberHead_, 0, kBarberHeadTag);
    // Kept for followHead, which puts the hand at this same offset from the barber after each
    // move.
    handOffset_ = at(barber_, kHandOffsetX, kHandOffsetY);
    hand_ = Sprite::create("HC_hand.png");
    hand_->setPosition(barber_->getPosition() + handOffset_);
    addChild(hand_, kZHand, kHandTag);

    boyBody_ = Sprite::create("HC_boyBody.png");
    boyBody_->setPosition(centreX(), bottom() + kBoyBodyY * h);
    addChild(boyBody_, kZBoy, kBoyBodyTag);
    mirror_ = Sprite::create(kMirror[0]);
    mirror_->setAnchorPoint(Vec2(1, 0.5f));
    mirror_->setPosition(at(boyBody_, kMirrorX, kMirrorY));
    mirror_->setVisible(false);
    boyBody_->addChild(mirror_, 0, kMirrorTag);

    // Anchored at the neck, which is the pivot the head turns about.
    boyHead_ = Sprite::create("HC_boyHead1.png");
    boyHead_->setAnchorPoint(Vec2(0.5f, 0));
    boyHead_->setPosition(boyBody_->getPosition() + Vec2(0, kNeckAbove * boyBody_->getContentSize().height));
    addChild(boyHead_, kZBoy, kBoyHeadTag);
    // The eyes are a child of the head, so they turn with it. They stay hidden until
    // rotaBoyHeadOver opens them.
    eyes_ = Sprite::create(kEyes[0]);
    eyes_->setPosition(at(boyHead_, kEyesX, kEyesY));
    eyes_->setVisible(false);
    boyHead_->addChild(eyes_, 0, kEyesTag);
    Sprite* bubble = Sprite::create("HC_pao.png");
    bubble->setAnchorPoint(Vec2(0, 0.5f));
    bubble->setPosition(at(boyHead_, kBubbleX, kBubbleY));
    boyHead_->addChild(bubble, kZBubble);
    bubble->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kBubbleWait),
                                                             ScaleTo::create(kBubbleSwell, kBubbleSmall),
                                                             ScaleTo::create(kBubbleSwell, 1.0f))));
    // Where the barber stands, seen from the head: he keeps that place as the head turns.
    barberAnchor_ = boyHead_->convertToNodeSpace(convertToWorldSpace(barber_->getPosition()));

    comic_ = Sprite::create("HC_shu.png");
    comic_->setPosition(centreX(), bottom() + kComicY * h * g()->getWinScaleX());
    // Being visible is also the record that the comic is in use: useProps shows it, and
    // rotaBoyHeadOver drops it only if it is visible.
    comic_->setVisible(false);
    addChild(comic_, kZBoy, kComicTag);

    const char* texts[2] = {"坐好了！", "别倒下！"};
    for (int i = 0; i < 2; ++i) {
        Sprite* callout = Sprite::create("teach_text.png");
        callout->setFlipX(i == 1);
        // The two callouts stand at 0.15 and 0.85 of the screen width, mirrored about the centre.
        callout->setPosition(layout::left() + (i == 0 ? kCalloutX : 1 - kCalloutX) * w,
                             bottom() + kCalloutY * h);
        callout->setVisible(false);
        ScaleBy* pulse = ScaleBy::create(kCalloutPulse, kCalloutPulseBy);
        callout->runAction(RepeatForever::create(Sequence::create(pulse, pulse->reverse())));
        if (TextLabel* text = TextLabel::create(texts[i], "Thonburi", kCalloutTextSize)) {
            text->setPosition(at(callout, 0.5f, 0.5f));
            callout->addChild(text);
        }
        addChild(callout, kZCallout);
        (i == 0 ? leftCallout_ : rightCallout_) = callout;
    }
}

// --- props ----------------------------------------------------------------------------------------------

void HairCut::useProps() {
    // A comic keeps the boy awake: his head sinks more slowly and each push is gentler.
    pushStep_ = kPropPushStep;
    // These are starting values that updateTime later adds to, so setting them in the middle of
    // play would throw away the growth reached so far.
    drift_ = kPropDrift;
    pushGrowth_ = kPropPushGrowth;
    noise_ = kPropNoise;
    // LoseGame shows this picture at the fall, so the boy's face matches the comic version of the
    // head set below.
    loseFace_ = "HC_boyshu2.png";
    comic_->setVisible(true);
    play(boyHead_, animationOf({"HC_boyshu1.png"}, kReadFrame));
}

// Only the face is set; the push and drift values remain those given by the constructor.
void HairCut::noProps() {
    loseFace_ = "HC_boyHead2.png";
}

// --- play -----------------------------------------------------------------------------------------------

void HairCut::beginGame(Node* sender) {
    // The base class begins the round first; the snipping hand and its sound are then added on
    // top.
    RoundFrame::beginGame(sender);
    if (Animation* snip = animationOf({"HC_hand1.png", "HC_hand2.png"}, kHandFrame))
        hand_->runAction(RepeatForever::create(Animate::create(snip)));
    resumeEffect();
}

// Negative angles lean left. The step is read at the tap, so growth that comes while this turn is
// running affects later taps only.
void HairCut::menuLeft(Ref*) {
    boyHead_->runAction(RotateBy::create(kPushTime, -pushStep_));
}

void HairCut::menuRight(Ref*) {
    boyHead_->runAction(RotateBy::create(kPushTime, pushStep_));
}

void HairCut::updateGame(float) {
    // This angle, read before the drift is added, serves the whole update: the fall test, the
    // direction of the drift, the tutorial and the warning all use it.
    float a = boyHead_->getRotation();
    if (a > kFallAngle || a < -kFallAngle) {
        // Updates stop before the ending starts, so the fall can't be judged a second time while
        // the head is still beyond the angle.
        unscheduleUpdate();
        LoseGame();
        return;
    }

    // The head sinks towards the side it leans to; upright, it goes left.
    float u = random01();
    // The random part spans half the amplitude either way: with a drift of 0.2 and noise of 0.15,
    // u from 0 to 1 gives a change from 0.125 to 0.275 degrees. The drift starts larger than the
    // random part and only grows, so the head keeps sinking outwards unless it is pushed.
    float change = drift_ + noise_ * (2 * u - 1) * 0.5f;
    if (a <= 0) change = -change;

    // Only a game that showed the tutorial counts it as seen.
    if (isTeaching() && !teachDone_) {
        // The tutorial covers clock readings 0, 1 and 2. At 3 it is saved as seen and hidden, so a
        // boy who falls earlier leaves it to be shown again.
        if (clock().seconds() <= kTeachSeconds) {
            // A head leaning right needs the left button, so the left hand and callout appear;
            // otherwise the right pair does.
            showTeach(a > 0);
        } else {
            teachDone_ = true;
            saveTeach();
            hideTeach();
        }
    }

    boyHead_->setRotation(a + change);
    // Comes after the rotation is set, because the barber's new place is worked out from the
    // turned head.
    followHead();
    warn(a);
    updateTime();
}

// Steps the clock once per update, ends the round at the cap and otherwise makes the game harder
// every three seconds.
void HairCut::updateTime() {
    bool newSecond = stepClock();
    int seconds = clock().seconds();
    // At the cap the labels keep the last reading.
    if (seconds >= kTopSeconds) {
        WinGame();
        return;
    }
    writeClockLabels();
    // Without the newSecond test the growth would be repeated on every update during seconds 3, 6,
    // 9 and so on. A plain game goes from a push of 5 and a drift of 0.2 to 8 and 0.35 at second
    // 3, then to 11 and 0.5 at second 6. Stronger pushes also make it easier to throw the head
    // over to the other side.
    if (newSecond && seconds % kGrowEverySeconds == 0) {
        pushStep_ += pushGrowth_;
        drift_ += noise_;
    }
}

void HairCut::showTeach(bool leftPair) {
    leftHand_->setVisible(leftPair);
    leftCallout_->setVisible(leftPair);
    rightHand_->setVisible(!leftPair);
    rightCallout_->setVisible(!leftPair);
}

void HairCut::hideTeach() {
    for (Sprite* s : {leftHand_, leftCallout_, rightHand_, rightCallout_}) s->setVisible(false);
}

void HairCut::followHead() {
    // barberAnchor_ is a fixed point in the head's own coordinates, so converting it through the
    // turned head swings it about the neck. The barber is moved there but not rotated, and the
    // hand keeps its offset unturned.
    Vec2 place = convertToNodeSpace(boyHead_->convertToWorldSpace(barberAnchor_));
    barber_->setPosition(place);
    hand_->setPosition(place + handOffset_);
}

void HairCut::warn(float a) {
    // The alarm zone lies beyond 30 degrees on either side, 15 short of the fall. warned_
    // remembers the state, so the animation starts once on entering the zone and is not restarted
    // at each update inside it.
    bool beyond = a > kFallAngle - kWarnBefore || a < kWarnBefore - kFallAngle;
    if (beyond && !warned_) {
        warned_ = true;
        barberHead_->stopAllActions();
        Animation* first = animationOf({"HC_head1.png"}, kAlarmFrame);
        if (!first) return;
        // An endless action has no end and can't be a step of a sequence, so the first picture
        // runs as a sequence whose callback starts the alarm loop.
        barberHead_->runAction(Sequence::create(
            Animate::create(first), CallFunc::create([this]() {
                if (Animation* alarm = animationOf({"HC_head2.png", "HC_head3.png"}, kAlarmFrame))
                    barberHead_->runAction(RepeatForever::create(Animate::create(alarm)));
            })));
    } else if (!beyond && warned_) {
        warned_ = false;
        // The alarm loop must be stopped before the calm picture is set, or its next frame would
        // replace it.
        barberHead_->stopAllActions();
        barberHead_->setDisplayFrame(pictureFrame("HC_head.png"));
    }
}

// --- the fall and the ending ------------------------------------------------------------------------------

void HairCut::LoseGame() {
    // Set before the sound is stopped, since resumeEffect refuses to start the loop once the round
    // is over.
    setGameOver();
    unscheduleAllTimers();
    stopEffect();
    setGameButtonsEnabled(false);
    hideTeach();

    // The sign tells which side the head fell to and so which way the flash faces.
    float a = boyHead_->getRotation();
    Animation* face = animationOf({loseFace_}, kFaceFrame);
    // The turns of +6, -6, +3 and -3 degrees add up to zero, so the shake leaves the head at the
    // angle it fell to.
    FiniteTimeAction* shake =
        Sequence::create(RotateBy::create(kShake, kShakeBig), RotateBy::create(kShake, -kShakeBig),
                         RotateBy::create(kShake, kShakeSmall), RotateBy::create(kShake, -kShakeSmall));
    boyHead_->runAction(face ? Sequence::create(Animate::create(face), shake) : shake);

    hand_->stopAllActions();
    closingHand();

    Sprite* flash = Sprite::create("HC_light1.png");
    flash->setFlipX(a > 0);
    flash->setPosition(hand_->getPosition());
    addChild(flash, kZHand);
    Animation* light = animationOf({"HC_light2.png", "HC_light3.png"}, kFlashFrame);
    flash->runAction(
        light ? Sequence::create(Animate::create(light), FadeOut::create(kFlashFade), RemoveSelf::create())
              : Sequence::create(FadeOut::create(kFlashFade), RemoveSelf::create()));

    // The anchors are opposite top corners: the first tuft hangs to the left of the hand's
    // position and the second to the right.
    fallingHair("HC_toufa1.png", Vec2(1, 1), hand_->getPosition());
    fallingHair("HC_toufa2.png", Vec2(0, 1), hand_->getPosition());

    // Ends the alarm loop, which would otherwise go on changing the same head's picture during the
    // fright.
    barberHead_->stopAllActions();
    Animation* fright = animationOf({"HC_headlose1.png", "HC_headlose2.png"}, kFrightFrame, kFrightLoops);
    // The wait lasts as long as the missing animation would, 2 pictures × 0.1 s × 5 loops = 1 s,
    // so the chain to cuterRun keeps its timing.
    FiniteTimeAction* frightened = fright ? static_cast<FiniteTimeAction*>(Animate::create(fright))
                                          : DelayTime::create(2 * kFrightFrame * kFrightLoops);
    barberHead_->runAction(Sequence::create(DelayTime::create(kFrightWait), frightened,
                                            DelayTime::create(kFrightToRun),
                                            CallFunc::create([this]() { cuterRun(); })));
    g()->playEffect("hc_jingtan.mp3");
}

void HairCut::fallingHair(const char* picture, Vec2 anchor, Vec2 from) {
    Sprite* tuft = Sprite::create(picture);
    tuft->setAnchorPoint(anchor);
    tuft->setPosition(from);
    addChild(tuft, kZHand);
    // The tuft gathers speed as it falls: with an ease of 2 it has covered a quarter of the way at
    // half time. Its anchor is at the top edge, so at the end the whole picture is below the
    // visible bottom.
    tuft->runAction(Sequence::create(
        EaseIn::create(MoveTo::create(kHairFall, Vec2(from.x, bottom())), kHairEase), Hide::create()));
}

// The caller must stop the hand's actions first, or the endless snipping from beginGame would run
// alongside this. After three snips the hand is left with its resting picture.
void HairCut::closingHand() {
    Animation* snips = animationOf({"HC_hand1.png", "HC_hand2.png"}, kClosingFrame, kClosingSnips);
    Animation* rest = animationOf({"HC_hand.png"}, kClosingFrame);
    if (snips && rest) hand_->runAction(Sequence::create(Animate::create(snips), Animate::create(rest)));
}

// Swaps the barber for a running sprite. The hidden barber and hand are kept, as their positions
// are still read below for the runner and the tools.
void HairCut::cuterRun() {
    float w = screenWidth(), h = screenHeight();
    barber_->setVisible(false);
    hand_->setVisible(false);

    Sprite* runner = Sprite::create("HC_cuterjing.png");
    runner->setAnchorPoint(Vec2(0.5f, 0.4f));
    runner->setPosition(barber_->getPosition());
    addChild(runner, kZBarber);
    // The runner's arrival, not the flight of the tools, carries the chain on to runOver. The
    // tools take 1.5 s against his 0.8 and are still flying when the boy's head begins to rise.
    runner->runAction(Sequence::create(
        MoveTo::create(kRunTime, Vec2(layout::right() + kRunBeyond * w, barber_->getPosition().y)),
        CallFunc::create([this]() { runOver(); })));

    // The tools fly off, the scissors up to the right, the razor up to the left.
    Vec2 from = hand_->getPosition();
    struct Tool {
        const char* picture;
        float side;
    };
    for (Tool t : {Tool{"HC_jiandao.png", 1}, Tool{"HC_tidao.png", -1}}) {
        Sprite* tool = Sprite::create(t.picture);
        tool->setPosition(from);
        addChild(tool, kZHand);
        // The curve's points are offsets from the hand's position; side mirrors their x, and also
        // reverses the single full turn each tool makes.
        BezierConfig curve{Vec2(0.2f * w * t.side, 0.3f * h), Vec2(0.5f * w * t.side, 0.35f * h),
                           Vec2(0.8f * w * t.side, -0.2f * h)};
        tool->runAction(Sequence::create(
            Spawn::create(BezierBy::create(kToolsFly, curve), RotateBy::create(kToolsFly, 360 * t.side)),
            RemoveSelf::create()));
    }
}

// Turns the head upright from whatever angle it fell to, so the waking scene starts from a
// straight head.
void HairCut::runOver() {
    boyHead_->runAction(
        Sequence::create(RotateTo::create(kHeadBack, 0), CallFunc::create([this]() { rotaBoyHeadOver(); })));
}

void HairCut::rotaBoyHeadOver() {
    if (comic_->isVisible())
        comic_->runAction(
            Sequence::create(MoveBy::create(kComicDrop, Vec2(0, -0.5f * screenHeight())), Hide::create()));
    mirror_->setVisible(true);
    play(mirror_, animationOf(kMirror, kWakeFrame));
    eyes_->setVisible(true);
    Animation* open = animationOf(kEyes, kWakeFrame);
    // The fallback wait equals seven pictures at 0.15 s, 1.05 s, so that boywakeUp is still
    // reached when the animation can't be made.
    FiniteTimeAction* opening = open ? static_cast<FiniteTimeAction*>(Animate::create(open))
                                     : DelayTime::create(kWakeFrame * float(std::size(kEyes)));
    eyes_->runAction(
        Sequence::create(opening, DelayTime::create(kWakeWait), CallFunc::create([this]() { boywakeUp(); })));
}

void HairCut::boywakeUp() {
    g()->playEffect("hc_dajiao.mp3");
    // The exclamation mark belongs to the layer, not to the head that is about to be hidden, so
    // the top of the head is converted into the layer's coordinates.
    Vec2 top = convertToNodeSpace(boyHead_->convertToWorldSpace(at(boyHead_, 0.5f, 1.0f)));
    boyHead_->setVisible(false);
    boyBody_->setVisible(false);

    Sprite* shocked = Sprite::create(kShock[0]);
    shocked->setAnchorPoint(Vec2(0.5f, kShockAnchorY));
    shocked->setPosition(boyBody_->getPosition());
    addChild(shocked, kZBoy);
    Animation* jump = animationOf(kShock, kWakeFrame);
    FiniteTimeAction* jumping = jump ? static_cast<FiniteTimeAction*>(Animate::create(jump))
                                     : DelayTime::create(kWakeFrame * float(std::size(kShock)));
    // The end of the jump, after 1.05 s, calls gameOver. The mark takes 0.7 s and the backdrop
    // pulses 0.64 s, so both are finished by then.
    shocked->runAction(Sequence::create(jumping, CallFunc::create([this]() { gameOver(); })));

    Sprite* exclaim = Sprite::create("HC_guia.png");
    exclaim->setScale(kExclaimScale);
    exclaim->setPosition(top);
    addChild(exclaim, kZCallout);
    // The wobble time is shared among four rounds of two scalings: 0.5 / 8 = 0.0625 s each.
    float wobble = kExclaimWobbles / float(2 * kWobbles);
    exclaim->runAction(Sequence::create(
        ScaleTo::create(kExclaimPop, kExclaimBig),
        Repeat::create(Sequence::create(ScaleTo::create(wobble, 1.0f), ScaleTo::create(wobble, kExclaimBig)),
                       kWobbles),
        ScaleTo::create(kExclaimPop, kExclaimScale), Hide::create()));

    if (Sprite* backdrop = background())
        backdrop->runAction(
            Repeat::create(Sequence::create(ScaleTo::create(kBackdropPulseTime, kBackdropPulse),
                                            ScaleTo::create(kBackdropPulseTime, 1.0f)),
                           kBackdropPulses));
}

void HairCut::WinGame() {
    // The round is over: no button, and no resume, may bring the play back behind the result.
    setGameOver();
    unscheduleUpdate();
    stopEffect();
    setGameButtonsEnabled(false);
    // Ends the endless snipping so that closingHand can play its last snips alone.
    hand_->stopAllActions();
    closingHand();
    scheduleGameOver(kWinToResult);
}

void HairCut::gameOver() {
    // Both endings are judged here by the result value. The two lines, the time held and the time
    // required, are set before the base class ends the game, and only for a result that doesn't
    // pass.
    if (!isWinningResult(rules(), thresholds(), resultValue()))
        setLoseLines(Lang::format("你坚持了:%d秒", clock().seconds()),
                     Lang::format("闯关要求:>%d秒", int(thresholds().pass)));
    RoundFrame::gameOver();
}

float HairCut::resultValue() const {
    // The ticks read as hundredths, as the clock's two labels show them.
    return float(clock().seconds()) + float(clock().ticks()) / kTicksAsHundredths;
}

// The last digit is cut off, not rounded: 31 s and 30 ticks give 31.3, and 31 s and 39 ticks give
// 31.3 as well.
std::string HairCut::resultText() const {
    // Written from the clock itself: printed from the float, 31 s and 30 ticks would read 31.2.
    return Lang::format("%d.%d", clock().seconds(), clock().ticks() / 10);
}

// --- the clipper ------------------------------------------------------------------------------------------

void HairCut::stopEffect() {
    // An id of -1 means that no loop is playing, so repeated calls do nothing. Resetting it below
    // is what lets resumeEffect start a new loop.
    if (clipperSound_ == -1) return;
    g()->stopLoopEff(clipperSound_);
    clipperSound_ = -1;
}

void HairCut::resumeEffect() {
    // One loop at a time, and none once the round is over: a second start would lose the first loop's id
    // and leave it playing into later screens.
    if (clipperSound_ != -1 || isGameOver()) return;
    clipperSound_ = g()->playEffectLoop("hc_tijiandao.mp3");
}

void HairCut::pauseMusicSwitched(bool musicOn) {
    if (musicOn)
        resumeEffect();
    else
        stopEffect();
}

void HairCut::pauseBackPressed() {
    stopEffect();
}

// --- the runner -------------------------------------------------------------------------------------------

void HairCut::describeGame(json::Writer& out) const {
    out.beginObject();
    // Before addBoyAndCuter has built the head there is no angle to read, and 0 is written
    // instead.
    out.key("headAngle").value(double(boyHead_ ? boyHead_->getRotation() : 0.0f));
    out.key("pushStep").value(double(pushStep_));
    out.key("drift").value(double(drift_));
    out.endObject();
}
