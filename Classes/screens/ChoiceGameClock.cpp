// The level map: the clock with the heart timer's countdown, its dialog with the free heart, and the heart
// counter rolling to the stored value.
#include <algorithm>

#include "ChoiceGameParts.h"
#include "GlobalSchedule.h"
#include "LabelAtlasUtil.h"
#include "engine/Actions.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"
#include "screens/ChoiceClockDialog.h"
#include "screens/ChoiceGame.h"

using namespace engine;
using namespace choice;

namespace {

// Countdown and gift sign, in the clock item's space.
constexpr Vec2 kClockFace{50, 80};
constexpr int kZClockFace = 100;
constexpr unsigned kCountdownHeight = 15;

// The heart timer's remaining seconds; a full period when no countdown runs.
int leftSeconds() {
    GlobalSchedule* timer = GlobalSchedule::m_pSchedule;
    // Without a timer the clock shows a full countdown, never the gift sign.
    return timer ? timer->getLeftTime() : GlobalSchedule::getMaxTime();
}

}  // namespace

void ChoiceGame::setLeftTime(Ref*) {
    MenuItem* clock = clockItem_;
    if (!clock) return;
    int left = leftSeconds();
    Node* sign = clock->getChildByTag(kGiftSignTag);
    auto* countdown = dynamic_cast<CharMapLabel*>(clock->getChildByTag(kCountdownTag));
    // The sign and the countdown are each created when first needed and then only shown or hidden,
    // so the once-a-second call adds no further nodes.
    if (left < 1) {
        if (!sign) {
            sign = Sprite::create("word_get_welfare.png");
            sign->setPosition(kClockFace);
            clock->addChild(sign, kZClockFace, kGiftSignTag);
        }
        sign->setVisible(true);
        if (countdown) countdown->setVisible(false);
        return;
    }
    if (!countdown) {
        countdown = LabelAtlasUtil::timeAtlas(left, kCountdownHeight, 1);
        if (!countdown) return;
        countdown->setPosition(kClockFace);
        clock->addChild(countdown, kZClockFace, kCountdownTag);
    }
    // The label is reused, so its text has to be set on each call.
    countdown->setString(getTime(left));
    countdown->setVisible(true);
    if (sign) sign->setVisible(false);
}

std::string ChoiceGame::getTime(int seconds) {
    // A timer that has run below zero is shown as zero.
    return LabelAtlasUtil::clockText(std::max(0, seconds), true);
}

void ChoiceGame::clockCallBack(Ref*) {
    // One dialog at a time: a second one would hand out a second free heart.
    if (getChildByTag(kClockDialogTag)) return;
    // While time remains the kind follows the click count: 0 gives 1, 1 gives 2, 2 gives 1 again.
    // Opening the gift dialog counts as a click too.
    int kind = leftSeconds() <= 0 ? ChoiceClockDialog::kGiftKind : (clockClicks_ % 2 == 0 ? 1 : 2);
    ChoiceClockDialog* dialog = ChoiceClockDialog::create(
        kind, bindCallback(this, &ChoiceGame::clockBtnCallBack), [this]() { clockDialogLeft(); });
    // Left before anything changes, so a failed dialog neither counts as a click nor blocks the
    // buttons.
    if (!dialog) return;
    ++clockClicks_;
    // Kept for clockBtnCallBack, which gives a heart only for the gift kind; with the other kinds
    // the button just makes its sound.
    clockKind_ = kind;
    dimming_->setVisible(true);
    Global::toIns()->playEffect("propLayIn.mp3");
    setBtnEnFl();
    addChild(dialog, kZClockDialog, kClockDialogTag);
}

void ChoiceGame::clockBtnCallBack(Ref*) {
    Global::toIns()->playEffect("btnEff.mp3");
    if (clockKind_ != ChoiceClockDialog::kGiftKind) return;
    int hearts = Global::AiXinNum() + 1;
    Global::saveAiXinNum(hearts);
    showHeartCount(hearts);
    if (GlobalSchedule* timer = GlobalSchedule::m_pSchedule) {
        // The full period goes in before the timer resumes. With the time left at zero, the next
        // click on the clock would open the gift dialog again.
        timer->setLeftTime(GlobalSchedule::getMaxTime());
        timer->resume();
    }
    // Replaces the gift sign at once instead of waiting for the next tick.
    setLeftTime(nullptr);
}

void ChoiceGame::clockDialogLeft() {
    clockKind_ = 0;
    setBtnEnTr();
}

void ChoiceGame::showAixin(Ref*) {
    schedule(
        "rollHearts", [this](float dt) { resetAiXinLable(dt); }, 0.01f);
}

void ChoiceGame::resetAiXinLable(float) {
    // Read on every tick, so the roll follows a stored value that changes while it runs.
    const int target = Global::AiXinNum();
    const int shown = shownHearts_;
    if (shown == target) {
        unschedule("rollHearts");
        return;
    }
    // One twentieth of what remains, rounded toward zero: 45 missing hearts give a step of 2.
    // Below 20 the division gives 0, so the counter goes on by single hearts and cannot overshoot.
    int step = (target - shown) / 20;
    if (step == 0) step = target > shown ? 1 : -1;
    showHeartCount(shown + step);
    if (shown + step == target) unschedule("rollHearts");
}
