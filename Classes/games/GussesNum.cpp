/*
 * Plays a counting game against an animated questioner: she says a number, and the player answers
 * for the next one by tapping the say or the pass button. During a turn count_ is the player's
 * number, and each turn moves it on by two. A turn runs from mugunmashuohua through beiginTime,
 * which lifts hold_ and starts the reaction timer, to answerWith or timeUp. A right answer
 * schedules the next turn; a wrong or late one leads to the blow, and play goes on only if the
 * helmet took it. Animation callbacks carry these steps, so stopping a character's actions also
 * drops the step waiting behind them.
 */
#include "games/GussesNum.h"

#include <algorithm>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "games/RoundPieces.h"

using namespace engine;
using layout::hudScale;
using layout::screenHeight;
using layout::screenWidth;
using layout::uiScale;
using round_pieces::animationOf;
using round_pieces::at;
using round_pieces::twoPictureItem;

namespace {

// The game's number and the count it starts from.
constexpr int kNumbers[] = {3, 4, 6, 7};
constexpr int kStartBase = 5, kStartSpread = 11;  // s = 5 .. 15

// Turns and answers.
constexpr int kTurnSecondsStart = 5, kTurnSecondsLeast = 1, kAnswersPerSpeedUp = 3;
constexpr float kFastAnswer = 0.5f, kQuickAnswer = 0.7f;
constexpr int kFastPoints = 4, kQuickPoints = 2, kSlowPoints = 1;
constexpr float kIntroDelay = 0.5f;
constexpr float kNextTurnDelay = 0.5f;
constexpr float kGameOverDelay = 1.0f;

// Animations.
constexpr float kFrame = 0.13f;      // the characters' frame delay
constexpr float kBlowFrame = 0.1f;   // the questioner's swing
constexpr unsigned kSpeakLoops = 2;  // her "mashuo" pair, twice
constexpr unsigned kAngryLoops = 3;
constexpr float kHelmetBlink = 0.65f;
constexpr unsigned kHelmetBlinks = 3;
constexpr float kHelmetShake = 2, kHelmetShakeTime = 0.1f;  // x imageScale

// The characters, at fractions of the backdrop; the helmet at a fraction of the stick.
constexpr float kQuestionerX = 0.35f, kQuestionerY = 0.417f;
constexpr float kStickX = 0.63f, kStickY = 0.36f;
constexpr float kHelmetX = 0.5f, kHelmetY = 0.8f;
constexpr float kBubbleRight = 0.45f, kBubbleUp = 1.2f;  // of the questioner's width and height
constexpr float kBubbleSmall = 0.3f, kBubbleBig = 1.1f, kBubbleGrow = 0.1f, kBubbleSettle = 0.05f;

// The number board and the rule bubble below it.
constexpr float kBoardAlong = 0.55f;   // of the board's width from the left edge
constexpr float kBoardY = 0.41f;       // of the backdrop's height
constexpr float kBoardDigits = 0.65f;  // x imageScale
constexpr float kRuleBubbleY = 0.38f;  // of the backdrop's height
constexpr float kRulePulse = 0.2f, kRulePulseBy = 1.1f;
constexpr float kRuleShrink = 0.1f, kRuleShrinkTo = 0.8f;
constexpr float kRuleTextSize = 30, kHintTextSize = 28;
constexpr Color3 kTextColour{90, 40, 0};
constexpr float kTextLineY = 0.6f, kPressLineY = 0.3f;  // of a bubble's height (mirrored for the hint)

// The hint panel on the stick, and its entry.
constexpr float kHintX = 0.35f;  // of the stick's width, at the stick's height
constexpr float kHintStart = 0.8f, kHintDelay = 0.2f, kHintBig = 1.05f;

// The button bar.
constexpr float kSayX = 0.25f, kPassX = 0.75f, kButtonsY = 0.3f;  // of the bar
constexpr float kHandBob = 20, kHandBobTime = 0.2f;               // x imageScale

// The answer bubble on the stick.
constexpr float kAnswerX = 0.95f, kAnswerY = 1.2f;  // of the stick's size
constexpr float kAnswerScale = 0.8f, kAnswerBig = 1.05f, kAnswerSmall = 0.95f, kWobble = 0.05f;
constexpr unsigned kWobbles = 3;

// The blow.
constexpr float kPulse = 1.03f, kPulseTime = 0.06f;
constexpr unsigned kPulses = 3;
constexpr float kFlashX = 0.25f, kFlashY = 0.85f, kFlashScale = 0.3f, kFlashFade = 0.1f;
constexpr float kHelmetFlight = 1.0f;

// The time dot's beat when the clock is set.
constexpr float kDotShrink = 0.8f, kDotGrow = 1.1f, kDotStep = 0.1f;

// The street: a strip behind the two, its vendors, a car and a cat on random timers.
constexpr float kStreetY = 0.58f;  // the strip's foot, of the backdrop's height
constexpr float kFarAway = 0.75f;  // the vendors' scale: they stand behind the two
constexpr float kVendorFrame = 0.25f;
constexpr float kCarFirst = 2.0f, kCarEvery = 6.0f, kCarSpread = 8.0f, kCarCrossing = 4.0f, kCarY = 0.08f;
constexpr float kCatFirst = 4.0f, kCatEvery = 8.0f, kCatSpread = 10.0f, kCatCrossing = 7.0f, kCatY = 0.33f;
constexpr float kCatFrame = 0.2f;

// Draw orders compare only between siblings: these four are for children of the backdrop, the next
// three for children of this layer, and the last two for children of the stick. The 5 of the
// button bar and the 5 of the answer bubble therefore never compete.
constexpr int kZStreet = 1, kZCharacters = 2, kZBubble = 3, kZCat = 4;
constexpr int kZButtonBar = 5, kZBoard = 11, kZRuleBubble = 11;
constexpr int kZAnswerBubble = 5, kZHintPanel = 6;

constexpr int kDigitGlyphs = 10;

Global* g() {
    return Global::toIns();
}

float image() {
    return Global::toIns()->getimageScale();
}

// A bubble's number as red digits, centred.
CharMapLabel* redDigits(int value, float scale) {
    CharMapLabel* digits = CharMapLabel::create(Lang::format("%d", value), "gn_hongshuzi.png", kDigitGlyphs);
    digits->setAnchorPoint(Vec2(0.5f, 0.5f));
    digits->setScale(scale);
    return digits;
}

// "按" and a picture beside it, centred together on the line at height y of the bubble.
void addPressLine(Sprite* bubble, float y, float textSize, Sprite* picture, int pressTag = kNoTag) {
    TextLabel* press = TextLabel::create("按", "Thonburi", textSize);
    press->setColor(kTextColour);
    float gap = 0.5f * textSize;
    float pictureWidth = picture ? picture->getContentSize().width : 0;
    // The character is taken to be as wide as its text size. With a bubble 200 wide, text 30 and a
    // picture 55 wide, the gap is 15 and left is 0.5 x (200 - 30 - 15 - 55) = 50; the character is
    // centred at 65 and the picture at 122.5, which leaves 50 free on the right too.
    float left = 0.5f * (bubble->getContentSize().width - textSize - gap - pictureWidth);
    press->setPosition(left + 0.5f * textSize, y * bubble->getContentSize().height);
    bubble->addChild(press, 0, pressTag);
    if (picture) picture->setPosition(left + textSize + gap + 0.5f * pictureWidth, press->getPositionY());
}

}  // namespace

