/*
 * Runs a hopping game on a board of four to six numbered squares: the player taps the numbers in
 * rising order before the countdown ends, and a wrong tap or an expired clock ends the game.
 * geziCallBall judges each tap and, on a lap's last one, schedules btnright, which starts the next
 * lap or a bonus lap through runLapChange; its actions call showNumber, unlock the taps and
 * restart the clock. In a bonus lap menuCombCall takes the taps instead, in any order. squares_
 * and footprints_ are indexed by number, but litSquares_, markers_ and crosses_ by board position;
 * showNumber ties the two together with tags, which the lookups search. bonusLap_, tapsLocked_ and
 * timerStopped_ decide which taps count and when time runs, so each lap change must leave them
 * consistent.
 */
#include "games/TiaoFangZi.h"

#include <algorithm>

#include "Global.h"
#include "Lang.h"
#include "Layout.h"
#include "MultiTouchMenu.h"
#include "engine/Actions.h"
#include "engine/ClipView.h"
#include "engine/Layer.h"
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
using round_pieces::animationOf;
using round_pieces::at;

namespace {

// The course.
constexpr int kLapSecondsStart = 8, kLapSecondsLeast = 2;
// Ordinary laps after one bonus lap until the next: btnright counts 3 down to 2, 1, 0, and the
// third lap leads into the bonus.
constexpr int kLapsBetweenBonus = 3;
// With 0 to 2 laps done the board has four squares, with 3 to 5 five, and from 6 on six.
constexpr int kFiveSquaresFrom = 3, kSixSquaresFrom = 6;  // laps done
constexpr int kFourSquares = 4, kFiveSquares = 5, kSixSquares = 6;
constexpr int kStyles = 3;
// Indexed by numberStyle_. The order matters, because showNumber uses style 0 alone at first, then
// styles 0 and 1, then all three.
constexpr const char* kStylePrefix[kStyles] = {"TF_", "TF_jianti", "TF_fanti"};
constexpr int kPointsPerHop = 1;
constexpr float kLapDoneDelay = 0.2f;
constexpr float kHintDelay = 1.0f, kHintBlink = 0.8f;
constexpr float kGameOverDelay = 2.0f;

// The board, on the background, and its two extensions, in the board's own coordinates.
constexpr float kBoardUp = 0.35f;                       // of the visible height, from its bottom
constexpr float kUpperX = 0.515f, kUpperAbove = 0.46f;  // of its own height, above the board's top
constexpr float kLowerX = 0.505f, kLowerBelow = 0.48f;  // of its own height, below the board's bottom

// The six board positions (fractions of the board's size): 0 left, 1 middle, 2 right, 3 near on the
// middle board, 4 on the upper extension, 5 on the lower one. The scales give the board its perspective.
struct BoardPosition {
    // All points here are fractions of the board's size, turned into board coordinates by ofSize.
    Vec2 square;  // the number square and its footprint
    float squareScale;
    Vec2 lit;
    Vec2 marker;
    Vec2 cross;
    float crossScale;
    const char* crossPicture;
};
// Indexed by board position, not by the number shown there. A y above 1 or below 0 lies outside
// the middle board: 1.13 is on the upper extension, -0.25 on the lower one. Four-square laps use
// entries 0 to 3, five-square laps add 4 and six-square laps add 5, so the order of the rows must
// not change.
constexpr BoardPosition kBoard[TiaoFangZi::kPositions] = {
    {{0.22f, 0.75f}, 0.75f, {0.18f, 0.73f}, {0.19f, 0.81f}, {0.22f, 0.73f}, 0.8f, "TF_Xleft.png"},
    {{0.5f, 0.75f}, 0.75f, {0.51f, 0.74f}, {0.51f, 0.82f}, {0.51f, 0.75f}, 0.55f, "TF_Xzhong.png"},
    {{0.8f, 0.75f}, 0.75f, {0.825f, 0.72f}, {0.825f, 0.8f}, {0.825f, 0.72f}, 0.8f, "TF_Xright.png"},
    {{0.5f, 0.25f}, 0.9f, {0.51f, 0.25f}, {0.51f, 0.32f}, {0.51f, 0.25f}, 0.8f, "TF_Xzhong.png"},
    {{0.5f, 1.13f}, 0.55f, {0.51f, 1.12f}, {0.51f, 1.19f}, {0.51f, 1.13f}, 0.4f, "TF_Xzhong.png"},
    {{0.5f, -0.25f}, 1.0f, {0.51f, -0.27f}, {0.51f, -0.22f}, {0.51f, -0.27f}, 1.0f, "TF_Xzhong.png"},
};
constexpr int kRightPosition = 2;  // its square is drawn over its neighbours
constexpr uint8_t kMarkerOpacity = 150, kHintOpacity = 150;
constexpr float kMarkerStarX = 0.5f, kMarkerStarY = 0.4f;
// Footprints get tags 11 to 16, clear of the 1 to 6 that lit squares and crosses carry under the
// same parent.
constexpr int kFootprintTagBase = 10;
constexpr float kCrossPulse = 0.1f, kCrossPulseBy = 0.1f;
constexpr float kFootprintFrame = 0.05f;
constexpr int kFootprintFrames = 10;
constexpr float kHandBob = 20, kHandBobTime = 0.2f;
constexpr int kZBoard = 3;  // on the background
// On the board.
constexpr int kZGeziMenu = 1, kZSquare = 1, kZSquareRight = 3, kZCross = 2, kZFootprint = 2, kZParticles = 1,
              kZHint = 3, kZHand = 5;

// The lap change.
constexpr float kBoardStep = 0.1f, kBoardShrink = 0.6f, kBoardOvershoot = 1.05f;
constexpr float kDotStep = 0.08f, kDotShrink = 0.8f, kDotGrow = 1.1f;

// The border lines.
constexpr float kWarnFlash = 0.3f;

// The decorative characters, in fractions of the background's size W x H.
constexpr int kZCharacter = 2, kZStrip = 1;
constexpr Vec2 kGirlAt{0.34f, 0.62f}, kLudanAt{0.68f, 0.61f}, kHeigouAt{0.79f, 0.62f};
constexpr float kGirlFrame = 0.13f, kLudanFrame = 0.15f, kLudanWait = 1.8f, kHeigouFrame = 0.15f,
                kHeigouWait = 3.5f;
constexpr Vec2 kStripAt{0.32f, 0.6f}, kStripSize{0.355f, 0.62f}, kStripContent{0.4f, 0.3f};
// The walkers wait out of sight. Starting at 0.6 W, the old man walks 0.8 W left to -0.2 W and the
// other walker 1.0 W to -0.4 W; both ends lie outside the strip's 0 to 0.355 W.
constexpr Vec2 kWalkerAt{0.6f, 0.08f};  // inside the strip
constexpr float kGrandpaFrame = 0.18f, kGrandpaWait = 20, kGrandpaWalk = 8, kGrandpaWalkBy = 0.8f;
constexpr float kShanpaoFrame = 0.1f, kShanpaoWait = 6, kShanpaoWalk = 2.5f;
// Where the dog trails its master, in his widths from his left edge, on a walk left and on a walk right.
constexpr float kDogOnWalkLeft = 2.0f, kDogOnWalkRight = -1.0f;

Global* g() {
    return Global::toIns();
}

Vec2 ofSize(const Node* n, Vec2 fraction) {
    return at(n, fraction.x, fraction.y);
}

}  // namespace

