/*
 * Keeps two boys hanging between sparks at the top and dogs at the bottom: both slide down a
 * little in each update, and a tap on a boy's button lifts him. updateGame() drives the play:
 * updateTime() handles speed-ups and the win, then the boys move, the warnings switch and
 * accidents() tests the limits. Both sides share their code, with a Boy for the changing state and
 * a constant Look for pictures, places and timer keys. An ending has two steps: gameOver() or
 * gameWin() stops the play, and gameOverEve() later hands the result to RoundFrame. initUI() must
 * have built the sprites before play starts, because the methods use them directly.
 */
#include "games/ZhaiFriut.h"

#include <algorithm>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "MultiTouchMenu.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "games/RoundPieces.h"
#include "games/WarnLines.h"

using namespace engine;
using layout::hudScale;
using layout::screenWidth;
using round_pieces::animationOf;
using round_pieces::at;
using round_pieces::twoPictureItem;

namespace {

// Play, in units of the image scale per update or per tap; limits in fractions of the background's height.
constexpr float kLeftClimbStart = 60, kLeftSlideStart = -1.8f;
constexpr float kRightClimbStart = 45, kRightSlideStart = -2.7f;
constexpr int kSpeedUpEvery = 3;  // seconds
// Added at each speed-up. After eight of them, at 24 seconds, the left boy climbs 60 + 8 * 12 =
// 156 a tap and slides 1.8 + 8 * 0.4 = 5 an update; the right one climbs 45 + 72 = 117 and slides
// 2.7 + 2.88 = 5.58.
constexpr float kLeftClimbUp = 12, kLeftSlideUp = -0.4f, kRightClimbUp = 9, kRightSlideUp = -0.36f;
// Limits for a boy's y. Both start at kBoyY, 0.6, so the left boy has 0.19 of the height above him
// and 0.22 below, the right one 0.16 and 0.21.
constexpr float kLeftTop = 0.79f, kLeftBottom = 0.38f, kRightTop = 0.76f, kRightBottom = 0.39f;
// Reaching this ends the game as won. Whether a shorter run gets the lose lines is decided by
// thresholds().pass in gameOverEve(), not here.
constexpr int kWinSeconds = 99;
constexpr float kTicksAsHundredths = 100;  // the display's two numbers read as one decimal

// A climb tap and the slide.
constexpr float kClimbTime = 0.15f, kClimbFrame = 0.05f, kSlideAgain = 0.25f, kSlideFrame = 0.13f;

// The glove's shock.
constexpr float kGloveFlight = 2.0f, kGloveSpin = -3600;
// Offsets from the place where the shock meets the glove, given for the left boy;
// gloveTakesShock() turns x round for the right one.
constexpr Vec2 kGloveCurve1{-320, 20}, kGloveCurve2{-480, -40}, kGloveCurveEnd{-480, -100};
constexpr float kShockedAtLeast = 0.2f, kShockedBase = 0.8f, kShockedPerSlide = 10;
// Opacity of a spent glove. It is only a look: the play goes by Boy::gloveUsed.
constexpr uint8_t kSpentMark = 250;
constexpr float kShake = 0.08f, kShakeScale = 1.05f;
constexpr unsigned kShakes = 6;
// Close to the length of the shake that runs with it: 6 * 2 * 0.08 = 0.96 seconds.
constexpr float kLinesShown = 0.95f;

// Electrocution: shake, smoke, the fall, the landing.
constexpr float kShockFrame = 0.1f;
constexpr unsigned kShockShakes = 5;
// The three drops add up to 0.12 + 0.2 + 0.6 = 0.92 of the background's height.
constexpr float kShockWait = 1.0f, kDrop1 = 0.12f, kDrop2 = 0.2f, kDropTime = 2.0f, kFall = 0.6f,
                kFallTime = 0.4f;
constexpr float kLandedToResult = 0.8f;
constexpr float kJolt = 12, kJoltTime = 0.05f;
constexpr unsigned kJolts = 3;
// Fractions of the boy's own picture, so the smoke keeps to him while he falls.
constexpr Vec2 kSmokePoints[] = {{0.2f, 0.85f}, {0.5f, 0.95f}, {0.8f, 0.85f}, {0.35f, 0.65f}, {0.65f, 0.65f}};
constexpr float kSmokeLife = 0.8f, kSmokeRise = 60, kSmokeStart = 0.4f, kSmokeStagger = 0.15f;

// The dog's bite.
constexpr float kLeap = 0.2f, kDogShakeFrame = 0.1f, kDogShakeMove = 0.35f, kDogBack = 0.1f;
constexpr float kDogLeapY = 0.35f, kDogShakeYOfStart = 0.8f;
constexpr float kDogLeapInside = 0.02f, kDogShakeInside = 0.1f;  // of the background's width, from the boy
constexpr float kBiteMarkY = 0.32f, kBiteMarkShrink = 0.2f;
constexpr float kBittenRise = 0.15f, kBittenRiseTime = 0.2f, kStruggleFrame = 0.13f;
constexpr unsigned kStruggles = 10;

// Ending by time and the result.
constexpr float kWonToResult = 0.5f;

// The tutorial.
constexpr float kTeachDelay = 0.35f;
constexpr float kBubbleRaise = 0.1f;  // of the dog's height
constexpr float kPulse = 0.1f, kPulseScale = 1.05f;
constexpr unsigned kTipPulses = 15;
constexpr float kHandBob = 20, kHandBobTime = 0.2f;
constexpr float kTipX = 0.25f, kTipY = 0.85f;
constexpr float kTextSize = 30;
constexpr Color3 kTextColour{90, 40, 0};

// Scenery.
constexpr float kBoyY = 0.6f;
constexpr float kDogY = 0.25f, kLeftDogX = 0.8f;  // of its own width
constexpr float kButtonX[2] = {0.25f, 0.75f}, kButtonY = 0.42f;
constexpr float kSparksAnchorOut = 0.02f;
constexpr float kSparkFrame = 0.1f, kWarnFade = 0.15f;
constexpr float kIdleFrame = 0.2f;
constexpr int kZWall = 2, kZOnlooker = 3, kZSparks = 3, kZBiteMark = 3, kZFigure = 4, kZOverlay = 5,
              kZHand = 7;
// The four onlookers take this tag and the three after it, 101 to 104.
constexpr int kOnlookerTag = 101;

// Action tags on a boy and his glove.
constexpr int kSlideTag = 1, kClimbTag = 2, kShakeTag = 3;

}  // namespace

