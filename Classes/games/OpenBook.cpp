/*
 * Runs one round of the page-turning game with named timers and node actions. The constructor
 * picks the target page, initUI builds the scenery, and startGame leads through the teacher's
 * speech to ready. Each accepted tap on the turn button adds a page sprite that removes itself and
 * raises pagesTurned_, the count the finish button compares with the target. The finish button and
 * the clock both end the round through endTurning, which cancels the timers, and only then
 * schedule the teacher's reaction and the result. The boys and the teacher's head follow a timer
 * loop of their own, which endTurning also breaks.
 */
#include "games/OpenBook.h"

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
using layout::uiScale;
using round_pieces::animationOf;
using round_pieces::at;
using round_pieces::twoPictureItem;

namespace {

// Play.
constexpr int kTargetLeast = 30, kTargetChoices = 5;  // pages 30..34
constexpr int kShownPages = 10, kBookmarkPages = 10;  // the bookmark shows ten pages more
// elapsed() subtracts what the clock has left from kTimeLimit, so kStartSeconds and kTimeLimit
// must stay equal. The goal text in the constructor spells out the 8 as well.
constexpr int kStartSeconds = 8;
constexpr double kTimeLimit = 8.0;
constexpr int kShownPageMost = 99;  // the display has two digits
constexpr int kWrongPagePictures = 12;
// Both delays count from the moment the round ends: the reaction starts after 0.3 s and has 1.7 s
// before the result.
constexpr float kReactionDelay = 0.3f, kResultDelay = 2.0f;
constexpr int kDigitGlyphs = 10;

// The book: each new page lies under the one before it until it turns, then over the pages turned
// before it; the stacking order starts at 100 and wraps before it reaches the turned pages.
constexpr int kPageDepthStart = 100, kPageDepthLeast = 9;
constexpr int kZStackBottom = 0, kZBookGlow = -1, kZBookRays = -2;
constexpr int kZPageDisplay = kPageDepthStart + 1;  // over every page, so a flipping page never hides it
constexpr float kPageX = 0.5f, kPageY = 0.1f;       // of the book, where the pages are hinged
constexpr float kPageFrame = 0.1f;

// Scenery, in fractions of the backdrop unless said otherwise.
constexpr float kTeacherBookRaise = 0.13f;
constexpr float kBoardX = 0.76f, kBoardY = 0.82f;
constexpr float kBookY = 0.37f;
constexpr int kZBook = 4;
constexpr float kPageDisplayX = 0.5f, kPageDisplayY = 0.9f;  // of the book
constexpr float kPageNumberX = 0.5f, kPageNumberY = 0.6f;    // of the display
constexpr float kBodyX = 0.5f, kBodyY = 0.62f;
constexpr float kHeadY = 0.76f;    // of the body
constexpr float kBoyAlong = 0.6f;  // of his width, in from the screen's edge
constexpr float kBoyY = 0.6f;

// Buttons.
constexpr int kZButtonBar = 11;
constexpr float kButtonsY = 0.3f, kButtonAlong = 0.25f;                          // of the bar
constexpr float kTurnCalloutX = 0.4f, kFinishCalloutX = 0.6f, kCalloutY = 1.4f;  // of its button
constexpr float kCalloutPulse = 1.05f, kCalloutPulseTime = 0.1f;
constexpr float kCalloutTextSize = 30;

// Page display flash.
constexpr float kFlashGrow = 1.1f, kFlashIn = 0.1f, kFlashOut = 0.4f;

// The teacher.
constexpr float kStartDelay = 0.5f;
constexpr float kSpeakFrame = 0.13f;
constexpr float kSpeakX = 0.51f, kSpeakY = 0.624f;
constexpr float kWinX = 0.49f, kWinY = 0.624f;
constexpr float kLoseX = 0.5f, kLoseY = 0.64f;
constexpr float kReactionFrame = 0.1f;
constexpr unsigned kAngryLoops = 2;
constexpr float kRaysPerSecond = 60;
constexpr float kBackdropPulse = 1.05f, kWinPulseStep = 0.08f, kLosePulseStep = 0.05f;
constexpr unsigned kBackdropPulses = 4;
constexpr float kShoutX = 1.1f, kShoutY = 1.6f;  // of the body
constexpr float kShakeTime = 0.1f, kShakeX = 3, kShakeY = 1;
constexpr float kLineUpperY = 0.75f, kLineLowerY = 0.25f;  // the shout's lines, on its left side

// The decoration.
constexpr float kBoyIdleFrame = 0.13f, kBoyFrame = 0.1f;
constexpr float kGiggleAfterLeast = 2, kGiggleAfterSpread = 4;      // 2..6 s
constexpr float kBoyGiggleLeast = 0.2f, kBoyGiggleSpread = 0.6f;    // 0.2..0.8 s
constexpr unsigned kGigglePairsLeast = 3, kGigglePairChoices = 10;  // 3..12
constexpr float kTurnAfterLeast = 0.8f, kTurnAfterSpread = 1.6f;    // 0.8..2.4 s
constexpr float kTurnTowardGiggler = 0.75f;
constexpr float kHeadTurnFrame = 0.1f, kHeadTurnedFor = 1.0f;
constexpr float kHeadFrame = 0.2f, kHeadWaitLeast = 2, kHeadWaitSpread = 2;  // 2..4 s

constexpr const char* kSpeech[] = {"ob_tspeak2.png", "ob_tspeak3.png", "ob_tspeak4.png", "ob_tspeak5.png",
                                   "ob_tspeak4.png", "ob_tspeak3.png", "ob_tspeak4.png", "ob_tspeak5.png",
                                   "ob_tspeak4.png", "ob_tspeak3.png", "ob_tspeak2.png"};

Global* g() {
    return Global::toIns();
}

// The reverse step undoes the growth exactly, so the node swings between its own scale and that
// scale times the factor without creeping larger.
void pulseForever(Node* n, float by, float time) {
    ScaleBy* grow = ScaleBy::create(time, by);
    n->runAction(RepeatForever::create(Sequence::create(grow, grow->reverse())));
}

// As with the pulse, each move is taken back, so the node does not drift however long it shakes.
void shakeForever(Node* n, Vec2 by) {
    MoveBy* move = MoveBy::create(kShakeTime, by);
    n->runAction(RepeatForever::create(Sequence::create(move, move->reverse())));
}

}  // namespace