Scene* TiaoFangZi::scene() {
    return sceneHolding(create());
}

TiaoFangZi* TiaoFangZi::create() {
    return createDefault<TiaoFangZi>();
}

TiaoFangZi::TiaoFangZi() : RoundFrame(Global::kTiaoFangZi) {
    setClockMode(ClockMode::CountDown);
    // The banners ask the player to finish a lap within the countdown and name 90 points as the
    // pass mark. A counted tap gives one point, so that is 90 taps.
    setBanners("倒计时内跳完一轮", "达到90分就过关啦");
    secondsPerLap_ = kLapSecondsStart;
}

TiaoFangZi::~TiaoFangZi() {
    log("释放跳房子");
}

// --- building -----------------------------------------------------------------------------------------

void TiaoFangZi::initUI() {
    // The background comes first because the board, the characters and the border lines are all
    // hung on it. addGezi must also run before addTeachHand, which adds the hand to board_.
    addBackground("TF_beijing.png");
    addGezi();
    addRenwu();
    addTimeLable(true);
    setClock(secondsPerLap_, 0);
    addWarnEffect();
    addTeachHand();
}

void TiaoFangZi::addGezi() {
    Sprite* bg = background();
    Global* gl = g();
    board_ = Sprite::create("TF_gezizhong.png");
    // The height is measured over the visible area and then converted to the background's own
    // space, so the board keeps its place on screen however the background is scaled or shifted.
    Vec2 place(gl->getCenterPos().x, gl->getWinZeroY() + kBoardUp * (gl->getWinHeighY() - gl->getWinZeroY()));
    board_->setPosition(bg->convertToNodeSpace(place));
    bg->addChild(board_, kZBoard);
    Size board = board_->getContentSize();

    upperPart_ = Sprite::create("TF_geziShang.png");
    upperPart_->setPosition(kUpperX * board.width,
                            board.height + kUpperAbove * upperPart_->getContentSize().height);
    upperPart_->setVisible(false);
    board_->addChild(upperPart_);
    lowerPart_ = Sprite::create("TF_gezixia.png");
    lowerPart_->setPosition(kLowerX * board.width, -kLowerBelow * lowerPart_->getContentSize().height);
    lowerPart_->setVisible(false);
    board_->addChild(lowerPart_);

    // Several fingers may hop at once: every finger lifted over a square counts.
    geziMenu_ = MultiTouchMenu::create();
    geziMenu_->setPosition(0, 0);
    board_->addChild(geziMenu_, kZGeziMenu);

    // Builds one set of pieces per index. Squares and footprints get no position yet, since
    // showNumber places them anew for each lap; lit squares, markers and crosses stay at board
    // position i for good, and only their tags change.
    for (int i = 0; i < kPositions; ++i) {
        const BoardPosition& p = kBoard[i];
        int number = i + 1;
        std::vector<MenuItem*> styles;
        for (const char* prefix : kStylePrefix)
            styles.push_back(
                SpriteMenuItem::create(Sprite::create(Lang::format("%s%d.png", prefix, number)), nullptr));
        // One item holds the same number in all three styles, so a lap changes the look by
        // choosing an index. The tag set below is the number itself and stays fixed, which lets
        // geziCallBall compare it with the tap count.
        ToggleMenuItem* square =
            ToggleMenuItem::create(styles, bindCallback(this, &TiaoFangZi::geziCallBall));
        square->setTag(number);
        square->setVisible(false);
        geziMenu_->addChild(square, kZSquare);
        squares_[std::size_t(i)] = square;

        Sprite* lit = Sprite::create(Lang::format("TF_block%d.png", number));
        lit->setPosition(ofSize(board_, p.lit));
        lit->setVisible(false);
        board_->addChild(lit);
        litSquares_[std::size_t(i)] = lit;

        SpriteMenuItem* marker =
            SpriteMenuItem::create(Sprite::create(Lang::format("TF_blocknote%d.png", number)), nullptr,
                                   bindCallback(this, &TiaoFangZi::menuCombCall));
        marker->setOpacity(kMarkerOpacity);
        marker->setPosition(ofSize(board_, p.marker));
        marker->setVisible(false);
        // Markers share the menu with the squares, so they stay disabled outside bonus laps;
        // otherwise they could take taps meant for a square.
        marker->setEnabled(false);
        Sprite* star = Sprite::create("getScoNumh.png");
        star->setPosition(at(marker, kMarkerStarX, kMarkerStarY));
        star->setVisible(false);
        marker->addChild(star, 0, kMarkerStarTag);
        geziMenu_->addChild(marker);
        markers_[std::size_t(i)] = marker;

        Sprite* cross = Sprite::create(p.crossPicture);
        cross->setPosition(ofSize(board_, p.cross));
        cross->setScale(p.crossScale);
        cross->setVisible(false);
        board_->addChild(cross, kZCross);
        cross->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(kCrossPulse, p.crossScale + kCrossPulseBy),
                                                   ScaleTo::create(kCrossPulse, p.crossScale))));
        crosses_[std::size_t(i)] = cross;

        Sprite* footprint = Sprite::create("TF_jiaoyin1.png");
        footprint->setVisible(false);
        board_->addChild(footprint, kZFootprint, number + kFootprintTagBase);
        footprints_[std::size_t(i)] = footprint;
    }
    addPauseButton();
}