// What differs between the two boys: pictures, places, timer keys, the side the glove flies off to.
struct ZhaiFriut::Look {
    bool isLeft;
    // Also the x of the bite: the boys move only up and down, so yaoren() and beiyao() aim by this
    // and not by the body's position.
    float boyX;  // of the background's width
    const char* still;
    const char* climb[4];
    const char* slide[2];
    const char* shock[2];
    const char* burnt;
    const char* bitten[2];
    const char* glove;
    // The glove's places are in units of the image scale, in the space of the boy's body, since
    // the glove is its child.
    Vec2 gloveAt;
    const char* gloveClimb[4];
    // Entry i belongs to picture i of gloveClimb and to picture i of climb; the three lists have
    // to stay in step.
    Vec2 gloveClimbAt[4];
    const char* gloveSlide;
    Vec2 gloveSlideAt;
    const char* gloveBitten[2];
    float mirror;  // 1 for the left boy, -1 for the right: the glove flies outwards, the dog leaps inwards
    const char* dogLeap;
    const char* dogBite[3];
    const char* dogHome;
    // Timer keys. They differ between the boys so that cancelling one boy's slide restart or glove
    // release leaves the other's running.
    const char* restartKey;
    const char* clearKey;
};

namespace {

// The values are matched to the fields of Look by position alone, so a new field has to go in at
// the same place in both tables. The tables live as long as the program, which lets timers and
// actions hold references to them.
const ZhaiFriut::Look kLeftLook{
    true,
    0.3f,
    "zf_shanpaopa2.png",
    {"zf_shanpaopa1.png", "zf_shanpaopa2.png", "zf_shanpaopa3.png", "zf_shanpaopa2.png"},
    {"zf_shanpaohua1.png", "zf_shanpaohua2.png"},
    {"zf_shanpaodian1.png", "zf_shanpaodian2.png"},
    "zf_shanpaohei.png",
    {"zf_shanpaoyao1.png", "zf_shanpaoyao2.png"},
    "zf_shanpaostp2.png",
    {100, 90},
    {"zf_shanpaostp1.png", "zf_shanpaostp2.png", "zf_shanpaostp3.png", "zf_shanpaostp2.png"},
    {{100, 88}, {100, 90}, {101, 98}, {100, 90}},
    "zf_shanpaosth.png",
    {92, 102},
    {"zf_shanpaosty1.png", "zf_shanpaosty2.png"},
    1,
    "zf_habagou1.png",
    {"zf_habagou2.png", "zf_habagou3.png", "zf_habagou4.png"},
    "zf_habagoudj1.png",
    "xiahuaL",
    "setPropDLFalseL",
};

const ZhaiFriut::Look kRightLook{
    false,
    0.675f,
    "zf_shidatuopa2.png",
    {"zf_shidatuopa1.png", "zf_shidatuopa2.png", "zf_shidatuopa3.png", "zf_shidatuopa2.png"},
    {"zf_shidatuohua1.png", "zf_shidatuohua2.png"},
    {"zf_shidatuodian1.png", "zf_shidatuodian2.png"},
    "zf_shidatuohei.png",
    {"zf_shidatuoyao1.png", "zf_shidatuoyao2.png"},
    "zf_shidatuostp2.png",
    {12, 110},
    {"zf_shidatuostp1.png", "zf_shidatuostp2.png", "zf_shidatuostp3.png", "zf_shidatuostp2.png"},
    {{7, 100}, {12, 110}, {10, 125}, {12, 110}},
    "zf_shidatuosth.png",
    // The right boy's hands are mirrored: his glove moves up and inwards as the left one does.
    {20, 122},
    {"zf_shidatuosty1.png", "zf_shidatuosty2.png"},
    -1,
    "zf_tugouyao1.png",
    {"zf_tugouyao2.png", "zf_tugouyao3.png", "zf_tugouyao4.png"},
    "zf_tugoudj1.png",
    "xiahuaR",
    "setPropDLFalseR",
};

Global* g() {
    return Global::toIns();
}

float image() {
    return Global::toIns()->getimageScale();
}

// A speech bubble with a warning in it.
Sprite* speechBubble(const char* text) {
    Sprite* bubble = Sprite::create("teach_text.png");
    // Without a label the bubble is still returned, just empty, so callers need no check for the
    // text.
    if (TextLabel* label = TextLabel::create(text, "Thonburi", kTextSize)) {
        label->setColor(kTextColour);
        label->setPosition(at(bubble, 0.5f, 0.5f));
        bubble->addChild(label);
    }
    return bubble;
}

// One swell and back, 0.2 seconds in all. It scales by a factor, not to a size, so it fits a
// bubble of whatever scale the caller has set.
ActionInterval* pulse() {
    ScaleBy* grow = ScaleBy::create(kPulse, kPulseScale);
    return Sequence::create(grow, grow->reverse());
}

}  // namespace

// Gives 0 as long as there is no body, so the state can be read before addChild_friut() has run.
float ZhaiFriut::Boy::y() const {
    return body ? body->getPosition().y : 0;
}

bool ZhaiFriut::Boy::gloveVisible() const {
    return glove && glove->isVisible();
}

Scene* ZhaiFriut::scene() {
    return sceneHolding(create());
}

ZhaiFriut* ZhaiFriut::create() {
    return createDefault<ZhaiFriut>();
}

ZhaiFriut::ZhaiFriut() : RoundFrame(Global::kZhaiFriut) {
    // The clock counts up because the time survived is the result; updateTime() and resultValue()
    // both rely on that.
    setClockMode(ClockMode::CountUp);
    setBanners("坚持25秒就过关啦", "");
    float s = image();
    // Speeds are stored already multiplied by the image scale, because updateGame() and climbTap()
    // add them to positions as they are. gloveTakesShock() divides the scale out again.
    left_.climb = kLeftClimbStart * s;
    left_.slide = kLeftSlideStart * s;
    right_.climb = kRightClimbStart * s;
    right_.slide = kRightSlideStart * s;
}

ZhaiFriut::~ZhaiFriut() {
    log("释放摘果子");
}

// --- building -----------------------------------------------------------------------------------------