Scene* OpenBook::scene() {
    return sceneHolding(create());
}

OpenBook* OpenBook::create() {
    return createDefault<OpenBook>();
}

OpenBook::OpenBook() : RoundFrame(Global::kOpenBook) {
    setClockMode(ClockMode::CountDown);
    // Drawn once, before anything is built, so the goal banner, the blackboard and the turn
    // button's callout all name the same page.
    targetPage_ = kTargetLeast + int(random32() % kTargetChoices);
    shownPagesLimit_ = kShownPages;
    pageDepth_ = kPageDepthStart;
    // One banner only: the goal names the page.
    setBanners(Lang::format("8秒内翻到%d页", targetPage_), "");
}

OpenBook::~OpenBook() {
    log("释放翻书");
}

// --- building -----------------------------------------------------------------------------------------

void OpenBook::initUI() {
    // The backdrop comes first because addNumObj and addTeacher place their sprites in fractions
    // of it and hang them on it.
    addBackground("ob_bg.png");
    addNumObj();
    addTeacher();
    addBtn();
    addTimeLable(false);
    setClock(kStartSeconds, 0);
}

void OpenBook::addNumObj() {
    Sprite* bg = background();
    float image = g()->getimageScale();

    Sprite* teacherBook = Sprite::create("ob_tBook.png");
    teacherBook->setPosition(at(bg, 0.5f, 0.5f + kTeacherBookRaise));
    bg->addChild(teacherBook, 0, kTeacherBookTag);

    CharMapLabel* board =
        CharMapLabel::create(Lang::format("%d", targetPage_), "ob_heibanNum.png", kDigitGlyphs);
    board->setAnchorPoint(Vec2(0.5f, 0.5f));
    board->setScale(image);
    board->setPosition(at(bg, kBoardX, kBoardY));
    bg->addChild(board);

    book_ = Sprite::create("ob_book.png");
    book_->setPosition(at(bg, 0.5f, kBookY));
    bg->addChild(book_, kZBook);

    pageDisplay_ = Sprite::create("ob_pageNumBg.png");
    pageDisplay_->setAnchorPoint(Vec2(0.5f, 0));
    pageDisplay_->setPosition(at(book_, kPageDisplayX, kPageDisplayY));
    // The display and its label are faded as two separate nodes in menuLeft and menuRight, so each
    // has to be made invisible by itself here.
    pageDisplay_->setOpacity(0);
    book_->addChild(pageDisplay_, kZPageDisplay);
    pageLabel_ = CharMapLabel::create("", "ob_pageNum.png", kDigitGlyphs);
    pageLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    pageLabel_->setScale(image);
    pageLabel_->setPosition(at(pageDisplay_, kPageNumberX, kPageNumberY));
    pageLabel_->setOpacity(0);
    pageDisplay_->addChild(pageLabel_);
}

