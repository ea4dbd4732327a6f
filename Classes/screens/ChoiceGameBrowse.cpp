// The level map: moving through the chain, the flowers, the unlock on arrival and the swipe hint.
#include "ChoiceGameParts.h"
#include "engine/Actions.h"
#include "engine/ClipView.h"
#include "engine/Eases.h"
#include "engine/Touch.h"
#include "screens/ChoiceGame.h"

using namespace engine;
using namespace choice;

namespace {

constexpr float kStripMove = 0.2f;
constexpr float kPulseScale = 1.05f, kPulseTime = 0.1f;
// Marks the pulse, so a new press can stop that one action and leave the button's other actions
// running.
constexpr int kPulseTag = 7;
// A touch that moves at most this far is a tap; a swipe must move farther than this vertically.
constexpr float kTapSlop = 10;

constexpr float kFlowerStartScale = 0.3f;
// The wait grows with the flower's tag, so flowers open in turn: tag 0 after 0.2 s, tag 3 after
// 0.2 + 3 x 0.2 = 0.8 s.
constexpr float kFlowerWait = 0.2f, kFlowerWaitPerTag = 0.2f, kFlowerGrow = 0.5f;

// Equal to kSnowWait + kSnowFade, so touches come back just as the snow has faded.
constexpr float kUnlockTouchPause = 0.7f;
constexpr float kSnowWait = 0.4f, kSnowFade = 0.3f;
constexpr float kLockDrop = 0.3f;
constexpr float kBoardFadeIn = 0.7f;

constexpr float kHandBelowCentre = 100, kHandRise = 200;  // x image scale
constexpr float kHandWait = 0.5f, kHandMove = 1.5f, kHandRest = 1.0f;

// The first game needs no stored flag, and the coming-soon slot counts as locked without asking
// for one.
bool isUnlocked(int position) {
    return position == 0 || (position < ChoiceGame::kComingSoon && Global::getUnlockGuanQian(position));
}

}  // namespace

void ChoiceGame::menuUpCall(Ref* sender) {
    if (!touchEnabled_) return;
    Global::toIns()->playEffect("btnEff.mp3");
    menuBtnEffec(sender);
    move(-1);
    checkIsPlay();
}

void ChoiceGame::menuDownCall(Ref* sender) {
    if (!touchEnabled_) return;
    Global::toIns()->playEffect("btnEff.mp3");
    menuBtnEffec(sender);
    move(+1);
    checkIsPlay();
}

// A refused move leaves selected_ as it was, so the checkIsPlay that callers run afterwards finds
// nothing to change.
void ChoiceGame::move(int direction) {
    int target = selected_ + direction;
    if (target < 0 || target >= kPositions) return;
    // Dropped while the strips still move, so the television and the blackboard never drift apart.
    if (tvStrip_->numberOfRunningActions() > 0) return;
    float boardRow = kBoardRowShare * backdrop_->getContentSize().height;
    // Later positions lie lower on the strips: going from 2 to 3 raises each strip by one of its
    // own rows. Both moves take the same time, so checking the television strip alone covers the
    // two.
    tvStrip_->runAction(MoveBy::create(kStripMove, Vec2(0, direction * rowHeight_)));
    boardStrip_->runAction(MoveBy::create(kStripMove, Vec2(0, direction * boardRow)));
    // Changed at once and not when the strips arrive, because checkIsPlay reads it right after
    // this call.
    selected_ = target;
    honghuaAction();
}

void ChoiceGame::menuBtnEffec(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    // A quick second press would otherwise run two pulses against each other; stopping the first
    // and resetting the scale starts each pulse from normal size.
    button->stopActionByTag(kPulseTag);
    button->setScale(1.0f);
    Action* pulse = button->runAction(
        Sequence::create(ScaleTo::create(kPulseTime, kPulseScale), ScaleTo::create(kPulseTime, 1.0f)));
    if (pulse) pulse->setTag(kPulseTag);
}

void ChoiceGame::checkIsPlay() {
    int tag = selected_ == kComingSoon ? kCaptionComingSoon
              : isUnlocked(selected_)  ? kCaptionPlay
                                       : kCaptionLocked;
    // The caption turns over only when its meaning changes, so moving between two unlocked games
    // leaves it still.
    if (tag != getCaption()) setCaption(tag, true);
}

void ChoiceGame::honghuaAction() {
    for (Sprite* flower : flowers_) {
        // A move can come while flowers are still waiting or growing; dropping the old sequence
        // keeps it from showing one too early.
        flower->stopAllActions();
        flower->setVisible(false);
        flower->setScale(kFlowerStartScale);
        float wait = kFlowerWait + kFlowerWaitPerTag * flower->getTag();
        flower->runAction(Sequence::create(DelayTime::create(wait), Show::create(),
                                           EaseBackOut::create(ScaleTo::create(kFlowerGrow, 1.0f))));
    }
}