void ZhaiFriut::initUI() {
    // The background comes first: addChild_qiang() and addChild_friut() measure it and hang their
    // pictures on it.
    addBackground("zf_bg.png");
    addBtn();
    addTimeLable(false);
    setClock(0, 0);
    addChild_qiang();
    addChild_friut();
}

void ZhaiFriut::addBtn() {
    buttonBar_ = Sprite::create("zf_btnbg.png");
    buttonBar_->setScale(g()->getWinScaleX());
    buttonBar_->setAnchorPoint(Vec2(0.5f, 0));
    buttonBar_->setPosition(g()->getCenterPos().x, g()->getWinZeroY());
    addChild(buttonBar_, kZOverlay);

    // One menu that takes several touches holds both buttons, as the two boys have to be kept up
    // at the same time.
    MultiTouchMenu* menu = MultiTouchMenu::create();
    menu->setPosition(0, 0);
    // Index 0 is the left boy and 1 the right one, in the same order as calls and kButtonX.
    Boy* boys[2] = {&left_, &right_};
    MenuCallback calls[2] = {bindCallback(this, &ZhaiFriut::menuLeft),
                             bindCallback(this, &ZhaiFriut::menuRight)};
    for (int i = 0; i < 2; ++i) {
        SpriteMenuItem* item = twoPictureItem("zf_btnU.png", "zf_btnD.png", calls[i]);
        item->setPosition(at(buttonBar_, kButtonX[i], kButtonY));
        menu->addChild(item);
        // Registered with the frame so that setGameButtonsEnabled() reaches it; the pointer kept
        // in the Boy is for switching one button alone after a shock.
        addGameButton(item);
        boys[i]->button = item;
    }
    buttonBar_->addChild(menu);
    addPauseButton();
}

void ZhaiFriut::addChild_qiang() {
    Sprite* bg = background();
    Size size = bg->getContentSize();

    Sprite* wall = Sprite::create("zf_bgqiang.png");
    wall->setAnchorPoint(Vec2(1, 1));
    wall->setPosition(size.width, size.height);
    bg->addChild(wall, kZWall);

    // The onlookers stand at the foot of the wall on both sides, each with an idle loop of its own.
    struct Onlooker {
        // Each idle list ends with this same picture, so the figure stands still during the wait
        // before its next round.
        const char* still;
        std::initializer_list<const char*> idle;
        float x, y, wait;
    };
    const Onlooker onlookers[4] = {
        {"zf_lindandaxiao1.png", {"zf_lindandaxiao2.png", "zf_lindandaxiao1.png"}, 0.09f, 0.47f, 0.6f},
        {"zf_liguangtoudj.png",
         {"zf_liguangtouxiao1.png", "zf_liguangtouxiao2.png", "zf_liguangtoudj.png"},
         0.91f,
         0.47f,
         1.4f},
        {"zf_lingundj.png", {"zf_linguneye.png", "zf_lingundj.png"}, 0.08f, 0.63f, 2.2f},
        {"zf_cuihuadj.png",
         {"zf_cuihuaeye.png", "zf_cuihuajy1.png", "zf_cuihuajy2.png", "zf_cuihuadj.png"},
         0.92f,
         0.63f,
         1.8f},
    };
    for (int i = 0; i < 4; ++i) {
        const Onlooker& o = onlookers[i];
        Sprite* figure = Sprite::create(o.still);
        figure->setPosition(o.x * size.width, o.y * size.height);
        if (Animation* a = animationOf(o.idle, kIdleFrame))
            figure->runAction(
                RepeatForever::create(Sequence::create(DelayTime::create(o.wait), Animate::create(a))));
        bg->addChild(figure, kZOnlooker, kOnlookerTag + i);
        // Kept in the order of the table above, which addChild_jing() relies on to give each
        // figure its own startled picture.
        onlookers_[i] = figure;
    }

    const char* sparkFrames[] = {"zf_dianliu1.png", "zf_dianliu2.png", "zf_dianliu3.png", "zf_dianliu4.png",
                                 "zf_dianliu5.png"};
    Boy* boys[2] = {&left_, &right_};
    for (int i = 0; i < 2; ++i) {
        Sprite* sparks = Sprite::create("zf_dianliu1.png");
        // An anchor just outside the picture leaves a gap at the middle: the left sparks end 0.02
        // of their width before it and the right ones begin 0.02 after it.
        sparks->setAnchorPoint(i == 0 ? Vec2(1 + kSparksAnchorOut, 1) : Vec2(-kSparksAnchorOut, 1));
        sparks->setPosition(0.5f * size.width, size.height);
        sparks->setFlipX(i == 1);
        // The sparks flicker from the start but stay hidden; updateGame() shows them while their
        // boy is near his top.
        sparks->setVisible(false);
        if (Animation* a = animationOf(sparkFrames, kSparkFrame))
            sparks->runAction(RepeatForever::create(Animate::create(a)));
        bg->addChild(sparks, kZSparks);
        boys[i]->sparks = sparks;
    }

    redWarn_ = Sprite::create("we_redWarn.png");
    redWarn_->setPosition(bg->convertToNodeSpace(g()->getCenterPos()));
    redWarn_->setVisible(false);
    // The endless fade changes the opacity only. Visibility is switched separately by updateGame()
    // and gameOver(), so neither has to start or stop the blinking.
    redWarn_->runAction(
        RepeatForever::create(Sequence::create(FadeIn::create(kWarnFade), FadeOut::create(kWarnFade))));
    bg->addChild(redWarn_, kZOverlay);

    borderLines_ = warn_lines::addTo(bg);
}