void OpenBook::addTeacher() {
    Sprite* bg = background();
    leftBoy_ = Sprite::create("ob_boyLeft1.png");
    // The boys keep their distance from the screen's edges, whatever part of the backdrop is
    // visible: a boy 200 wide gets his x at 0.6 * 200 = 120 in from the edge, converted into the
    // backdrop's coordinates. Only his height is a fraction of the backdrop.
    float leftX = g()->getWinZeroX() + kBoyAlong * leftBoy_->getContentSize().width;
    leftBoy_->setPosition(bg->convertToNodeSpace(Vec2(leftX, 0)).x, kBoyY * bg->getContentSize().height);
    bg->addChild(leftBoy_);
    rightBoy_ = Sprite::create("ob_boyRinght.png");
    float rightX = g()->getWinWidthX() - kBoyAlong * rightBoy_->getContentSize().width;
    rightBoy_->setPosition(bg->convertToNodeSpace(Vec2(rightX, 0)).x, kBoyY * bg->getContentSize().height);
    bg->addChild(rightBoy_);

    body_ = Sprite::create("ob_tbody.png");
    // Anchored at the bottom middle, the teacher keeps her footing when placeBody swaps in a
    // picture of another height.
    body_->setAnchorPoint(Vec2(0.5f, 0));
    body_->setPosition(at(bg, kBodyX, kBodyY));
    bg->addChild(body_);
    head_ = Sprite::create("ob_thead2.png");
    head_->setAnchorPoint(Vec2(0.5f, 0));
    head_->setPosition(at(body_, 0.5f, kHeadY));
    body_->addChild(head_);
}