Scene* GussesNum::scene() {
    return sceneHolding(create());
}

GussesNum* GussesNum::create() {
    return createDefault<GussesNum>();
}

GussesNum::GussesNum() : RoundFrame(Global::kGussesNum) {
    setClockMode(ClockMode::CountDown);
    setPauseButtonKeptAtEnd(true);
    // The second banner states the normal-mode pass mark of 60 as plain text. It does not follow
    // the GussesNum row in GameRules.cpp, so the two have to be changed together.
    setBanners("倒计时内完成答题!", "达到60分就过关啦");
    n_ = kNumbers[random32() % (sizeof(kNumbers) / sizeof(kNumbers[0]))];
    startValue_ = kStartBase + int(random32() % uint32_t(kStartSpread));
    // Needs n_ and startValue_, so both draws come first. startValue_ keeps the raw draw, while
    // count_ may start higher.
    count_ = startingCount(n_, startValue_);
    turnSeconds_ = kTurnSecondsStart;
    // The tutorial counts as seen as soon as a game that shows it is built.
    if (readTeach()) saveTeach();
}

GussesNum::~GussesNum() {
    log("释放猜数字");
}

bool GussesNum::isPassNumber(int k, int n) {
    // With no valid n nothing is a pass; the check also keeps the remainder below from dividing by
    // zero.
    if (n <= 0) return false;
    // For n = 4, 12 passes as a multiple, 14 by its last digit, and 24 on both counts. The
    // last-digit test can only match a single-digit n.
    return k % n == 0 || k % 10 == n;
}

int GussesNum::startingCount(int n, int s) {
    // An even n needs an even count: the player's numbers then stay even and can be passes,
    // whereas from an odd count they would all be odd and never pass. For n = 4, s = 5 gives 6, so
    // the questioner opens with 7 and the player answers for 8.
    if (n % 2 == 0 && (s - kStartBase) % 2 == 0) return s + 1;
    // Skips ahead until the questioner's first number is not a pass, so her bubble opens with
    // digits. For n = 3, s = 11 moves over 12 and 13 and returns 13: she says 14 and the player's
    // first number is 15. The loop needs an n that leaves some numbers unpassed; with n = 1 it
    // would find no end.
    int count = s;
    while (isPassNumber(count + 1, n)) ++count;
    return count;
}

// --- building -----------------------------------------------------------------------------------------

void GussesNum::initUI() {
    // The backdrop comes first because the street and the characters are placed by its size and
    // added to it.
    addBackground("gn_bg.png");
    addbtn();
    fengfuBeijing();
    addmugun();
    addTimeLable(true);
    // Follows addTimeLable so that the clock it sets is already there, and shows the full turn
    // time before the first turn begins.
    setClock(turnSeconds_, 0);
}