void ZhaiFriut::addChild_friut() {
    Sprite* bg = background();
    Size size = bg->getContentSize();
    float s = image();

    for (Boy* boy : {&left_, &right_}) {
        const Look& look = boy == &left_ ? kLeftLook : kRightLook;
        boy->body = Sprite::create(look.still);
        boy->body->setPosition(look.boyX * size.width, kBoyY * size.height);
        bg->addChild(boy->body, kZFigure);
        // The glove exists from the start and is merely hidden. Visible means owned: useProps()
        // shows it, and topTouched() asks gloveVisible().
        boy->glove = Sprite::create(look.glove);
        boy->glove->setAnchorPoint(Vec2(0, 0));
        boy->glove->setPosition(look.gloveAt.x * s, look.gloveAt.y * s);
        boy->glove->setVisible(false);
        boy->body->addChild(boy->glove, 0, kGloveTag);
    }

    left_.dog = Sprite::create("zf_habagoudj1.png");
    left_.dog->setAnchorPoint(Vec2(1, 1));
    // With the anchor at its top right corner, the left dog shows 0.8 of its width and the other
    // 0.2 lies beyond the background's left edge. dogPlace is kept because yaoren() sends the dog
    // back there.
    left_.dogPlace = Vec2(kLeftDogX * left_.dog->getContentSize().width, kDogY * size.height);
    right_.dog = Sprite::create("zf_tugoudj1.png");
    right_.dog->setAnchorPoint(Vec2(0, 1));
    // Anchored at its top left corner, the right dog stands wholly inside, its right edge on the
    // background's edge.
    right_.dogPlace = Vec2(size.width - right_.dog->getContentSize().width, kDogY * size.height);

    // The dogs bark now and then; once the game is over they only move.
    struct Bark {
        float wait;
        const char* sound;
        std::initializer_list<const char*> frames;
        float frame;
    };
    const Bark barks[2] = {
        {1.8f,
         "zf_dagou.mp3",
         {"zf_habagoudj2.png", "zf_habagoudj1.png", "zf_habagoudj1.png", "zf_habagoudj1.png",
          "zf_habagoudj2.png", "zf_habagoudj1.png", "zf_habagoudj2.png", "zf_habagoudj1.png"},
         0.13f},
        {1.5f,
         "zf_xiaogou.mp3",
         {"zf_tugoudj2.png", "zf_tugoudj3.png", "zf_tugoudj2.png", "zf_tugoudj1.png"},
         0.1f},
    };
    Boy* boys[2] = {&left_, &right_};
    for (int i = 0; i < 2; ++i) {
        Sprite* dog = boys[i]->dog;
        dog->setPosition(boys[i]->dogPlace);
        bg->addChild(dog, kZFigure);
        // Copied out because the bark action outlives this method and its local table; the string
        // literal behind the pointer stays valid.
        const char* sound = barks[i].sound;
        if (Animation* a = animationOf(barks[i].frames, barks[i].frame))
            dog->runAction(RepeatForever::create(Sequence::create(DelayTime::create(barks[i].wait),
                                                                  CallFunc::create([this, sound]() {
                                                                      if (!isGameOver())
                                                                          g()->playEffect(sound);
                                                                  }),
                                                                  Animate::create(a))));
    }

    // The limits are stored as heights in the background's own space, the same space as Boy::y(),
    // so they compare directly.
    left_.top = kLeftTop * size.height;
    left_.bottom = kLeftBottom * size.height;
    right_.top = kRightTop * size.height;
    right_.bottom = kRightBottom * size.height;
}

// --- props --------------------------------------------------------------------------------------------

void ZhaiFriut::useProps() {
    left_.glove->setVisible(true);
    right_.glove->setVisible(true);
}

void ZhaiFriut::noProps() {
    left_.glove->setVisible(false);
    right_.glove->setVisible(false);
}

// --- play ---------------------------------------------------------------------------------------------

void ZhaiFriut::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    // These start the slide's pictures and sound only. The downward movement itself comes from
    // updateGame().
    xiahuaL();
    xiahuaR();
    if (!readTeach()) return;
    // The first two games teach: the buttons wait for the tutorial, which holds the play.
    setGameButtonsEnabled(false);
    // No pause may fall into the short delay before the tutorial: resumeGame() switches the climb
    // buttons on, which would let a tap through too early.
    if (pauseButton()) pauseButton()->setEnabled(false);
    saveTeach();
    // From here on the next accepted climb tap ends the tutorial. The play itself is held a little
    // later, in beginTeach().
    teachRunning_ = true;
    // The warning about the sparks is due once, in a teaching game only; the first boy to come
    // near his top uses it up.
    shockTipDue_ = true;
    scheduleOnce(
        "beginTeach", [this](float) { beginTeach(); }, kTeachDelay);
}

void ZhaiFriut::menuPause(Ref* sender) {
    RoundFrame::menuPause(sender);
    // The frame may not have paused, so its state is checked before the sounds are touched;
    // otherwise a running game would fall silent.
    if (state() != RoundState::Paused) return;
    // Stopping the loops is not enough: this flag also keeps xiahua() from starting a new one.
    soundsHeld_ = true;
    stopSlideSound(left_);
    stopSlideSound(right_);
}

void ZhaiFriut::pauseContinuePressed() {
    // Lets later xiahua() calls sound again. A boy caught in mid-climb has no slide action, so he
    // gets no sound here but when his slide restarts.
    soundsHeld_ = false;
    playspXiahua();
    playdtXiahua();
}

void ZhaiFriut::resumeGame() {
    RoundFrame::resumeGame();
    // The buttons are freed only if the frame really went back to playing.
    if (state() != RoundState::Playing) return;
    // A shock that cleared during the pause frees its button now; one still running keeps it off.
    left_.button->setEnabled(!left_.shocked);
    right_.button->setEnabled(!right_.shocked);
}

void ZhaiFriut::updateGame(float) {
    updateTime();
    // The game won by time this update: nothing else may happen in it.
    if (isGameOver()) return;

    // slide is negative, so adding it lowers the boy. This also runs during a climb, and the lift
    // has to outweigh it: at the start one left tap of 60 makes up for about 33 updates of 1.8,
    // one right tap of 45 for about 17 of 2.7.
    for (Boy* boy : {&left_, &right_}) boy->body->setPositionY(boy->y() + boy->slide);

    // One red light serves both boys: it shows while either is within band() of his lower limit or
    // below it.
    redWarn_->setVisible(left_.y() <= left_.bottom + left_.band() ||
                         right_.y() <= right_.bottom + right_.band());

    for (Boy* boy : {&left_, &right_}) {
        bool near = boy->y() > boy->top - boy->band();
        boy->sparks->setVisible(near);
        if (near && shockTipDue_) {
            shockTipDue_ = false;
            showShockTip(boy == &left_ ? kLeftLook : kRightLook);
        }
    }

    // Comes last, so the limits are tested against the heights reached in this update.
    accidents();
}