void OpenBook::addBtn() {
    Global* gl = g();
    Sprite* bar = Sprite::create("ob_btnbg.png");
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setScale(uiScale());
    bar->setPosition(gl->getCenterPos().x, gl->getWinZeroY());
    addChild(bar, kZButtonBar);

    turnButton_ = twoPictureItem("ob_btnFanU.png", "ob_btnFanD.png", bindCallback(this, &OpenBook::menuLeft));
    finishButton_ =
        twoPictureItem("ob_btnFinU.png", "ob_btnFinD.png", bindCallback(this, &OpenBook::menuRight));
    // The menu sits at the middle of the bar, so on a bar 400 wide the buttons land at 100 and
    // 300.
    float along = kButtonAlong * bar->getContentSize().width;
    turnButton_->setPosition(-along, 0);
    finishButton_->setPosition(along, 0);
    Menu* menu = Menu::create({turnButton_, finishButton_});
    menu->setPosition(at(bar, 0.5f, kButtonsY));
    bar->addChild(menu);
    addGameButton(turnButton_);
    addGameButton(finishButton_);

    // The tutorial's callouts point down at their buttons; the finish button's is mirrored to lean left.
    struct Callout {
        SpriteMenuItem* button;
        float x;
        bool mirrored;
        std::string text;
    };
    for (const Callout& c :
         {Callout{turnButton_, kTurnCalloutX, false, Lang::format("翻到%d页", targetPage_)},
          Callout{finishButton_, kFinishCalloutX, true, "翻完点这"}}) {
        Sprite* callout = Sprite::create("teach_text.png");
        callout->setFlipY(true);
        callout->setFlipX(c.mirrored);
        callout->setPosition(at(c.button, c.x, kCalloutY));
        // Hidden until ready shows it, though its pulse already runs. ready and hideCallouts find
        // it again by kCalloutTag.
        callout->setVisible(false);
        pulseForever(callout, kCalloutPulse, kCalloutPulseTime);
        // If the label cannot be made, the callout is still added, just without words.
        if (TextLabel* text = TextLabel::create(c.text, "Thonburi", kCalloutTextSize)) {
            text->setPosition(at(callout, 0.5f, 0.5f));
            callout->addChild(text);
        }
        c.button->addChild(callout, 0, kCalloutTag);
    }

    addPauseButton();
}

// --- props --------------------------------------------------------------------------------------------

void OpenBook::useProps() {
    // The bookmark: more of the turned pages show their number.
    shownPagesLimit_ = kShownPages + kBookmarkPages;
}

void OpenBook::noProps() {}

// --- the intro and the ready screen ------------------------------------------------------------------

void OpenBook::startGame() {
    scheduleOnce(
        "tSpeakBegin", [this](float) { tSpeakBegin(); }, kStartDelay);
}

// The eleven speech pictures at 0.13 s each take about 1.43 s, and ready follows as the last step
// of the same sequence. The head stays hidden until ready shows it again.
void OpenBook::tSpeakBegin() {
    placeBody(kSpeakX, kSpeakY, kSpeech[0]);
    head_->setVisible(false);
    Animation* speech = animationOf(kSpeech, kSpeakFrame);
    CallFunc* then = CallFunc::create([this]() { ready(); });
    // Without the animation the callback still has to run, or the round would never get to the
    // ready screen.
    if (speech)
        body_->runAction(Sequence::create(Animate::create(speech), then));
    else
        body_->runAction(then);
}

// Runs as an action of body_, and placeBody stops all of that sprite's actions. A step added after
// the callback in tSpeakBegin may therefore never run.
void OpenBook::ready() {
    head_->setVisible(true);
    placeBody(kBodyX, kBodyY, "ob_tbody.png");
    RoundFrame::ready();
    // The callouts stay up until the first accepted tap on the turn button or the end of the
    // round, whichever comes first; both go through hideCallouts.
    if (readTeach()) {
        saveTeach();
        for (SpriteMenuItem* button : {turnButton_, finishButton_})
            if (Node* callout = button->getChildByTag(kCalloutTag)) callout->setVisible(true);
    }
}

// Starts the decoration only now, so the boys and the head keep still through the speech and the
// ready screen.
void OpenBook::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    boysIdle();
    headIdle();
    giggleLater();
}

// --- play ---------------------------------------------------------------------------------------------

void OpenBook::menuLeft(Ref*) {
    if (isGameOver() || state() != RoundState::Playing) return;
    hideCallouts();
    turnPage();
    // Counted even when the turn could not be animated. This count, not the number on the display,
    // decides the result.
    ++pagesTurned_;
    // Past the limit a turn still counts but nothing flashes: pages 1 to 10 show their number, or
    // 1 to 20 with the bookmark.
    if (pagesTurned_ > shownPagesLimit_) return;

    pageLabel_->setString(Lang::format("%d", pagesTurned_));
    float image = g()->getimageScale();
    struct Flash {
        Node* node;
        float rest;
    };
    for (const Flash& f : {Flash{pageDisplay_, 1.0f}, Flash{pageLabel_, image}}) {
        // A quick tap can arrive within the 0.5 s flash, so the old one is stopped first. The
        // scales are absolute targets worked out from the resting size, so interrupted flashes do
        // not add up to an ever larger display.
        f.node->stopAllActions();
        f.node->runAction(Sequence::create(
            Spawn::create(FadeTo::create(kFlashIn, 255), ScaleTo::create(kFlashIn, kFlashGrow * f.rest)),
            Spawn::create(FadeTo::create(kFlashOut, 0), ScaleTo::create(kFlashOut, f.rest))));
    }
}