void TiaoFangZi::addRenwu() {
    Sprite* bg = background();
    Size W = bg->getContentSize();

    Sprite* girl = Sprite::create("TF_meizi1.png");
    girl->setPosition(ofSize(bg, kGirlAt));
    bg->addChild(girl, kZCharacter);
    if (Animation* a = animationOf({"TF_meizi2.png", "TF_meizi3.png", "TF_meizi4.png", "TF_meizi5.png",
                                    "TF_meizi6.png", "TF_meizi7.png", "TF_meizi8.png", "TF_meizi7.png",
                                    "TF_meizi6.png", "TF_meizi5.png", "TF_meizi4.png", "TF_meizi3.png",
                                    "TF_meizi2.png", "TF_meizi1.png", "TF_meiziEye.png", "TF_meizi1.png"},
                                   kGirlFrame))
        girl->runAction(RepeatForever::create(Animate::create(a)));

    Sprite* ludan = Sprite::create("TF_ludan1.png");
    ludan->setPosition(ofSize(bg, kLudanAt));
    bg->addChild(ludan, kZCharacter);
    if (Animation* a = animationOf({"TF_ludan2.png", "TF_ludan1.png", "TF_ludan1.png", "TF_ludan1.png",
                                    "TF_ludan2.png", "TF_ludan1.png", "TF_ludan1.png"},
                                   kLudanFrame))
        ludan->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(kLudanWait), Animate::create(a))));

    Sprite* heigou = Sprite::create("TF_heigou1.png");
    heigou->setPosition(ofSize(bg, kHeigouAt));
    bg->addChild(heigou, kZCharacter);
    if (Animation* a = animationOf({"TF_heigou2.png", "TF_heigou3.png", "TF_heigou4.png", "TF_heigou5.png",
                                    "TF_heigou6.png", "TF_heigou7.png", "TF_heigou6.png", "TF_heigou5.png",
                                    "TF_heigou4.png", "TF_heigou3.png", "TF_heigou2.png", "TF_heigou1.png"},
                                   kHeigouFrame))
        heigou->runAction(
            RepeatForever::create(Sequence::create(DelayTime::create(kHeigouWait), Animate::create(a))));

    // The walkers pass behind a gap in the scenery: they show only inside the strip.
    Layer* content = Layer::create();
    content->setContentSize(Size(kStripContent.x * W.width, kStripContent.y * W.height));
    ClipView* strip = ClipView::create(Size(kStripSize.x * W.width, kStripSize.y * W.height), content);
    strip->setPosition(ofSize(bg, kStripAt));
    bg->addChild(strip, kZStrip);
    Vec2 walkerAt(kWalkerAt.x * W.width, kWalkerAt.y * W.height);

    // The walkers' pictures face left; "facing right" mirrors them.
    Sprite* grandpa = Sprite::create("TF_laoyeye1.png");
    grandpa->setPosition(walkerAt);
    content->addChild(grandpa);
    if (Animation* a = animationOf(
            {"TF_laoyeye2.png", "TF_laoyeye3.png", "TF_laoyeye2.png", "TF_laoyeye1.png"}, kGrandpaFrame))
        grandpa->runAction(RepeatForever::create(Animate::create(a)));
    // The old man turns before each walk, and the two walks are equal and opposite, so every cycle
    // ends where it began and he does not drift.
    grandpa->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kGrandpaWait), FlipX::create(false),
        MoveBy::create(kGrandpaWalk, Vec2(-kGrandpaWalkBy * W.width, 0)), DelayTime::create(kGrandpaWait),
        FlipX::create(true), MoveBy::create(kGrandpaWalk, Vec2(kGrandpaWalkBy * W.width, 0)))));

    shanpao_ = Sprite::create("TF_shanpao1.png");
    shanpao_->setPosition(walkerAt);
    content->addChild(shanpao_, 0, kShanpaoTag);
    Sprite* dog = Sprite::create("TF_dog1.png");
    // The dog is a child of the walker and moves along with him. It starts unmirrored on his
    // right, which is behind him on the first walk, to the left.
    dog->setPosition(kDogOnWalkLeft * shanpao_->getContentSize().width, 0.5f * dog->getContentSize().height);
    shanpao_->addChild(dog, 0, kDogTag);
    if (Animation* a = animationOf(
            {"TF_shanpao2.png", "TF_shanpao3.png", "TF_shanpao2.png", "TF_shanpao1.png"}, kShanpaoFrame))
        shanpao_->runAction(RepeatForever::create(Animate::create(a)));
    if (Animation* a = animationOf({"TF_dog2.png", "TF_dog3.png", "TF_dog1.png"}, kShanpaoFrame))
        dog->runAction(RepeatForever::create(Animate::create(a)));
    // shanpaoEff runs right after each walk, while both are outside the strip, so the dog's change
    // of side is not seen.
    shanpao_->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kShanpaoWait), FlipX::create(false),
        MoveBy::create(kShanpaoWalk, Vec2(-W.width, 0)), CallFunc::create([this]() { shanpaoEff(); }),
        DelayTime::create(kShanpaoWait), FlipX::create(true), MoveBy::create(kShanpaoWalk, Vec2(W.width, 0)),
        CallFunc::create([this]() { shanpaoEff(); }))));
}