void ZhaiFriut::updateTime() {
    // The frame's clock has just counted this update; a new second shows as ticks back at 0.
    if (clock().ticks() != 0) return;
    int seconds = clock().seconds();
    // Tested before the speed-up, since 99 is also a multiple of 3 and a won game must not get
    // faster.
    if (seconds >= kWinSeconds) {
        gameWin();
        return;
    }
    // Passes at 3, 6, 9 seconds and so on. Climb and slide grow together, so each tap lifts
    // further while the boys also sink faster.
    if (seconds % kSpeedUpEvery != 0) return;
    float s = image();
    left_.climb += kLeftClimbUp * s;
    left_.slide += kLeftSlideUp * s;
    right_.climb += kRightClimbUp * s;
    right_.slide += kRightSlideUp * s;
}

// At most one accident an update, in the order left top, left bottom, right top, right bottom.
bool ZhaiFriut::accidents() {
    if (left_.y() > left_.top) return topTouched(left_, kLeftLook);
    if (left_.y() < left_.bottom) {
        // The bite only starts here. It runs on as actions while gameOver() stops updates and
        // timers, and those actions lead to gameOverEve() in the end.
        yaorenL();
        gameOver();
        return true;
    }
    if (right_.y() > right_.top) return topTouched(right_, kRightLook);
    if (right_.y() < right_.bottom) {
        yaorenR();
        gameOver();
        return true;
    }
    return false;
}

// Three cases: a fresh glove takes the shock, a spent but still visible one just covers him, and
// without a visible glove he is electrocuted and the game ends.
bool ZhaiFriut::topTouched(Boy& boy, const Look& look) {
    if (boy.gloveVisible()) {
        // A fresh glove takes the shock; a spent one still in flight keeps him safe until it is gone.
        if (!boy.gloveUsed) gloveTakesShock(boy, look);
        return true;
    }
    look.isLeft ? beidianL() : beidianR();
    gameOver();
    return true;
}

void ZhaiFriut::menuLeft(Ref*) {
    climbTap(left_, kLeftLook);
}

void ZhaiFriut::menuRight(Ref*) {
    climbTap(right_, kRightLook);
}

void ZhaiFriut::climbTap(Boy& boy, const Look& look) {
    // After the end or during a pause a tap must neither lift a boy nor schedule a slide restart.
    if (isGameOver() || state() != RoundState::Playing) return;
    // The first tap of the tutorial both ends it and climbs, because the method simply goes on
    // from here.
    if (teachRunning_) finishTeach();
    g()->playEffect("pashuBtnEff.mp3");
    stopSlideSound(boy);
    boy.body->stopActionByTag(kSlideTag);
    // Each tap puts the restart off again, so during quick tapping the slide pictures and sound do
    // not come back between taps.
    cancelSlideRestart(look);

    // The lifts of quick taps add up; only the climbing frames start again.
    boy.body->runAction(MoveBy::create(kClimbTime, Vec2(0, boy.climb)));
    // Stops the climbing frames alone: the lift just started carries no tag and runs on.
    boy.body->stopActionByTag(kClimbTag);
    if (Animation* a = animationOf(look.climb, kClimbFrame)) {
        Action* frames = Animate::create(a);
        frames->setTag(kClimbTag);
        boy.body->runAction(frames);
    }
    // A spent glove is flying on its own curve, so it must not be put back into the boy's hands.
    if (boy.gloveVisible() && !boy.gloveUsed) {
        float s = image();
        std::vector<FiniteTimeAction*> steps;
        Sprite* glove = boy.glove;
        // The four pictures fall at 0, 0.05, 0.1 and 0.15 seconds, in step with the body's
        // climbing frames, and each has its own place in the hands.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) steps.push_back(DelayTime::create(kClimbFrame));
            const char* picture = look.gloveClimb[i];
            Vec2 place(look.gloveClimbAt[i].x * s, look.gloveClimbAt[i].y * s);
            steps.push_back(CallFunc::create([glove, picture, place]() {
                glove->setDisplayFrame(pictureFrame(picture));
                glove->setPosition(place);
            }));
        }
        glove->stopActionByTag(kClimbTag);
        Action* follow = Sequence::create(steps);
        follow->setTag(kClimbTag);
        glove->runAction(follow);
    }
    // The restart at 0.25 seconds leaves room for the lift of 0.15 and the four frames of 0.05,
    // 0.2 in all. Holding look by reference is sound because it is one of the two constant tables.
    scheduleOnce(
        look.restartKey, [this, &look](float) { look.isLeft ? xiahuaL() : xiahuaR(); }, kSlideAgain);
}

void ZhaiFriut::xiahuaL() {
    xiahua(left_, kLeftLook);
}

void ZhaiFriut::xiahuaR() {
    xiahua(right_, kRightLook);
}

void ZhaiFriut::xiahua(Boy& boy, const Look& look) {
    // Still reached when silent: the pictures below change in any case, and pauseContinuePressed()
    // uses the slide action to tell who should be heard.
    if (!soundsHeld_ && !isGameOver()) startSlideSound(boy);
    boy.body->stopActionByTag(kSlideTag);
    // Climbing frames left over would fight the slide's pictures. The lifts have no tag and are
    // not cut short.
    boy.body->stopActionByTag(kClimbTag);
    if (Animation* a = animationOf(look.slide, kSlideFrame)) {
        Action* frames = RepeatForever::create(Animate::create(a));
        frames->setTag(kSlideTag);
        boy.body->runAction(frames);
    }
    if (!boy.shocked && boy.gloveVisible() && !boy.gloveUsed) {
        float s = image();
        // The follow-up steps of a climb would set the glove's picture and place again after the
        // two lines below.
        boy.glove->stopActionByTag(kClimbTag);
        boy.glove->setPosition(look.gloveSlideAt.x * s, look.gloveSlideAt.y * s);
        boy.glove->setDisplayFrame(pictureFrame(look.gloveSlide));
    }
}

// Continue on the pause overlay: a boy who is sliding hears his slide again.
void ZhaiFriut::playspXiahua() {
    if (!isGameOver() && left_.body->getActionByTag(kSlideTag)) startSlideSound(left_);
}

void ZhaiFriut::playdtXiahua() {
    if (!isGameOver() && right_.body->getActionByTag(kSlideTag)) startSlideSound(right_);
}

void ZhaiFriut::startSlideSound(Boy& boy) {
    // A handle still held is stopped first, so no loop is ever left without its id.
    stopSlideSound(boy);
    boy.slideSound = g()->playEffectLoop("zf_dtxiahua.mp3");
}