// Shows one turn but does not count it; menuLeft does that. The sprite is hinged at its bottom
// left corner for the first three pictures and at its bottom right corner for the last three,
// about 0.6 s in all, then removes itself. Several pages can be in the air at once.
void OpenBook::turnPage() {
    g()->playEffect("ob_fanshu.mp3");
    Sprite* page = Sprite::create("ob_bookAni1.png");
    page->setAnchorPoint(Vec2(0, 0));
    page->setPosition(at(book_, kPageX, kPageY));
    book_->addChild(page, pageDepth_);
    // Pages are added at depths 100 down to 10, so the 91st turn brings the value to 9 and it
    // starts again at 100.
    if (--pageDepth_ <= kPageDepthLeast) pageDepth_ = kPageDepthStart;

    Animation* lift = animationOf({"ob_bookAni1.png", "ob_bookAni2.png", "ob_bookAni3.png"}, kPageFrame);
    Animation* lay = animationOf({"ob_bookAni4.png", "ob_bookAni5.png", "ob_bookAni6.png"}, kPageFrame);
    // With either half missing the page would never reach RemoveSelf, so it is taken away at once.
    if (!lift || !lay) {
        page->removeFromParent();
        return;
    }
    // Over the spine: the page now lies on the left, over the pages turned before it.
    CallFuncN* flip = CallFuncN::create([this](Node* p) {
        // The position stays at the hinge; moving the anchor to the other bottom corner is what
        // puts the picture on the left side.
        p->setAnchorPoint(Vec2(1, 0));
        // pageDepth_ is read when the page flips, not when it was added. After a single first tap
        // it is 99 and the page goes to 1; if a second tap came before the flip it is 98 and the
        // page goes to 2.
        book_->reorderChild(p, kPageDepthStart - pageDepth_);
    });
    page->runAction(
        Sequence::create(Animate::create(lift), flip, Animate::create(lay), RemoveSelf::create()));
}

// Only an exact match wins; one page too many loses just as one too few does. endTurning has to
// come before the scheduling below, since it would cancel the reaction and the result too.
void OpenBook::menuRight(Ref*) {
    if (isGameOver() || state() != RoundState::Playing) return;
    finished_ = true;
    endTurning();
    // The head's idle loop is an action, not a timer, so endTurning does not stop it.
    head_->stopAllActions();

    std::string picture;
    if (pagesTurned_ == targetPage_) {
        picture = "ob_dufuRight.png";
        scheduleOnce(
            "tSpeakWin", [this](float) { tSpeakWin(); }, kReactionDelay);
    } else {
        setLoseLines(Lang::format("你翻到了:%d页", pagesTurned_), Lang::format("闯关要求:%d页", targetPage_));
        scheduleOnce(
            "tSpeakLose", [this](float) { tSpeakLose(); }, kReactionDelay);
        // The display now reveals the count even where turns had stopped flashing. Above 99 it
        // stays at 99, while the lose line gives the real number.
        pageLabel_->setString(Lang::format("%d", std::min(pagesTurned_, kShownPageMost)));
        for (Node* n : {static_cast<Node*>(pageDisplay_), static_cast<Node*>(pageLabel_)}) {
            n->stopAllActions();
            n->runAction(FadeTo::create(kFlashIn, 255));
        }
        // Only the fade runs from here on, so a flash cut short halfway would leave both nodes
        // enlarged without these resets.
        pageDisplay_->setScale(1.0f);
        pageLabel_->setScale(g()->getimageScale());
        picture = Lang::format("ob_dufu%d.png", 1 + int(random32() % kWrongPagePictures));
    }
    scheduleGameOver(kResultDelay);

    // The page the player opened shows under the last turning page.
    turnPage();
    // The turn above is only for show: pagesTurned_ keeps the value that was just judged, and
    // gameOver compares it again later.
    Sprite* opened = Sprite::create(picture);
    opened->setAnchorPoint(Vec2(0, 0));
    opened->setPosition(at(book_, kPageX, kPageY));
    // Below the page just added, whose depth is at least 10, and on the same hinge, so the picture
    // comes into view on the right as that page lifts.
    book_->addChild(opened, kZStackBottom);
}