void GussesNum::addbtn() {
    Global* gl = g();
    Sprite* bar = Sprite::create("gn_btnbg.png");
    bar->setScale(uiScale());
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setPosition(gl->getCenterPos().x, gl->getWinZeroY());
    addChild(bar, kZButtonBar);

    sayButton_ = twoPictureItem("gn_btnU.png", "gn_btnD.png", bindCallback(this, &GussesNum::menuLeft));
    sayButton_->setPosition(at(bar, kSayX, kButtonsY));
    passButton_ =
        twoPictureItem("gn_btntiaoU.png", "gn_btntiaoD.png", bindCallback(this, &GussesNum::menuRight));
    passButton_->setPosition(at(bar, kPassX, kButtonsY));
    // The menu sits at the bar's origin, so button positions are also valid for the hand, which is
    // a child of the bar. showHint relies on this when it copies a button's position to the hand.
    Menu* menu = Menu::create({sayButton_, passButton_});
    menu->setPosition(0, 0);
    bar->addChild(menu);
    addGameButton(sayButton_);
    addGameButton(passButton_);

    // The hand points with its lower-left corner and bobs away from the button and back.
    hand_ = Sprite::create("teach_thand.png");
    hand_->setAnchorPoint(Vec2(0, 0));
    hand_->setVisible(false);
    bar->addChild(hand_, 1);
    MoveBy* bob = MoveBy::create(kHandBobTime, Vec2(kHandBob * image(), kHandBob * image()));
    // The bob runs from the start and is never stopped; showing and hiding the hand is done by
    // visibility alone.
    hand_->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));

    addPauseButton();
}

void GussesNum::fengfuBeijing() {
    // Street life behind the two: decoration only, nothing of it takes part in the game.
    Sprite* bg = background();
    street_ = Sprite::create("gn_bg_s.png");
    street_->setAnchorPoint(Vec2(0.5f, 0));
    street_->setPosition(at(bg, 0.5f, kStreetY));
    bg->addChild(street_, kZStreet);

    Sprite* stall = Sprite::create("gn_caitanzi.png");
    stall->setAnchorPoint(Vec2(0.5f, 0));
    stall->setPosition(at(street_, 0.78f, 0.02f));
    stall->setScale(kFarAway);
    street_->addChild(stall, 1);

    addVendor(street_, "gn_maiyulao%d.png", 4, 0.18f, 0.05f, 0.0f);
    addVendor(street_, "gn_maiyuzai%d.png", 3, 0.3f, 0.02f, 0.4f);
    addVendor(street_, "gn_maicaidama%d.png", 4, 0.62f, 0.12f, 0.2f);
    addVendor(street_, "gn_maicailao%d.png", 5, 0.86f, 0.12f, 0.6f);
    addVendor(street_, "gn_maicaizai%d.png", 5, 0.72f, 0.0f, 0.8f);

    car_ = Sprite::create("gn_qiche.png");
    car_->setScale(kFarAway);
    car_->setVisible(false);
    street_->addChild(car_, 0);
    // The first car comes at least 2 s after building, with up to 8 s more at random. From then on
    // driveCar schedules its own next run under the same key.
    scheduleOnce(
        "car", [this](float) { driveCar(); }, kCarFirst + kCarSpread * random01());

    cat_ = Sprite::create("gn_maomizheng1.png");
    cat_->setVisible(false);
    bg->addChild(cat_, kZCat);
    scheduleOnce(
        "cat", [this](float) { walkCat(); }, kCatFirst + kCatSpread * random01());
}

void GussesNum::addVendor(Node* street, const char* pattern, int frames, float x, float y, float delay) {
    Sprite* vendor = Sprite::create(Lang::format(pattern, 1));
    vendor->setAnchorPoint(Vec2(0.5f, 0));
    vendor->setPosition(at(street, x, y));
    vendor->setScale(kFarAway);
    street->addChild(vendor, 2);
    std::vector<std::string> names;
    for (int i = 1; i <= frames; ++i) names.push_back(Lang::format(pattern, i));
    // These pointers borrow from the strings in names, so they are taken only once names is
    // complete: growing the vector may move the strings and leave earlier pointers dangling. names
    // must also outlive the animationOf call.
    std::vector<const char*> list;
    for (const std::string& name : names) list.push_back(name.c_str());
    // The delay is inside the repeat, so it is a pause before every round of frames, not just the
    // first. A vendor with 5 frames and a delay of 0.8 takes 5 x 0.25 + 0.8 = 2.05 s per round,
    // and the differing delays keep the vendors from moving in step.
    if (Animation* a = animationOf(list, kVendorFrame))
        vendor->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(delay), Animate::create(a))));
}

void GussesNum::driveCar() {
    // Across the strip from the right edge to the left, then again after a while.
    Size car = layout::scaledSize(car_);
    float half = 0.5f * car.width;
    float y = kCarY * street_->getContentSize().height + 0.5f * car.height;
    // The window edges are converted into the strip's own coordinates, and half the car's scaled
    // width is added beyond them, so the car starts and ends wholly outside the window whatever
    // part of the strip is in view.
    float from = street_->convertToNodeSpace(Vec2(g()->getWinWidthX(), 0)).x + half;
    float to = street_->convertToNodeSpace(Vec2(g()->getWinZeroX(), 0)).x - half;
    car_->stopAllActions();
    car_->setPosition(from, y);
    car_->setVisible(true);
    car_->runAction(Sequence::create(MoveTo::create(kCarCrossing, Vec2(to, y)), Hide::create()));
    // Counted from the start of this crossing: 4 + 6 s and up to 8 s more. The car has thus been
    // hidden for at least 6 s before it is placed at the right edge again.
    scheduleOnce(
        "car", [this](float) { driveCar(); }, kCarCrossing + kCarEvery + kCarSpread * random01());
}