void ZhaiFriut::stopSlideSound(Boy& boy) {
    g()->stopLoopEff(boy.slideSound);
    // -1 stands for no loop held.
    boy.slideSound = -1;
}

void ZhaiFriut::cancelSlideRestart(const Look& look) {
    unschedule(look.restartKey);
}

void ZhaiFriut::gloveTakesShock(Boy& boy, const Look& look) {
    float s = image();
    // Set at the first touch of the top, so the next updates, with the boy perhaps still above the
    // limit, do not start a second shock.
    boy.gloveUsed = true;
    boy.glove->setOpacity(kSpentMark);
    boy.shocked = true;
    // The boy can only slide while shocked, since his lifts come from this button alone.
    // setPropDLFalse() or resumeGame() gives it back.
    boy.button->setEnabled(false);

    float m = look.mirror;
    BezierConfig curve{Vec2(kGloveCurve1.x * m * s, kGloveCurve1.y * s),
                       Vec2(kGloveCurve2.x * m * s, kGloveCurve2.y * s),
                       Vec2(kGloveCurveEnd.x * m * s, kGloveCurveEnd.y * s)};
    // A climb's follow-up steps would otherwise pull the glove back into the hands during its
    // flight.
    boy.glove->stopAllActions();
    // Hiding the glove after 2 seconds ends the cover it gives: topTouched() then finds no visible
    // glove, and the next touch of the top is fatal.
    boy.glove->runAction(Sequence::create(
        Spawn::create(RotateBy::create(kGloveFlight, kGloveSpin * m), BezierBy::create(kGloveFlight, curve)),
        Hide::create()));
    shakeBackground();
    flashBorderLines();

    // The faster the slide, the shorter the lock. A slide of -1.8 gives -0.18 + 0.8 = 0.62 seconds
    // and one of -5 gives 0.3; beyond -6 the floor of 0.2 holds.
    float d = std::max(kShockedAtLeast, (boy.slide / s) / kShockedPerSlide + kShockedBase);
    bool left = look.isLeft;
    scheduleOnce(
        look.clearKey, [this, left](float) { setPropDLFalse(left); }, d);
}

void ZhaiFriut::setPropDLFalse(bool left) {
    Boy& boy = left ? left_ : right_;
    boy.shocked = false;
    // While paused the button waits for the resume, which frees it; after the end it stays off.
    if (state() == RoundState::Playing && !isGameOver()) boy.button->setEnabled(true);
}

void ZhaiFriut::shakeBackground() {
    Sprite* bg = background();
    // Two shakes may overlap, as when a boy falls soon after a glove's shock. The old one is
    // stopped, and the scale is set back to 1 because it may have stopped half grown.
    bg->stopActionByTag(kShakeTag);
    bg->setScale(1.0f);
    Action* shake = Repeat::create(
        Sequence::create(ScaleTo::create(kShake, kShakeScale), ScaleTo::create(kShake, 1.0f)), kShakes);
    shake->setTag(kShakeTag);
    bg->runAction(shake);
}

void ZhaiFriut::flashBorderLines() {
    // The hide still waiting from an earlier flash would cut this one short.
    borderLines_->stopAllActions();
    borderLines_->runAction(Sequence::create(Show::create(), DelayTime::create(kLinesShown), Hide::create()));
}

void ZhaiFriut::showShockTip(const Look& look) {
    Sprite* bg = background();
    // A quarter of the visible width from the boy's own side: 0.25 for the left one, 0.75 for the
    // right.
    float along = look.isLeft ? kTipX : 1 - kTipX;
    Vec2 place = bg->convertToNodeSpace(Vec2(g()->getWinZeroX() + along * screenWidth(), 0));
    Sprite* tip = speechBubble("小心触电");
    tip->setScale(hudScale());
    tip->setAnchorPoint(look.isLeft ? Vec2(1, 0.9f) : Vec2(0, 0.9f));
    tip->setFlipX(!look.isLeft);
    tip->setPosition(place.x, kTipY * bg->getContentSize().height);
    bg->addChild(tip, kZOverlay);
    // Fifteen pulses of 0.2 seconds show the tip for 3 seconds.
    tip->runAction(Sequence::create(Repeat::create(pulse(), kTipPulses), Hide::create()));
}

// --- accidents ------------------------------------------------------------------------------------------

void ZhaiFriut::beidianL() {
    beidian(left_, kLeftLook);
}

void ZhaiFriut::beidianR() {
    beidian(right_, kRightLook);
}

// Plays the shock, smoke and fall as one chain of actions on the body. The chain's last step calls
// gameOverEve(), so whoever stops the body's actions midway also loses the result.
void ZhaiFriut::beidian(Boy& boy, const Look& look) {
    g()->playEffect("zf_beidian.mp3");
    g()->playEffect("zf_beidianjiao.mp3");
    // Drops the slide frames and any lift still running, which would otherwise carry on against
    // the fall.
    boy.body->stopAllActions();
    cancelSlideRestart(look);

    // Five rounds of the two shock pictures and then the burnt one make 11 frames, 1.1 seconds at
    // 0.1 each. The burnt picture comes last so that it stays on for the fall.
    std::vector<const char*> frames;
    for (unsigned i = 0; i < kShockShakes; ++i) frames.insert(frames.end(), {look.shock[0], look.shock[1]});
    frames.push_back(look.burnt);
    maoyanL(boy.body);

    float h = background()->getContentSize().height;
    std::vector<FiniteTimeAction*> fall;
    if (Animation* a = animationOf(frames, kShockFrame)) fall.push_back(Animate::create(a));
    fall.push_back(DelayTime::create(kShockWait));
    // The two eased drops spend most of their distance early and then nearly hang still; the last,
    // uneased one is the real plunge.
    fall.push_back(EaseExponentialOut::create(MoveBy::create(kDropTime, Vec2(0, -kDrop1 * h))));
    fall.push_back(EaseExponentialOut::create(MoveBy::create(kDropTime, Vec2(0, -kDrop2 * h))));
    fall.push_back(MoveBy::create(kFallTime, Vec2(0, -kFall * h)));
    // The landing at the end of the plunge; the result waits 0.8 seconds more so that the jolts
    // can be seen.
    fall.push_back(CallFunc::create([this]() { playLuodi(); }));
    fall.push_back(DelayTime::create(kLandedToResult));
    fall.push_back(CallFunc::create([this]() { gameOverEve(); }));
    boy.body->runAction(Sequence::create(fall));
}