// finished_ stays false on this path, so gameOver makes it a loss even if the count is right, say
// 32 of 32. With the clock set to zero, elapsed() gives the full 8 s.
void OpenBook::timeUp() {
    endTurning();
    setClock(0, 0);
    setLoseLines("你翻太慢了", "闯关要求:<5.48秒");
    scheduleOnce(
        "tSpeakLose", [this](float) { tSpeakLose(); }, kReactionDelay);
    scheduleGameOver(kResultDelay);
}

// Shared by both endings, and to be called before either schedules anything. Pages still in the
// air are driven by actions, so they finish their turn and remove themselves.
void OpenBook::endTurning() {
    hideCallouts();
    setGameOver();
    setGameButtonsEnabled(false);
    // Every timer of the round stops with the clock: the boys' and the teacher's next moves too.
    unscheduleAllTimers();
    unscheduleUpdate();
}

void OpenBook::gameOver() {
    // The finish button is the only way to win.
    if (finished_ && pagesTurned_ == targetPage_)
        gameOverWin();
    else
        gameOverLose();
}

double OpenBook::elapsed() const {
    // In floating point: the ticks are sixtieths, and whole-number division would drop them.
    return kTimeLimit - (double(clock().seconds()) * 100.0 + double(clock().ticks()) * 100.0 / 60.0) / 100.0;
}

// The label keeps its text after fading out, so this is the last number put on display, not
// necessarily one that is visible now. It is empty before the first turn.
std::string OpenBook::shownPage() const {
    return pageLabel_ ? pageLabel_->getString() : std::string();
}

void OpenBook::hideCallouts() {
    // The buttons are null until addBtn has run, hence the check.
    for (SpriteMenuItem* button : {turnButton_, finishButton_})
        if (Node* callout = button ? button->getChildByTag(kCalloutTag) : nullptr) callout->setVisible(false);
}

// --- the teacher's reactions --------------------------------------------------------------------------

void OpenBook::tSpeakWin() {
    placeBody(kWinX, kWinY, "ob_twin1.png");
    head_->setVisible(false);
    if (Animation* a = animationOf(
            {"ob_twin1.png", "ob_twin2.png", "ob_twin3.png", "ob_twin4.png", "ob_twin5.png", "ob_twin6.png"},
            kReactionFrame))
        body_->runAction(Animate::create(a));
    // Ends any giggling in progress; the timers that could start more went with endTurning.
    boysIdle();

    Sprite* glow = Sprite::create("ob_booklight.png");
    glow->setPosition(at(book_, 0.5f, 0.5f));
    book_->addChild(glow, kZBookGlow);
    // The picture is half of the rays. It is anchored at the middle of its right edge, on the
    // book's centre, and its mirrored child continues from that edge, so turning the parent spins
    // the whole about the centre, once in 6 s.
    Sprite* rays = Sprite::create("ob_winlight.png");
    rays->setAnchorPoint(Vec2(1, 0.5f));
    rays->setPosition(at(book_, 0.5f, 0.5f));
    Sprite* mirrored = Sprite::create("ob_winlight.png");
    mirrored->setFlipX(true);
    mirrored->setAnchorPoint(Vec2(0, 0.5f));
    mirrored->setPosition(at(rays, 1, 0.5f));
    rays->addChild(mirrored);
    book_->addChild(rays, kZBookRays);
    rays->runAction(RepeatForever::create(RotateBy::create(1.0f, kRaysPerSecond)));

    pulseBackdrop(kWinPulseStep);
    g()->playEffect("fs_fandui.mp3");
}