void TiaoFangZi::addWarnEffect() {
    warn_lines::addTo(background());
}

void TiaoFangZi::addTeachHand() {
    float image = g()->getimageScale();
    hand_ = Sprite::create("teach_thand.png");
    hand_->setScale(image);
    hand_->setAnchorPoint(Vec2(0, 0));
    hand_->setVisible(false);
    board_->addChild(hand_, kZHand);
    MoveBy* bob = MoveBy::create(kHandBobTime, Vec2(kHandBob * image, kHandBob * image));
    hand_->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
}

// --- play -------------------------------------------------------------------------------------------------

void TiaoFangZi::beginGame(Node* sender) {
    RoundFrame::beginGame(sender);
    // The first lap goes through the same change as later ones, which also unlocks the taps and
    // starts the clock. The hint is scheduled here because no tap has done it yet.
    resetNum();
    scheduleHint();
}

// Lays out a lap in the middle of the lap change, while the board is shrunk. It clears the last
// lap, then either shows the bonus markers or picks the number of squares, the style and a new
// order.
void TiaoFangZi::showNumber() {
    tapsThisLap_ = 0;
    for (int i = 0; i < kPositions; ++i) {
        squares_[std::size_t(i)]->setVisible(false);
        // The last footprint's animation takes 10 x 0.05 = 0.5 s, but this runs about 0.3 s after
        // the last tap, so it may still be playing.
        footprints_[std::size_t(i)]->stopAllActions();
        footprints_[std::size_t(i)]->setVisible(false);
        for (Sprite* s : {litSquares_[std::size_t(i)], crosses_[std::size_t(i)]}) {
            // Tags go back to i + 1 before the new numbers are dealt. In a four-square lap
            // positions 4 and 5 thus keep tags 5 and 6, every tag from 1 to 6 occurs once, and a
            // lookup cannot find a leftover from an earlier lap.
            s->setTag(i + 1);
            s->setVisible(false);
        }
        if (!bonusLap_) {
            SpriteMenuItem* marker = markers_[std::size_t(i)];
            marker->setTag(i + 1);
            marker->setVisible(false);
            marker->setEnabled(false);
        }
    }

    if (bonusLap_) {
        // squaresThisLap_ still holds the value of the lap just finished. The shuffle deals
        // numbers to positions 0 to n - 1 only, so these markers cover exactly the squares that
        // were in play, and the extensions already match.
        for (int i = 0; i < squaresThisLap_; ++i) {
            SpriteMenuItem* marker = markers_[std::size_t(i)];
            marker->setVisible(true);
            marker->setEnabled(true);
            if (Node* star = marker->getChildByTag(kMarkerStarTag)) star->setVisible(true);
        }
        return;
    }

    // (The seconds per lap were settled when the lap change began: see lowerSecondsPerLap.)
    if (lapsDone_ < kFiveSquaresFrom) {
        squaresThisLap_ = kFourSquares;
        numberStyle_ = 0;
        upperPart_->setVisible(false);
        lowerPart_->setVisible(false);
    } else if (lapsDone_ < kSixSquaresFrom) {
        squaresThisLap_ = kFiveSquares;
        numberStyle_ = int(random32() & 1u);
        upperPart_->setVisible(true);
        lowerPart_->setVisible(false);
    } else {
        squaresThisLap_ = kSixSquares;
        numberStyle_ = int(random32() % uint32_t(kStyles));
        upperPart_->setVisible(true);
        lowerPart_->setVisible(true);
    }

    // Shuffles the first n entries so that positions_[k - 1] is the board position of number k.
    // With n = 4, slot 3 is swapped with one of slots 0 to 3, then slot 2 with one of 0 to 2, and
    // so on; entries from n up stay as they are. A result of 2, 0, 3, 1 puts number 1 on the
    // right, 2 on the left, 3 near and 4 in the middle.
    int n = squaresThisLap_;
    for (int i = 0; i < kPositions; ++i) positions_[std::size_t(i)] = i;
    for (int i = 0; i < n; ++i) {
        int r = int(random32() % uint32_t(n - i));
        std::swap(positions_[std::size_t(n - 1 - i)], positions_[std::size_t(r)]);
    }

    for (int k = 1; k <= n; ++k) {
        int p = positions_[std::size_t(k - 1)];
        const BoardPosition& place = kBoard[p];
        ToggleMenuItem* square = squares_[std::size_t(k - 1)];
        square->setSelectedIndex(std::size_t(numberStyle_));
        square->setPosition(ofSize(board_, place.square));
        square->setScale(place.squareScale);
        // Drawing order belongs to the position, not the number, so it is set again each lap; a
        // square that was on the right last time must drop back.
        geziMenu_->reorderChild(square, p == kRightPosition ? kZSquareRight : kZSquare);
        square->setVisible(true);
        Sprite* footprint = footprints_[std::size_t(k - 1)];
        footprint->setPosition(ofSize(board_, place.square));
        footprint->setScale(place.squareScale);
        litSquares_[std::size_t(p)]->setTag(k);
        markers_[std::size_t(p)]->setTag(k);
        crosses_[std::size_t(p)]->setTag(k);
    }

    // The hand starts at most once per game object, on number 1, and geziCallBall then moves it
    // along.
    if (!teachShown_ && readTeach()) {
        teachShown_ = true;
        hand_->setPosition(squares_[0]->getPosition());
        hand_->setVisible(true);
    }
}