// Smoke rising from a burnt boy, puff after puff.
void ZhaiFriut::maoyanL(Sprite* boy) {
    float s = image();
    // Counts the puffs for their pauses: 0, 0.15, 0.3, 0.45 and 0.6 seconds. With a rise of 0.8
    // their rounds last from 0.8 to 1.4 seconds.
    int i = 0;
    for (Vec2 point : kSmokePoints) {
        Sprite* puff = Sprite::create("maoyan.png");
        Vec2 start = at(boy, point.x, point.y);
        puff->setPosition(start);
        puff->setScale(kSmokeStart);
        puff->setOpacity(0);
        // A child of the body, so the smoke falls along with him.
        boy->addChild(puff);
        ActionInterval* rise = Spawn::create(
            ScaleTo::create(kSmokeLife, 1.0f),
            Sequence::create(FadeIn::create(0.2f * kSmokeLife), FadeOut::create(0.8f * kSmokeLife)),
            MoveBy::create(kSmokeLife, Vec2(0, kSmokeRise * s)));
        // The rise leaves the puff high up and at full size. It has faded out by then, so the jump
        // back is not seen.
        CallFunc* again = CallFunc::create([puff, start]() {
            puff->setPosition(start);
            puff->setScale(kSmokeStart);
        });
        // Each puff keeps its own pause between rises, so they do not rise in step.
        puff->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(kSmokeStagger * float(i++)), rise, again)));
    }
}

void ZhaiFriut::playLuodi() {
    g()->playEffect("zf_xiaohailuodi.mp3");
    // Each jolt goes down and back by the same amount, which leaves the background where it was.
    MoveBy* down = MoveBy::create(kJoltTime, Vec2(0, -kJolt * image()));
    background()->runAction(Repeat::create(Sequence::create(down, down->reverse()), kJolts));
}

void ZhaiFriut::yaorenL() {
    yaoren(left_, kLeftLook);
}

void ZhaiFriut::yaorenR() {
    yaoren(right_, kRightLook);
}

void ZhaiFriut::yaoren(Boy& boy, const Look& look) {
    Size size = background()->getContentSize();
    Sprite* dog = boy.dog;
    // Ends the barking loop, whose frames would break into the bite.
    dog->stopAllActions();
    dog->setDisplayFrame(pictureFrame(look.dogLeap));
    // The dog leaps at the boy's feet, a little inside of him, shakes and goes home.
    float boyX = look.boyX * size.width;
    // The mirror turns the offsets towards the middle: the left dog lands at 0.3 + 0.02 = 0.32 of
    // the width and shakes at 0.4, the right one lands at 0.675 - 0.02 = 0.655 and shakes at
    // 0.575.
    Vec2 leap(boyX + kDogLeapInside * look.mirror * size.width, kDogLeapY * size.height);
    Vec2 shake(boyX + kDogShakeInside * look.mirror * size.width, kDogShakeYOfStart * boy.dogPlace.y);
    // The boy reacts only when the leap has landed, 0.2 seconds in, so beiyao() is a step of the
    // dog's chain and not called at once.
    std::vector<FiniteTimeAction*> steps{MoveTo::create(kLeap, leap), CallFunc::create([this, &look]() {
                                             look.isLeft ? beiyaoL() : beiyaoR();
                                         })};
    if (Animation* a = animationOf(std::span<const char* const>(look.dogBite), kDogShakeFrame))
        steps.push_back(Spawn::create(Animate::create(a), MoveTo::create(kDogShakeMove, shake)));
    else
        steps.push_back(MoveTo::create(kDogShakeMove, shake));
    const char* home = look.dogHome;
    // The place stored at building, not the present one: the dog has moved twice by now.
    steps.push_back(MoveTo::create(kDogBack, boy.dogPlace));
    steps.push_back(CallFunc::create([dog, home]() { dog->setDisplayFrame(pictureFrame(home)); }));
    dog->runAction(Sequence::create(steps));
}

void ZhaiFriut::beiyaoL() {
    beiyao(left_, kLeftLook);
}

void ZhaiFriut::beiyaoR() {
    beiyao(right_, kRightLook);
}

void ZhaiFriut::beiyao(Boy& boy, const Look& look) {
    Sprite* bg = background();
    Size size = bg->getContentSize();
    g()->playEffect("zf_beidianjiao.mp3");
    Sprite* mark = Sprite::create("zf_beiyaoE.png");
    mark->setPosition(look.boyX * size.width, kBiteMarkY * size.height);
    bg->addChild(mark, kZBiteMark);
    mark->runAction(Sequence::create(ScaleBy::create(kBiteMarkShrink, 0.5f), Hide::create()));

    // A lift or the slide frames may still be running, since gameOver() stops updates and timers
    // but not the body's actions.
    boy.body->stopAllActions();
    cancelSlideRestart(look);
    // A glove in his hands struggles along with him; a spent one finishes its flight undisturbed.
    if (boy.gloveVisible() && !boy.gloveUsed) {
        boy.glove->stopAllActions();
        if (Animation* a = animationOf(look.gloveBitten, kStruggleFrame, kStruggles))
            boy.glove->runAction(Animate::create(a));
    }
    std::vector<FiniteTimeAction*> steps;
    MoveBy* rise = MoveBy::create(kBittenRiseTime, Vec2(0, kBittenRise * size.height));
    // Without the pictures he still rises, and the chain still ends in the result.
    if (Animation* a = animationOf(look.bitten, kStruggleFrame, kStruggles))
        steps.push_back(Spawn::create(rise, Animate::create(a)));
    else
        steps.push_back(rise);
    steps.push_back(CallFunc::create([this]() { gameOverEve(); }));
    boy.body->runAction(Sequence::create(steps));
}

// --- the end --------------------------------------------------------------------------------------------

void ZhaiFriut::gameOver() {
    // Marked first, because the barks, taps, slide sounds and glove release all ask isGameOver().
    // This method does not call the base's gameOver(); the accident's own actions do that later
    // through gameOverEve().
    setGameOver();
    setGameButtonsEnabled(false);
    // Every call still to come stops: the clock, the slide restarts, a glove's pending release.
    unscheduleAllTimers();
    unscheduleUpdate();
    stopSlideSound(left_);
    stopSlideSound(right_);
    redWarn_->setVisible(false);
    addChild_jing();
    shakeBackground();
    flashBorderLines();
}