void OpenBook::tSpeakLose() {
    // The shout goes up and right of the teacher as she stands, whatever size her angry pictures have.
    Sprite* bg = background();
    // Measured before placeBody changes the picture. The anchor is at the bottom middle, so for a
    // teacher 100 wide and 200 high the shout goes (1.1 - 0.5) * 100 = 60 to the right of her base
    // and 1.6 * 200 = 320 above it.
    Size standing = body_->getContentSize();
    Vec2 shoutAt =
        at(bg, kLoseX, kLoseY) + Vec2((kShoutX - 0.5f) * standing.width, kShoutY * standing.height);
    placeBody(kLoseX, kLoseY, "ob_tfennv1.png");
    head_->setVisible(false);
    if (Animation* a = animationOf({"ob_tfennv1.png", "ob_tfennv2.png"}, kReactionFrame, kAngryLoops))
        body_->runAction(Animate::create(a));

    Sprite* shout = Sprite::create("ob_text.png");
    shout->setAnchorPoint(Vec2(0, 0));
    // Converted only after placeBody, because the shout hangs on body_, whose own coordinates
    // shift with the new place and picture size.
    shout->setPosition(body_->convertToNodeSpace(bg->convertToWorldSpace(shoutAt)));
    body_->addChild(shout);
    shakeForever(shout, Vec2(kShakeX, kShakeY));
    struct Line {
        const char* picture;
        float y;  // of the shout, on its left side
    };
    // Each line ends at the shout's left edge. As children of the shout they take on its shaking
    // in addition to their own.
    for (const Line& l : {Line{"ob_textlineU.png", kLineUpperY}, Line{"ob_textlineD.png", kLineLowerY}}) {
        Sprite* line = Sprite::create(l.picture);
        line->setAnchorPoint(Vec2(1, 0.5f));
        line->setPosition(at(shout, 0, l.y));
        shout->addChild(line);
        shakeForever(line, Vec2(kShakeX, 0));
    }

    leftBoy_->stopAllActions();
    if (Animation* a = animationOf({"ob_boyLjing1.png", "ob_boyLjing2.png"}, kBoyFrame))
        leftBoy_->runAction(RepeatForever::create(Animate::create(a)));
    rightBoy_->stopAllActions();
    if (Animation* a = animationOf({"ob_boyRjing1.png", "ob_boyRjing2.png"}, kBoyFrame))
        rightBoy_->runAction(RepeatForever::create(Animate::create(a)));

    pulseBackdrop(kLosePulseStep);
    g()->playEffect("fs_fancuole.mp3");
}

// Running actions are stopped first, or an animation still playing would replace the picture set
// here. That also drops whatever else was queued on the body.
void OpenBook::placeBody(float fx, float fy, const char* picture) {
    body_->stopAllActions();
    body_->setDisplayFrame(pictureFrame(picture));
    body_->setPosition(at(background(), fx, fy));
}

// Ends at scale 1.0 whatever the scale was before. Four pulses take 0.64 s after a win and 0.4 s
// after a loss.
void OpenBook::pulseBackdrop(float step) {
    background()->runAction(
        Repeat::create(Sequence::create(ScaleTo::create(step, kBackdropPulse), ScaleTo::create(step, 1.0f)),
                       kBackdropPulses));
}

// --- the decoration -----------------------------------------------------------------------------------

void OpenBook::boysIdle() {
    // Also the way out of a giggle: stopping the actions ends the laughing loops, and the right
    // boy, who has no idle animation, gets his resting picture back.
    leftBoy_->stopAllActions();
    if (Animation* a = animationOf({"ob_boyLeft1.png", "ob_boyLeft2.png"}, kBoyIdleFrame))
        leftBoy_->runAction(RepeatForever::create(Animate::create(a)));
    rightBoy_->stopAllActions();
    rightBoy_->setDisplayFrame(pictureFrame("ob_boyRinght.png"));
}