void GussesNum::walkCat() {
    // In front of the two, one way and the next time back.
    Sprite* bg = background();
    float half = 0.5f * cat_->getContentSize().width;
    float left = bg->convertToNodeSpace(Vec2(g()->getWinZeroX(), 0)).x - half;
    float right = bg->convertToNodeSpace(Vec2(g()->getWinWidthX(), 0)).x + half;
    float y = kCatY * bg->getContentSize().height;
    // The direction is copied before the flag flips, because the start point, the pictures and the
    // target below all have to belong to the same walk.
    bool toRight = catGoesRight_;
    catGoesRight_ = !catGoesRight_;
    cat_->stopAllActions();
    cat_->setPosition(toRight ? left : right, y);
    cat_->setVisible(true);
    Animation* steps = toRight ? animationOf({"gn_maomizheng1.png", "gn_maomizheng2.png"}, kCatFrame)
                               : animationOf({"gn_maomifan1.png", "gn_maomifan2.png"}, kCatFrame);
    if (steps) cat_->runAction(RepeatForever::create(Animate::create(steps)));
    // Runs beside the endless step animation. That animation has no end of its own, so the
    // callback stops all the cat's actions before hiding it.
    cat_->runAction(Sequence::create(MoveTo::create(kCatCrossing, Vec2(toRight ? right : left, y)),
                                     CallFunc::create([this]() {
                                         cat_->stopAllActions();
                                         cat_->setVisible(false);
                                     })));
    // The next walk starts 7 + 8 s after this one at the earliest, which is well after the 7 s
    // crossing has ended.
    scheduleOnce(
        "cat", [this](float) { walkCat(); }, kCatCrossing + kCatEvery + kCatSpread * random01());
}

void GussesNum::addmugun() {
    Sprite* bg = background();
    Global* gl = g();

    questioner_ = Sprite::create("gn_madaiji1.png");
    questioner_->setAnchorPoint(Vec2(0.5f, 0));
    questioner_->setPosition(at(bg, kQuestionerX, kQuestionerY));
    bg->addChild(questioner_, kZCharacters, kQuestionerTag);
    questionerIdle();

    stick_ = Sprite::create("gn_mugundaiji1.png");
    stick_->setAnchorPoint(Vec2(0.5f, 0));
    stick_->setPosition(at(bg, kStickX, kStickY));
    bg->addChild(stick_, kZCharacters, kStickTag);
    stickIdle();

    helmetPicture_ = Sprite::create("gn_toukui.png");
    helmetPicture_->setPosition(at(stick_, kHelmetX, kHelmetY));
    helmetPicture_->setVisible(false);
    // The helmet is a child of the stick and its speech picture a child of the helmet, so both
    // follow the stick, and hiding the helmet hides the speech picture with it.
    stick_->addChild(helmetPicture_, 1, kHelmetTag);
    helmetSpeak_ = Sprite::create("gn_toukuishuo.png");
    helmetSpeak_->setPosition(at(helmetPicture_, 0.5f, 0.5f));
    helmetSpeak_->setVisible(false);
    helmetPicture_->addChild(helmetSpeak_, 0, kHelmetSpeakTag);

    // Her bubble: right of her head and above it.
    bubble_ = Sprite::create("gn_beidaEff.png");
    Size her = questioner_->getContentSize();
    bubble_->setPosition(questioner_->getPosition() + Vec2(kBubbleRight * her.width, kBubbleUp * her.height));
    bubble_->setScale(kBubbleSmall);
    bubble_->setVisible(false);
    bg->addChild(bubble_, kZBubble, kQuestionBubbleTag);
    // The zero is never seen: the bubble is hidden until changeName has set its first content.
    bubbleNumber_ = redDigits(0, image());
    bubbleNumber_->setPosition(at(bubble_, 0.5f, 0.5f));
    bubble_->addChild(bubbleNumber_);
    bubblePass_ = Sprite::create("gn_pass.png");
    bubblePass_->setPosition(at(bubble_, 0.5f, 0.5f));
    bubblePass_->setVisible(false);
    bubble_->addChild(bubblePass_);

    // The number board with N, and below it the rule bubble the ready screen shows.
    Sprite* board = Sprite::create("gn_zhutou.png");
    board->setPosition(gl->getWinZeroX() + kBoardAlong * board->getContentSize().width,
                       kBoardY * bg->getContentSize().height);
    addChild(board, kZBoard);
    CharMapLabel* number = redDigits(n_, kBoardDigits * image());
    number->setPosition(at(board, 0.5f, 0.5f));
    board->addChild(number);

    Sprite* rule = Sprite::create("gn_show.png");
    rule->setAnchorPoint(Vec2(0.15f, 1));
    rule->setPosition(board->getPositionX(), kRuleBubbleY * bg->getContentSize().height);
    rule->setVisible(false);
    // Added to this layer under a tag instead of being kept in a member, because time mode removes
    // it; kunmumashuoBegin and readyGame look it up and cope with its absence.
    addChild(rule, kZRuleBubble, kRuleBubbleTag);
    TextLabel* ruleText = TextLabel::create(Lang::format("逢%d的尾数,倍数", n_), "Thonburi", kRuleTextSize);
    ruleText->setColor(kTextColour);
    ruleText->setPosition(at(rule, 0.5f, kTextLineY));
    rule->addChild(ruleText);
    Sprite* rulePass = Sprite::create("gn_guo.png");
    rule->addChild(rulePass);
    addPressLine(rule, kPressLineY, kRuleTextSize, rulePass);

    // The hint panel over the stick, its tail pointing down at him.
    hintPanel_ = Sprite::create("gn_show.png");
    hintPanel_->setFlipY(true);
    hintPanel_->setAnchorPoint(Vec2(0.15f, 0));
    hintPanel_->setScale(uiScale());
    hintPanel_->setPosition(kHintX * stick_->getContentSize().width, stick_->getContentSize().height);
    hintPanel_->setVisible(false);
    stick_->addChild(hintPanel_, kZHintPanel, kHintPanelTag);
    // Only a placeholder: showHint replaces the text before the panel becomes visible.
    hintText_ = TextLabel::create(Lang::format("18非%d的尾数,倍数", n_), "Thonburi", kHintTextSize);
    hintText_->setColor(kTextColour);
    // The panel picture is flipped, so the line heights are mirrored: the rule bubble has its
    // lines at 0.6 and 0.3 of the height, this panel at 0.7 and 0.4.
    hintText_->setPosition(at(hintPanel_, 0.5f, 1 - kPressLineY));
    hintPanel_->addChild(hintText_, 0, kHintTextTag);
    Sprite* hintPass = Sprite::create("gn_guo.png");
    hintPanel_->addChild(hintPass, 0, kHintPassTag);
    addPressLine(hintPanel_, 1 - kTextLineY, kHintTextSize, hintPass, kHintPressTag);
    Sprite* hintSay = Sprite::create("gn_jie.png");
    // Must follow addPressLine, which is what gives hintPass its place. The two pictures share
    // that spot, and showHint makes exactly one of them visible.
    hintSay->setPosition(hintPass->getPosition());
    hintPanel_->addChild(hintSay, 0, kHintSayTag);
}