void ZhaiFriut::addChild_jing() {
    const char* startled[4] = {"zf_lindandajing.png", "zf_liguangtoujing.png", "zf_lingunjing.png",
                               "zf_cuihuajing.png"};
    for (int i = 0; i < 4; ++i) {
        // An idle loop left running would soon replace the startled picture. The order of the
        // pictures is that of onlookers_.
        onlookers_[i]->stopAllActions();
        onlookers_[i]->setDisplayFrame(pictureFrame(startled[i]));
    }
}

void ZhaiFriut::gameWin() {
    // The end: no pause, no climbing, no slide sound and no shock release may bring play back.
    setGameOver();
    left_.button->setEnabled(false);
    right_.button->setEnabled(false);
    unscheduleUpdate();
    // The timers are cancelled one by one by key: a restart would bring back the slide frames, and
    // a release would be for a button that has to stay off.
    cancelSlideRestart(kLeftLook);
    cancelSlideRestart(kRightLook);
    unschedule(kLeftLook.clearKey);
    unschedule(kRightLook.clearKey);
    stopSlideSound(left_);
    stopSlideSound(right_);
    // No accident chain runs here to bring the result, so a timer does it, half a second after the
    // win.
    scheduleOnce(
        "gameOverEve", [this](float) { gameOverEve(); }, kWonToResult);
}

// 37 seconds and 30 ticks give 37.3, while 37 seconds and 5 ticks give 37.05.
float ZhaiFriut::resultValue() const {
    return float(clock().seconds()) + float(clock().ticks()) / kTicksAsHundredths;
}

std::string ZhaiFriut::resultText() const {
    // Written from the two whole numbers: the float sum 37.3 prints as 37.299999 and would be cut to 37.2.
    return Lang::format("%d.%d", clock().seconds(), clock().ticks() / 10);
}

void ZhaiFriut::gameOverEve() {
    int pass = int(thresholds().pass);
    int seconds = clock().seconds();
    // Whole seconds are compared, so with a pass mark of 25 a run of 24 seconds and 50 ticks still
    // gets the lose lines.
    if (seconds < pass)
        setLoseLines(Lang::format("你坚持了:%d秒", seconds), Lang::format("闯关要求:>%d秒", pass));
    // The base is named on purpose: a plain gameOver() would run this class's accident ending
    // again instead of giving the result.
    RoundFrame::gameOver();
}

// --- the tutorial ---------------------------------------------------------------------------------------

void ZhaiFriut::beginTeach() {
    if (isGameOver()) return;
    // With updates stopped the boys neither slide nor meet a limit until finishTeach() schedules
    // them again.
    unscheduleUpdate();
    // The buttons must work now, because a climb tap is what ends the tutorial.
    setGameButtonsEnabled(true);
    if (pauseButton()) pauseButton()->setEnabled(true);

    float s = image();
    Sprite* dog = left_.dog;
    Sprite* bubble = speechBubble("小心恶狗");
    bubble->setScale(s);
    bubble->setFlipX(true);
    bubble->setFlipY(true);
    bubble->setAnchorPoint(Vec2(0, 0));
    Size dogSize = dog->getContentSize();
    // On the dog's back: its left edge at the dog's middle, a tenth of its height above it.
    bubble->setPosition(left_.dogPlace.x - 0.5f * dogSize.width,
                        left_.dogPlace.y + kBubbleRaise * dogSize.height);
    bubble->runAction(RepeatForever::create(pulse()));
    background()->addChild(bubble, kZOverlay, kDogBubbleTag);

    Boy* boys[2] = {&left_, &right_};
    for (int i = 0; i < 2; ++i) {
        SpriteMenuItem* button = boys[i]->button;
        Sprite* hand = Sprite::create("teach_thand.png");
        hand->setScale(s);
        hand->setFlipX(i == 1);
        hand->setAnchorPoint(i == 0 ? Vec2(0, 0) : Vec2(1, 0));
        // The button lies inside the bar's menu and the hand on the layer, so its centre goes
        // through world space to reach the layer's own.
        hand->setPosition(convertToNodeSpace(button->convertToWorldSpace(at(button, 0.5f, 0.5f))));
        MoveBy* bob = MoveBy::create(kHandBobTime, Vec2((i == 0 ? kHandBob : -kHandBob) * s, kHandBob * s));
        hand->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
        addChild(hand, kZHand, i == 0 ? kLeftHandTag : kRightHandTag);
    }
}

void ZhaiFriut::finishTeach() {
    // Cleared at once, so that the taps that follow only climb.
    teachRunning_ = false;
    endTeaching();
    // Takes back the stop made in beginTeach(); without it the boys would hang still.
    scheduleUpdate();
    background()->removeChildByTag(kDogBubbleTag);
    removeChildByTag(kLeftHandTag);
    removeChildByTag(kRightHandTag);
}

// --- the runner -------------------------------------------------------------------------------------------

void ZhaiFriut::describeGame(json::Writer& out) const {
    out.beginObject();
    // Heights and limits are in the background's space and the slides are per update and negative,
    // all with the image scale included.
    out.key("leftY").value(double(left_.y()));
    out.key("rightY").value(double(right_.y()));
    out.key("leftTop").value(double(left_.top));
    out.key("leftBottom").value(double(left_.bottom));
    out.key("rightTop").value(double(right_.top));
    out.key("rightBottom").value(double(right_.bottom));
    out.key("leftSlide").value(double(left_.slide));
    out.key("rightSlide").value(double(right_.slide));
    out.key("leftClimb").value(double(left_.climb));
    out.key("rightClimb").value(double(right_.climb));
    out.key("leftShocked").value(left_.shocked);
    out.key("rightShocked").value(right_.shocked);
    out.key("leftGloveUsed").value(left_.gloveUsed);
    out.key("rightGloveUsed").value(right_.gloveUsed);
    out.key("leftGlove").value(left_.gloveVisible());
    out.key("rightGlove").value(right_.gloveVisible());
    out.key("teachRunning").value(teachRunning_);
    out.endObject();
}