void TiaoFangZi::lowerSecondsPerLap() {
    // Settled before the lap change runs, so that the clock, reset 0.08 s into it, already starts the new
    // lap at its own seconds.
    if (lapsDone_ % 2 == 1) secondsPerLap_ = std::max(kLapSecondsLeast, secondsPerLap_ - 1);
}

void TiaoFangZi::resetNum() {
    lowerSecondsPerLap();
    runLapChange(true);
}

void TiaoFangZi::resetNumForComb() {
    // Square taps stay locked through the bonus lap.
    runLapChange(false);
}

// Two sequences run side by side. The board shrinks for 0.1 s, showNumber swaps the layout, and
// the board grows back by 0.3 s, when taps unlock and time starts again. The dot resets the clock
// at 0.08 s, well before the countdown resumes.
void TiaoFangZi::runLapChange(bool unlockTaps) {
    board_->stopAllActions();
    std::vector<FiniteTimeAction*> steps = {
        ScaleTo::create(kBoardStep, kBoardShrink), CallFunc::create([this]() { showNumber(); }),
        ScaleTo::create(kBoardStep, kBoardOvershoot), ScaleTo::create(kBoardStep, 1.0f)};
    if (unlockTaps) steps.push_back(CallFunc::create([this]() { setPassFalse(); }));
    steps.push_back(CallFunc::create([this]() { beginDaojishi(); }));
    board_->runAction(Sequence::create(steps));

    if (Node* dot = getChildByTag(kTimeDotTag)) {
        float hud = hudScale();
        dot->stopAllActions();
        // A pulse cut short could leave the dot at a wrong size, so it starts again from its
        // resting scale.
        dot->setScale(hud);
        dot->runAction(Sequence::create(
            ScaleTo::create(kDotStep, kDotShrink * hud), CallFunc::create([this]() { resetTimeNum(); }),
            ScaleTo::create(kDotStep, kDotGrow * hud), ScaleTo::create(kDotStep, hud)));
    } else {
        resetTimeNum();
    }
}