void OpenBook::headIdle() {
    head_->stopAllActions();
    head_->setFlipX(false);
    head_->setDisplayFrame(pictureFrame("ob_thead2.png"));
    // Drawn once per call, so the loop below repeats the same pause until the next headIdle.
    float wait = kHeadWaitLeast + kHeadWaitSpread * random01();
    if (Animation* a = animationOf({"ob_thead1.png", "ob_thead2.png"}, kHeadFrame))
        head_->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(wait), Animate::create(a))));
}

// First step of the decoration's loop: giggle sets the boys and the teacher's turn going, and
// teacherTurnBack comes back here. Each pass draws new delays.
void OpenBook::giggleLater() {
    scheduleOnce(
        "giggle", [this](float) { giggle(); }, kGiggleAfterLeast + kGiggleAfterSpread * random01());
}

void OpenBook::giggle() {
    // The ranges meet at 0.8 s, so the boys are due no later than the turn, and the direction
    // below comes down to the 0.75 draw.
    float boyAfter = kBoyGiggleLeast + kBoyGiggleSpread * random01();
    float turnAfter = kTurnAfterLeast + kTurnAfterSpread * random01();
    // She turns toward the right boy when he is giggling by then, mostly.
    headFlip_ = boyAfter <= turnAfter && random01() < kTurnTowardGiggler;
    scheduleOnce(
        "boyGiggle", [this](float) { boyGiggle(); }, boyAfter);
    scheduleOnce(
        "teacherTurn", [this](float) { teacherTurn(); }, turnAfter);
}

void OpenBook::boyGiggle() {
    // Three to twelve rounds of two pictures at 0.1 s: the right boy laughs for 0.6 to 2.4 s after
    // his first picture. The left boy's laugh has no end of its own and lasts until boysIdle or a
    // lost round replaces it.
    unsigned pairs = kGigglePairsLeast + random32() % kGigglePairChoices;
    rightBoy_->stopAllActions();
    Animation* start = animationOf({"ob_boyRxiao1.png"}, kBoyFrame);
    Animation* laugh = animationOf({"ob_boyRxiao2.png", "ob_boyRxiao3.png"}, kBoyFrame, pairs);
    if (start && laugh)
        rightBoy_->runAction(Sequence::create(Animate::create(start), Animate::create(laugh)));
    leftBoy_->stopAllActions();
    if (Animation* faces = animationOf(
            {"ob_boyLxiao1.png", "ob_boyLxiao2.png", "ob_boyLxiao3.png", "ob_boyLxiao2.png"}, kBoyFrame))
        leftBoy_->runAction(RepeatForever::create(Animate::create(faces)));
}

void OpenBook::teacherTurn() {
    // Caught: whoever has not started giggling yet does not start now.
    unschedule("boyGiggle");
    head_->stopAllActions();
    // The side was chosen back in giggle; headIdle clears the mirroring again when she turns back.
    head_->setFlipX(headFlip_);
    if (Animation* a = animationOf({"ob_tturn1.png", "ob_tturn2.png"}, kHeadTurnFrame))
        head_->runAction(Animate::create(a));
    boysIdle();
    scheduleOnce(
        "teacherTurnBack", [this](float) { teacherTurnBack(); }, kHeadTurnedFor);
}

// The next wait starts only once the head is back, so two passes of the loop never overlap.
void OpenBook::teacherTurnBack() {
    headIdle();
    giggleLater();
}

// --- the runner -------------------------------------------------------------------------------------------

void OpenBook::describeGame(json::Writer& out) const {
    // pagesTurned and shownPage can differ: after 12 turns without the bookmark they are 12 and
    // "10".
    out.beginObject();
    out.key("targetPage").value(targetPage_);
    out.key("pagesTurned").value(pagesTurned_);
    out.key("shownPage").value(shownPage());
    out.endObject();
}