// --- start and the ready screen ------------------------------------------------------------------------

void GussesNum::startGame() {
    scheduleOnce(
        "kunmumashuoBegin", [this](float) { kunmumashuoBegin(); }, kIntroDelay);
}

void GussesNum::kunmumashuoBegin() {
    // The frame's ready screen (button, dimming, the banners outside time mode) with the rule bubble.
    RoundFrame::ready();
    if (Node* rule = getChildByTag(kRuleBubbleTag)) {
        rule->setVisible(true);
        ScaleBy* grow = ScaleBy::create(kRulePulse, kRulePulseBy);
        rule->runAction(RepeatForever::create(Sequence::create(grow, grow->reverse())));
    }
}

void GussesNum::readyGame() {
    Node* rule = getChildByTag(kRuleBubbleTag);
    // With the bubble gone there is nothing to shrink, so the frame's own start runs directly.
    if (!rule) {
        RoundFrame::readyGame();
        return;
    }
    // The pulse repeats for ever and also sets the scale, so it would work against the shrinking
    // below if it were left running.
    rule->stopAllActions();
    if (!g()->getSGMode()) {
        rule->setVisible(false);
        RoundFrame::readyGame();
        return;
    }
    // Time mode: the bubble shrinks away, then the numbered ready-go.
    rule->runAction(Sequence::create(ScaleTo::create(kRuleShrink, kRuleShrinkTo),
                                     CallFunc::create([this]() { RoundFrame::readyGame(); }),
                                     RemoveSelf::create()));
}

// --- props --------------------------------------------------------------------------------------------

void GussesNum::useProps() {
    // The helmet: worn, shaking on the stick's head until it takes a blow.
    helmet_ = true;
    helmetPicture_->setVisible(true);
    float step = kHelmetShake * image();
    // The two moves are relative and cancel out, so the helmet keeps its place on the head however
    // long it shakes.
    helmetPicture_->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(kHelmetShakeTime, Vec2(0, step)), MoveBy::create(kHelmetShakeTime, Vec2(0, -step)))));
}

void GussesNum::noProps() {
    helmet_ = false;
}

// --- a turn -------------------------------------------------------------------------------------------

void GussesNum::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    mugunmashuohua();
}