void TiaoFangZi::setPassFalse() {
    tapsLocked_ = false;
}

void TiaoFangZi::beginDaojishi() {
    timerStopped_ = false;
}

void TiaoFangZi::resetTimeNum() {
    setClock(secondsPerLap_, 0);
}

void TiaoFangZi::geziCallBall(Ref* sender) {
    auto* square = dynamic_cast<ToggleMenuItem*>(sender);
    if (!square) return;
    // The toggle advanced its picture on the tap; the number keeps the lap's style.
    square->setSelectedIndex(std::size_t(numberStyle_));
    if (tapsLocked_ || bonusLap_ || !pauseButton() || !pauseButton()->isEnabled() || isGameOver()) return;

    int number = square->getTag();
    square->setVisible(false);
    stopnotePlayer();
    hideMarkers();

    ++tapsThisLap_;
    // Numbers must be tapped as 1, 2, 3 and so on, so the count including this tap has to equal
    // the square's number.
    if (tapsThisLap_ != number) {
        // Out of order: the game ends here, and no hint may come after it.
        if (hand_->isVisible()) {
            hand_->setVisible(false);
            saveTeach();
        }
        g()->playEffect("diancuole.mp3");
        endGame();
        // The tapped square is already hidden, so the cross appears in its place. crossOf finds it
        // by the tag dealt for this lap.
        if (Sprite* cross = crossOf(number)) cross->setVisible(true);
        return;
    }

    // Queued even on the last tap. btnright follows after 0.2 s and the new layout 0.1 s later, so
    // when the hint fires at 1 s it points at number 1 of the next lap.
    scheduleHint();
    if (Sprite* lit = litSquareOf(number)) lit->setVisible(true);
    if (tapsThisLap_ == squaresThisLap_) {
        if (hand_->isVisible()) {
            hand_->setVisible(false);
            saveTeach();
        }
        // Held from this tap on, so a lap finished on its last tick counts.
        timerStopped_ = true;
        // The menu takes several fingers at once, so another finger lifted during the delay must
        // not count as a tap.
        tapsLocked_ = true;
        scheduleOnce(
            "btnright", [this](float) { btnright(); }, kLapDoneDelay);
    } else if (hand_->isVisible()) {
        if (SpriteMenuItem* next = markerOf(tapsThisLap_ + 1)) hand_->setPosition(next->getPosition());
    }
    g()->playEffect(Lang::format("tf_combo%d.mp3", tapsThisLap_).c_str());
    addScore(kPointsPerHop);

    Sprite* footprint = footprints_[std::size_t(number - 1)];
    if (!footprint->isVisible()) {
        footprint->setVisible(true);
        const char* frames[kFootprintFrames] = {
            "TF_jiaoyin1.png", "TF_jiaoyin2.png", "TF_jiaoyin3.png", "TF_jiaoyin4.png", "TF_jiaoyin5.png",
            "TF_jiaoyin6.png", "TF_jiaoyin7.png", "TF_jiaoyin8.png", "TF_jiaoyin9.png", "TF_jiaoyin10.png"};
        if (Animation* a = animationOf(frames, kFootprintFrame)) footprint->runAction(Animate::create(a));
        putParticles("colud.plist", footprint->getPosition());
    }
}