void ChoiceGame::unlockNowGuanQia() {
    const int p = selected_;
    // Position 0 is open from the start and the last slot has no level; a play caption means there
    // is nothing left to unlock.
    if (p <= 0 || p >= kComingSoon || getCaption() == kCaptionPlay) return;
    Global::toIns()->playEffect("unlockGQ.mp3");
    touchEnabled_ = false;
    scheduleOnce(
        "unlockTouch",
        [this](float) {
            // The back button still works during the pause, so a screen that has begun to leave
            // must stay closed to touches.
            if (!leaving_) touchEnabled_ = true;
        },
        kUnlockTouchPause);

    setCaption(kCaptionPlay, true);

    if (Sprite* picture = tvPictures_[p]) {
        if (Node* snow = picture->getChildByTag(kSnowTag))
            snow->runAction(Sequence::create(DelayTime::create(kSnowWait), FadeOut::create(kSnowFade)));
        if (Node* lock = picture->getChildByTag(kLockTag)) {
            static constexpr const char* kOpening[] = {"chg_lock6.png", "chg_lock7.png", "chg_lock8.png"};
            lock->stopAllActions();
            // Collected in a list because the opening animation may be null; the lock then still
            // drops by half the picture's height and hides.
            std::vector<FiniteTimeAction*> steps;
            if (Animation* opening = frameAnimation(kOpening, kFrameDelay))
                steps.push_back(Animate::create(opening));
            steps.push_back(MoveBy::create(kLockDrop, Vec2(0, -0.5f * picture->getContentSize().height)));
            steps.push_back(Hide::create());
            lock->runAction(Sequence::create(steps));
        }
    }

    if (Node* frame = boardFrames_[p]) {
        // The locked frame's content goes first, then the titles and a score of 0 without flowers
        // fade in on the same node, which keeps its place in the strip.
        frame->removeAllChildren();
        addBoardTitles(frame, p, kBoardFadeIn);
        fillUnlockedFrame(frame, p, "0", 0, false, kBoardFadeIn);
    }

    // Stored so that isUnlocked agrees with the new caption; otherwise checkIsPlay would turn it
    // back to locked after the next move.
    Global::saveUnlockGuanQian(p);
    // A clock dialog opened while the hand-set came in keeps the buttons until it closes.
    if (!getChildByTag(kClockDialogTag)) setBtnEnTr();
}

bool ChoiceGame::ccTouchBegan(Touch* touch, TouchEvent*) {
    // Refusing the touch here also keeps the swipe hint up, since only an accepted touch dismisses
    // it.
    if (!touchEnabled_) return false;
    hideHand();
    touchStart_ = touch->getLocation();
    return true;
}

void ChoiceGame::ccTouchMoved(Touch*, TouchEvent*) {}

void ChoiceGame::ccTouchEnded(Touch* touch, TouchEvent*) {
    // Checked again because a dialog may have opened, or the screen begun to leave, while the
    // finger was down.
    if (buttonsBlocked_ || !touchEnabled_) return;
    Vec2 end = touch->getLocation();
    Vec2 moved = end - touchStart_;
    if (moved.length() <= kTapSlop) {
        if (tvRect_.contains(end)) menuPalyCall(nullptr);
        return;
    }
    // The strips follow the finger: pulling down brings the previous position into view.
    int direction = moved.y < -kTapSlop ? -1 : moved.y > kTapSlop ? +1 : 0;
    // A move of (3, -40) gives -1. One of (15, 6) is too long for a tap and too flat for a swipe,
    // so it does nothing.
    if (direction == 0) return;
    int target = selected_ + direction;
    // At either end of the chain a swipe plays nothing and moves nothing.
    if (target < 0 || target >= kPositions) return;
    Global::toIns()->playEffect("btnEff.mp3");
    move(direction);
    checkIsPlay();
}

void ChoiceGame::addTeach(Ref*) {
    Global* g = Global::toIns();
    if (teachHand_ || !g->teachForCHG()) return;
    float s = g->getimageScale();
    // The hand is a child of the backdrop, so the screen centre has to be converted into the
    // backdrop's space.
    Vec2 centre = backdrop_->convertToNodeSpace(g->getCenterPos());
    Sprite* hand = Sprite::create("chg_thand.png");
    hand->setVisible(false);
    // Place puts the hand back at its start each round; without it the relative move would carry
    // it higher every time. One round takes 0.5 + 1.5 + 1.0 = 3 s.
    hand->runAction(RepeatForever::create(Sequence::create(
        Place::create(Vec2(centre.x, centre.y - kHandBelowCentre * s)), Show::create(),
        DelayTime::create(kHandWait), EaseBackIn::create(MoveBy::create(kHandMove, Vec2(0, kHandRise * s))),
        Hide::create(), DelayTime::create(kHandRest))));
    backdrop_->addChild(hand, kZTeachHand);
    teachHand_ = hand;
}

void ChoiceGame::hideHand() {
    // The pointer is cleared below, so later touches stop here and the hint is saved as seen just
    // once per showing.
    if (!teachHand_) return;
    teachHand_->removeFromParent();
    teachHand_ = nullptr;
    Global::toIns()->saveTeachForCHG();
}