void GussesNum::mugunmashuohua() {
    // Answers are refused while she speaks. beiginTime lifts the hold after 2 loops of 2 frames at
    // 0.13 s, about 0.52 s; if the animation is not available it is called at once, so the turn
    // still opens.
    hold_ = true;
    questioner_->stopAllActions();
    if (Animation* speak = animationOf({"gn_mashuo1.png", "gn_mashuo2.png"}, kFrame, kSpeakLoops))
        questioner_->runAction(Sequence::create(Animate::create(speak), CallFunc::create([this]() {
                                                    questionerIdle();
                                                    beiginTime();
                                                })));
    else
        beiginTime();

    // Must come before count_ moves on, since it shows count_ + 1. With n = 3 and count_ at 6, she
    // says 7 and the player answers for 8; the next turn shows 9 as a pass and asks for 10, and
    // the one after that shows 11 and asks for 12, a pass.
    changeName();
    int p = count_ + 2;
    count_ = p;

    // Each kind of hint is shown once, and a number that is both a multiple and an ending is
    // explained as a multiple first. With n = 4 and count_ starting at 6, 8 brings the multiple
    // hint, 10 the plain one, 12 none because its kind has been used, and 14 the ending hint.
    if (isTeaching()) {
        if (p % n_ == 0 && hints_[kMultipleHint] == 0)
            showHint(kMultipleHint, Lang::format("%d是%d的倍数", p, n_), true);
        else if (p % 10 == n_ && hints_[kEndingHint] == 0)
            showHint(kEndingHint, Lang::format("%d是%d的尾数", p, p % 10), true);
        else if (!isPassNumber(p, n_) && hints_[kPlainHint] == 0)
            showHint(kPlainHint, Lang::format("%d非%d的尾数,倍数", p, n_), false);
    }

    if (Node* dot = getChildByTag(kTimeDotTag)) {
        float hud = hudScale();
        dot->stopAllActions();
        // The clock is refilled at the dot's smallest size, 0.1 s in, which is before her 0.52 s
        // of speech ends and the player may answer.
        dot->runAction(Sequence::create(
            ScaleTo::create(kDotStep, kDotShrink * hud), CallFunc::create([this]() { resetTimeNum(); }),
            ScaleTo::create(kDotStep, kDotGrow * hud), ScaleTo::create(kDotStep, hud)));
    } else {
        resetTimeNum();
    }
}

void GussesNum::showHint(HintKind kind, const std::string& text, bool pass) {
    hintShown_ = true;
    ++hints_[std::size_t(kind)];
    hintText_->setString(text);
    if (Node* passPicture = hintPanel_->getChildByTag(kHintPassTag)) passPicture->setVisible(pass);
    if (Node* sayPicture = hintPanel_->getChildByTag(kHintSayTag)) sayPicture->setVisible(!pass);
    float ui = uiScale();
    hintPanel_->stopAllActions();
    hintPanel_->setScale(kHintStart * ui);
    // The small scale is set before the delay, so the panel is already at 0.8 when Show reveals it
    // and then grows past full size and settles. The hand does not wait for this and appears at
    // once.
    hintPanel_->runAction(Sequence::create(DelayTime::create(kHintDelay), Show::create(),
                                           ScaleTo::create(kBubbleGrow, kHintBig * ui),
                                           ScaleTo::create(kBubbleSettle, ui)));
    SpriteMenuItem* right = pass ? passButton_ : sayButton_;
    hand_->setPosition(right->getPosition());
    hand_->setVisible(true);
}

void GussesNum::beiginTime() {
    // Returning here leaves hold_ set, so no answer is accepted once the round is over.
    if (isGameOver()) return;
    hold_ = false;
    reactionTimer().start();
}

void GussesNum::changeName() {
    int q = count_ + 1;
    bool pass = isPassNumber(q, n_);
    // q and pass are captured by value because this may run after the bubble has shrunk, when
    // mugunmashuohua has already moved count_ on by two.
    auto show = [this, q, pass]() {
        bubbleNumber_->setString(Lang::format("%d", q));
        bubbleNumber_->setVisible(!pass);
        bubblePass_->setVisible(pass);
    };
    FiniteTimeAction* bounce =
        Sequence::create(ScaleTo::create(kBubbleGrow, kBubbleBig), ScaleTo::create(kBubbleSettle, 1.0f));
    bubble_->stopAllActions();
    // The first bubble has nothing to replace, so it is filled and grows straight away. Later ones
    // shrink to 0.3 first and swap their content at the smallest size.
    if (!bubbleShown_) {
        bubbleShown_ = true;
        show();
        bubble_->setVisible(true);
        bubble_->runAction(bounce);
        return;
    }
    bubble_->runAction(
        Sequence::create(ScaleTo::create(kBubbleGrow, kBubbleSmall), CallFunc::create(show), bounce));
}

void GussesNum::resetTimeNum() {
    setClock(turnSeconds_, 0);
}

// --- an answer ----------------------------------------------------------------------------------------

void GussesNum::menuLeft(Ref*) {
    answerWith(false);
}

void GussesNum::menuRight(Ref*) {
    answerWith(true);
}