void TiaoFangZi::btnright() {
    --lapsToBonus_;
    // The lap that leads into a bonus is not added to lapsDone_ here; the end of the bonus lap
    // adds one for both.
    if (lapsToBonus_ < 1) {
        bonusLap_ = true;
        // The lap's last tap has queued a hint, which has no use while all the markers are shown.
        unschedule("notePlayer");
        resetNumForComb();
        flashWarnEffect();
        g()->playEffect("tf_getcombo.mp3");
        return;
    }
    ++lapsDone_;
    resetNum();
}

void TiaoFangZi::menuCombCall(Ref* sender) {
    if (!bonusLap_ || !pauseButton() || !pauseButton()->isEnabled() || isGameOver()) return;
    auto* marker = dynamic_cast<SpriteMenuItem*>(sender);
    if (!marker) return;
    marker->setVisible(false);
    if (Node* star = marker->getChildByTag(kMarkerStarTag)) star->setVisible(false);
    putParticles("touchflower.plist", marker->getPosition());
    addScore(kPointsPerHop);
    ++tapsThisLap_;
    // Markers may be cleared in any order; only their count ends the lap. bonusLap_ must be false
    // before resetNum, because showNumber would otherwise lay out another bonus lap.
    if (tapsThisLap_ == squaresThisLap_) {
        lapsToBonus_ = kLapsBetweenBonus;
        bonusLap_ = false;
        // The bonus lap's clock is held from here: it would otherwise run on until the next lap's clock is
        // set, 0.08 s later, and a bonus lap finished on its last ticks would still time out.
        timerStopped_ = true;
        ++lapsDone_;
        resetNum();
        // Needed here since no square was tapped in the bonus lap, and square taps are what
        // normally queue the hint.
        scheduleHint();
    }
    // tapsThisLap_ still holds this lap's count even after resetNum, because showNumber clears it
    // 0.1 s later from the board's action.
    g()->playEffect(Lang::format("tf_combo%d.mp3", tapsThisLap_).c_str());
}

void TiaoFangZi::timeUp() {
    g()->playEffect("Timeover.mp3");
    endGame();
}

void TiaoFangZi::endGame() {
    // A wrong square and an expired clock end the game alike. The update keeps running, so the point of
    // a tap just before the end is still counted in.
    showTimeUpSign();
    // Brings the clock to zero after a wrong tap as well, so both endings look the same.
    setClock(0, 0);
    tapsLocked_ = true;
    setGameOver();
    stopnotePlayer();
    geziMenu_->setEnabled(false);
    scheduleGameOver(kGameOverDelay);
}

void TiaoFangZi::flashWarnEffect() {
    if (Node* lines = background()->getChildByTag(kWarnEffectTag))
        lines->runAction(Sequence::create(Show::create(), DelayTime::create(kWarnFlash), Hide::create()));
}

// --- the hint of the prop -------------------------------------------------------------------------------

void TiaoFangZi::scheduleHint() {
    scheduleOnce(
        "notePlayer", [this](float) { notePlayer(); }, kHintDelay);
}

// Blinks a copy of the marker over the next number due, if the player has the prop. The marker
// itself stays hidden and disabled, so the hint takes no taps.
void TiaoFangZi::notePlayer() {
    if (bonusLap_ || !hasProp()) return;
    SpriteMenuItem* marker = markerOf(tapsThisLap_ + 1);
    if (!marker) return;
    board_->removeChildByTag(kHintTag);
    // The index in markers_ is the board position, and the picture is named after position + 1,
    // not after the number to tap.
    hintAt_ = int(std::find(markers_.begin(), markers_.end(), marker) - markers_.begin());
    Sprite* hint = Sprite::create(Lang::format("TF_blocknote%d.png", hintAt_ + 1));
    hint->setPosition(marker->getPosition());
    hint->setOpacity(kHintOpacity);
    hint->setVisible(false);
    board_->addChild(hint, kZHint, kHintTag);
    hint->runAction(RepeatForever::create(Blink::create(kHintBlink, 1)));
}

void TiaoFangZi::stopnotePlayer() {
    unschedule("notePlayer");
    board_->removeChildByTag(kHintTag);
    // -1 means that no hint is shown.
    hintAt_ = -1;
}

// --- the walkers --------------------------------------------------------------------------------------

void TiaoFangZi::shanpaoEff() {
    // The dog keeps behind its master whichever way he walks next.
    Node* dog = shanpao_->getChildByTag(kDogTag);
    if (!dog) return;
    float width = shanpao_->getContentSize().width;
    // The dog's own mirroring tells which side it is on, so each call swaps sides. The calls must
    // therefore stay in step with the walks, one after each.
    if (dog->isFlipX()) {
        dog->setFlipX(false);
        dog->setPositionX(kDogOnWalkLeft * width);
    } else {
        dog->setFlipX(true);
        dog->setPositionX(kDogOnWalkRight * width);
    }
}

// --- lookups --------------------------------------------------------------------------------------------

Sprite* TiaoFangZi::litSquareOf(int number) const {
    // Searches by the tag showNumber dealt, since the array is ordered by board position. The
    // result is null if no piece carries the number, as for 7.
    for (Sprite* s : litSquares_)
        if (s->getTag() == number) return s;
    return nullptr;
}

Sprite* TiaoFangZi::crossOf(int number) const {
    for (Sprite* s : crosses_)
        if (s->getTag() == number) return s;
    return nullptr;
}

SpriteMenuItem* TiaoFangZi::markerOf(int number) const {
    for (SpriteMenuItem* m : markers_)
        if (m->getTag() == number) return m;
    return nullptr;
}

void TiaoFangZi::hideMarkers() {
    for (SpriteMenuItem* m : markers_) m->setVisible(false);
}

void TiaoFangZi::putParticles(const char* file, Vec2 where) {
    ParticleSystem* particles = ParticleSystem::create(file);
    g()->doSomethingForPraticle(particles);
    // The system removes itself from the board when it finishes, so no pointer to it is kept.
    particles->setAutoRemoveOnFinish(true);
    // Emitted particles stay where they were born while the board scales for the next lap.
    particles->setPositionType(ParticlePositionType::Free);
    particles->setPosition(where);
    board_->addChild(particles, kZParticles);
}

// --- the runner -------------------------------------------------------------------------------------------

void TiaoFangZi::describeGame(json::Writer& out) const {
    out.beginObject();
    out.key("lapsDone").value(lapsDone_);
    out.key("squaresThisLap").value(squaresThisLap_);
    out.key("tapsThisLap").value(tapsThisLap_);
    out.key("secondsPerLap").value(secondsPerLap_);
    out.key("positions").beginArray();
    // Written in number order: the first entry is the board position of number 1, and only the
    // squares of the current lap are listed.
    for (int k = 1; k <= squaresThisLap_; ++k) out.value(positionOf(k));
    out.endArray();
    out.key("bonusLap").value(bonusLap_);
    out.key("tapsLocked").value(tapsLocked_);
    out.key("timerStopped").value(timerStopped_);
    out.key("hint").value(hintPosition());
    out.endObject();
}