void GussesNum::answerWith(bool pass) {
    // An answer counts only in the open part of a turn. Setting hold_ below makes a second tap in
    // the same turn fall out here, so one number can't be scored twice.
    if (hold_ || isGameOver() || state() != RoundState::Playing) return;
    Global* gl = g();
    gl->playEffect("pashuBtnEff.mp3");
    hold_ = true;
    // Called while helmet_ still has its old value, since that decides whether the helmet's speech
    // picture or the stick himself speaks. A wrong answer clears the flag further down.
    mugunshuohua();
    answerBubble(pass);

    float r = reactionTimer().stop();
    ++answers_;
    // Wrong answers count here as well, but time-outs do not. The turn drops from 5 s to 4 s with
    // the third answer and reaches 1 s with the twelfth, where it stays; the new length applies
    // from the next clock refill.
    if (answers_ % kAnswersPerSpeedUp == 0) turnSeconds_ = std::max(kTurnSecondsLeast, turnSeconds_ - 1);

    // Right when the button agrees with the number: for n = 4 and count_ = 14 only the pass button
    // is right, for 10 only the say button.
    if (pass == isPassNumber(count_, n_)) {
        gl->playEffect("dm_diandui.mp3");
        // The limits belong to the better score: 0.5 s earns 4 points, 0.6 s earns 2, 0.7 s still
        // 2, and 0.8 s earns 1.
        addScore(r <= kFastAnswer ? kFastPoints : (r <= kQuickAnswer ? kQuickPoints : kSlowPoints));
        // Asked again after scoring, so that no further turn is scheduled if the round is over by
        // then.
        if (!isGameOver())
            scheduleOnce(
                "nextTurn", [this](float) { mugunmashuohua(); }, kNextTurnDelay);
        return;
    }
    if (helmet_) {
        // The flag is cleared now, but the picture stays visible; mugubeida2 goes by the picture
        // to tell that this blow hits the helmet. The next turn comes from punishmentOver, not
        // from a timer.
        helmet_ = false;
        mugubeida();
        return;
    }
    showTimeUpSign();
    // Has to be set before the blow has played out, because punishmentOver checks it and would
    // otherwise begin another turn. The 1 s wait leaves room for the 0.5 s swing to land and the
    // crying to show.
    setGameOver();
    setGameButtonsEnabled(false);
    scheduleGameOver(kGameOverDelay);
    mugubeida();
}

void GussesNum::mugunshuohua() {
    // The hint has been answered: it goes, and with it the hold it put on the clock.
    hintShown_ = false;
    hintPanel_->stopAllActions();
    hintPanel_->setVisible(false);
    hand_->setVisible(false);
    // With the helmet on, only its speech picture blinks and the stick's own animation runs on
    // untouched.
    if (helmet_) {
        helmetSpeak_->stopAllActions();
        helmetSpeak_->runAction(Blink::create(kHelmetBlink, kHelmetBlinks));
        return;
    }
    stick_->stopAllActions();
    if (Animation* speak = animationOf({"gn_mugunshuo1.png", "gn_mugunshuo2.png", "gn_mugunshuo3.png",
                                        "gn_mugunshuo4.png", "gn_mugunshuo5.png", "gn_mugunshuo6.png",
                                        "gn_mugunshuo7.png", "gn_mugunshuo8.png", "gn_mugunshuo1.png"},
                                       kFrame))
        stick_->runAction(
            Sequence::create(Animate::create(speak), CallFunc::create([this]() { stickIdle(); })));
}

void GussesNum::answerBubble(bool pass) {
    Sprite* bubble = Sprite::create("gn_beidaEff.png");
    bubble->setPosition(at(stick_, kAnswerX, kAnswerY));
    bubble->setScale(kAnswerScale);
    stick_->addChild(bubble, kZAnswerBubble);
    // Shows what the player chose, not what was right: after a wrong tap on say, the bubble still
    // carries the number that should have been passed.
    Node* content = pass ? static_cast<Node*>(Sprite::create("gn_pass.png")) : redDigits(count_, image());
    content->setPosition(at(bubble, 0.5f, 0.5f));
    bubble->addChild(content);
    bubble->runAction(Sequence::create(ScaleTo::create(kBubbleGrow, kAnswerBig),
                                       Repeat::create(Sequence::create(ScaleTo::create(kWobble, kAnswerSmall),
                                                                       ScaleTo::create(kWobble, kAnswerBig)),
                                                      kWobbles),
                                       ScaleTo::create(kBubbleGrow, kAnswerScale), RemoveSelf::create()));
}

// --- a time-out and the punishment ---------------------------------------------------------------------

void GussesNum::timeUp() {
    // The measured time is not used: a time-out earns no points and does not count towards the
    // speed-up.
    reactionTimer().stop();
    hold_ = true;
    if (helmet_) {
        // The helmet takes it: the unanswered number is dropped and the next turn follows the blow.
        helmet_ = false;
        // Refills the clock for the blow instead of leaving it run out. If 8 went unanswered, the
        // next turn still moves on, with 9 for her and 10 for the player.
        setClock(turnSeconds_, 0);
        mugubeida();
        return;
    }
    setClock(0, 0);
    setGameOver();
    mugubeida();
    showTimeUpSign();
    setGameButtonsEnabled(false);
    scheduleGameOver(kGameOverDelay);
    g()->playEffect("Timeover.mp3");
}

void GussesNum::mugubeida() {
    // Clears her idle loop or a speech still running. In the latter case the beiginTime call
    // behind the speech is dropped too, so hold_ stays set through the blow.
    questioner_->stopAllActions();
    Animation* swing = animationOf(
        {"gn_madaren1.png", "gn_madaren2.png", "gn_madaren3.png", "gn_madaren4.png", "gn_madaren5.png"},
        kBlowFrame);
    CallFunc* blow = CallFunc::create([this]() { mugubeida2(); });
    if (swing)
        questioner_->runAction(Sequence::create(Animate::create(swing), blow));
    else
        questioner_->runAction(blow);
}

void GussesNum::mugubeida2() {
    g()->playEffect("gn_beida.mp3");
    Sprite* bg = background();
    bg->stopAllActions();
    // A pulse cut short would leave the backdrop at some size above 1, so the scale is reset
    // before the new pulses. The characters and the street are its children and pulse with it.
    bg->setScale(1.0f);
    bg->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(kPulseTime, kPulse), ScaleTo::create(kPulseTime, 1.0f)), kPulses));

    Sprite* flash = Sprite::create("gn_beidaEff.png");
    flash->setPosition(at(stick_, kFlashX, kFlashY));
    flash->setScale(kFlashScale);
    stick_->addChild(flash, kZAnswerBubble);
    flash->runAction(Sequence::create(FadeOut::create(kFlashFade), RemoveSelf::create()));

    // helmet_ is already false here whether or not the helmet was worn, so the picture's
    // visibility decides. Without it the stick cries in an endless loop, which also replaces any
    // speech animation from the answer.
    if (helmetPicture_->isVisible()) {
        knockHelmetOff();
    } else {
        g()->playEffect("gn_ku.mp3");
        stick_->stopAllActions();
        if (Animation* cry = animationOf({"gn_mugunbeida1.png", "gn_mugunbeida2.png"}, kFrame))
            stick_->runAction(RepeatForever::create(Animate::create(cry)));
    }

    Animation* after = animationOf({"gn_madaren6.png", "gn_madaren7.png"}, kBlowFrame);
    Animation* angry = animationOf({"gn_manu1.png", "gn_manu2.png"}, kFrame, kAngryLoops);
    CallFunc* over = CallFunc::create([this]() { punishmentOver(); });
    // Either way punishmentOver follows, so a missing animation can't stall the round. With both,
    // it comes after 2 x 0.1 + 3 x 2 x 0.13 = 0.98 s.
    if (after && angry)
        questioner_->runAction(Sequence::create(Animate::create(after), Animate::create(angry), over));
    else
        questioner_->runAction(over);
}

void GussesNum::knockHelmetOff() {
    helmetPicture_->stopAllActions();
    helmetSpeak_->stopAllActions();
    // After a wrong answer the 0.65 s blink is still running when the blow lands at 0.5 s, so
    // stopping it could leave the speech picture visible on the flying helmet.
    helmetSpeak_->setVisible(false);
    float w = screenWidth(), h = screenHeight();
    BezierConfig curve{Vec2(0.2f * w, 0.2f * h), Vec2(0.4f * w, -0.2f * h), Vec2(w, -0.8f * h)};
    // The curve is relative to the helmet's place: up and to the right at first, then down by 0.8
    // of the screen height and a full width across. The final Hide is what makes the next blow
    // count as unprotected; it comes 1 s after the hit, before another turn and swing can have
    // passed.
    helmetPicture_->runAction(Sequence::create(
        Spawn::create(RotateBy::create(kHelmetFlight, 360), BezierBy::create(kHelmetFlight, curve)),
        Hide::create()));
}

void GussesNum::punishmentOver() {
    // After a lost round this leaves the stick crying. Going on is only for a blow the helmet
    // took.
    if (isGameOver()) return;
    stick_->stopAllActions();
    stickIdle();
    mugunmashuohua();
}

void GussesNum::questionerIdle() {
    // Plays the pictures up to the fifth and back to the first, so the loop closes without a jump.
    // It adds an endless action and stops nothing, so earlier animations must have ended or been
    // stopped by the caller.
    if (Animation* idle =
            animationOf({"gn_madaiji2.png", "gn_madaiji3.png", "gn_madaiji4.png", "gn_madaiji5.png",
                         "gn_madaiji4.png", "gn_madaiji3.png", "gn_madaiji2.png", "gn_madaiji1.png"},
                        kFrame))
        questioner_->runAction(RepeatForever::create(Animate::create(idle)));
}

void GussesNum::stickIdle() {
    if (Animation* idle = animationOf({"gn_mugundaiji2.png", "gn_mugundaiji1.png"}, kFrame))
        stick_->runAction(RepeatForever::create(Animate::create(idle)));
}

// --- the end ------------------------------------------------------------------------------------------

void GussesNum::gameOverLose() {
    // Nothing of the game runs on under the failure panel: no next turn, no street.
    unscheduleAllTimers();
    RoundFrame::gameOverLose();
}

// --- the runner ---------------------------------------------------------------------------------------

void GussesNum::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("n").value(n_);
    // The raw draw, which can be lower than the first count: for n = 3 a start value of 11 goes
    // with a count of 13 before the first turn.
    out.key("startValue").value(startValue_);
    out.key("count").value(count_);
    out.key("answers").value(answers_);
    out.key("turnSeconds").value(turnSeconds_);
    out.key("hold").value(hold_);
    out.key("hintShown").value(hintShown_);
    out.key("helmet").value(helmet_);
    out.endObject();
}
