// The clock of the level map: the heart timer's countdown, its dialog with the free heart, and the heart
// counter rolling to the stored value.
#include "ChoiceFixture.h"
#include "Event.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using choice_test::ChoiceFixture;

namespace {

// Checks the heart timer as the level map presents it: the countdown text, the dialog behind the
// clock and the rolling heart counter. SetUp starts the countdown after the base world exists, and
// each test then sets the time left before opening the map. The time left decides the dialog:
// above zero it shows one of two waiting kinds, at zero kind 3, which hands out a heart and
// restarts the timer at 300 seconds. The counter tests change the stored hearts first and then
// post "showAX", which makes the label run after the stored value.
class ChoiceClock : public ChoiceFixture {
  protected:
    void SetUp() override {
        ChoiceFixture::SetUp();
        startCountdown();
    }
    GlobalSchedule& timer() { return GameWorld::countdown(); }
    engine::Node* dialog() { return map->getChildByTag(ChoiceGame::kClockDialogTag); }
    // The dialog's one button, by its caption: wait on, or take the heart.
    engine::MenuItem* dialogButton() {
        engine::MenuItem* wait = holder<engine::MenuItem>("word_continue_wait.png");
        return wait ? wait : holder<engine::MenuItem>("word_get.png");
    }
    engine::CharMapLabel* countdownLabel() {
        return dynamic_cast<engine::CharMapLabel*>(clockItem()->getChildByTag(ChoiceGame::kCountdownTag));
    }
    engine::Node* giftSign() { return clockItem()->getChildByTag(ChoiceGame::kGiftSignTag); }
    // Counts how many of the map's five buttons are enabled: 5 when the map is free, 0 while a
    // dialog blocks it.
    int enabledButtons() {
        int n = 0;
        // The braced list needs one element type, so the play button, a SpriteMenuItem, is cast to
        // the base class the other four already have.
        for (auto* b : {clockItem(), backButton(), upButton(), downButton(),
                        static_cast<engine::MenuItem*>(playButton())})
            n += b->isEnabled();
        return n;
    }
};

TEST(ChoiceClockText, TheCountdownShowsMinutesAndSecondsWithTwoDigitsEach) {
    // Hours are cut off, not carried into the minutes: 3725 s is 1 h 2 min 5 s and shows 02:05,
    // and a full hour shows 00:00. Negative times show as zero.
    const std::pair<int, const char*> cases[] = {{3725, "02:05"}, {300, "05:00"}, {59, "00:59"},
                                                 {0, "00:00"},    {-4, "00:00"},  {3600, "00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ChoiceGame::getTime(seconds), text) << seconds;
}

TEST_F(ChoiceClock, TheClockShowsTheTimerEverySecondAndTheGiftSignAtZero) {
    timer().setLeftTime(125);
    open();
    ASSERT_NE(countdownLabel(), nullptr);
    EXPECT_EQ(countdownLabel()->getString(), "02:05");
    wait(1.0);
    EXPECT_EQ(countdownLabel()->getString(), "02:04");
    EXPECT_EQ(giftSign(), nullptr);
    // One second from the end, a single tick is enough to bring the timer to zero and swap the
    // number for the gift sign.
    timer().setLeftTime(1);
    wait(1.0);
    ASSERT_NE(giftSign(), nullptr);
    EXPECT_TRUE(giftSign()->isVisible());
    EXPECT_FALSE(countdownLabel()->isVisible());
}

TEST_F(ChoiceClock, WithTimeLeftTheDialogAlternatesBetweenItsTwoWaitingKindsAndGivesNothing) {
    timer().setLeftTime(200);
    openReady();
    const int expected[] = {1, 2, 1};
    for (int kind : expected) {
        tapNode(clockItem());
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(map->getClockKind(), kind);
        EXPECT_TRUE(map->areButtonsBlocked());
        EXPECT_EQ(enabledButtons(), 0);
        // The list is in drawing order, so its last entry is the picture drawn on top, here the
        // button's caption.
        EXPECT_EQ(picturesUnder(dialog()).back(), "word_continue_wait.png");
        wait(0.6);
        tapNode(dialogButton());
        wait(0.6);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(enabledButtons(), 5);
        EXPECT_FALSE(map->areButtonsBlocked());
    }
    EXPECT_EQ(Global::AiXinNum(), 5);
    // The waits add up to about 2.5 + 3 × 1.2 = 6.1 s plus the frames of the taps, so a countdown
    // from 200 is still above 190.
    EXPECT_GT(timer().getLeftTime(), 190);
}

TEST_F(ChoiceClock, AtZeroTheDialogGivesExactlyOneHeartEvenOnADoubleTapAndRestartsTheTimer) {
    timer().setLeftTime(0);
    Global::saveAiXinNum(2);
    openReady();
    tapNode(clockItem());
    EXPECT_EQ(map->getClockKind(), 3);
    auto inside = picturesUnder(dialog());
    EXPECT_EQ(countOf(inside, "chg_aixin.png"), 1);
    EXPECT_EQ(countOf(inside, "sl_+.png"), 1);
    EXPECT_EQ(countOf(inside, "word_get.png"), 1);
    wait(0.6);
    sounds();
    // The item is kept, so the later taps aim at the same button while the dialog is on its way
    // out. They must come before the dialog is gone, since the pointer ends with it.
    engine::MenuItem* button = dialogButton();
    tapNode(button);
    EXPECT_EQ(Global::AiXinNum(), 3);
    EXPECT_EQ(heartText(), "3");
    EXPECT_EQ(timer().getLeftTime(), 300);
    // The dialog waits 0.8 s and slides out; taps meanwhile find the button disabled.
    step(10);
    tapNode(button);
    step(20);
    tapNode(button);
    EXPECT_EQ(Global::AiXinNum(), 3);
    wait(1.5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(Global::AiXinNum(), 3);
    EXPECT_EQ(effects(sounds(), "propLayIn.mp3"), 1);
    // The next dialog waits again.
    tapNode(clockItem());
    // The timer runs again from 300, so this dialog must be one of the waiting kinds.
    EXPECT_NE(map->getClockKind(), 3);
}

TEST_F(ChoiceClock, OneDialogAtATime) {
    timer().setLeftTime(0);
    open();
    // Before the hand-set arrives the clock is already there; the unlock on arrival does not bring the
    // clock back while its dialog is open.
    map->clockCallBack(nullptr);
    // Calling the handler directly goes round the disabled menu item, so the map itself has to
    // refuse the second dialog.
    map->clockCallBack(nullptr);
    int dialogs = 0;
    for (engine::Node* c : map->getChildren()) dialogs += c->getTag() == ChoiceGame::kClockDialogTag;
    EXPECT_EQ(dialogs, 1);
    // The refused call does not count as a click either. The click count stays at 1.
    EXPECT_EQ(map->getClockClicks(), 1);
}

TEST_F(ChoiceClock, TheHeartCounterRollsATwentiethOfTheGapAFrameAndAtLeastOne) {
    struct Case {
        int from, to;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {2, 7, {"3", "4", "5", "6", "7"}},
        {0, 45, {"2", "4", "6", "7", "8"}},  // 45/20 = 2, 43/20 = 2, 41/20 = 2, 39/20 = 1
        {10, 5, {"9", "8", "7", "6", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // The map opens with the old value on its label. The new value is stored afterwards, so
        // the label has a gap to close.
        Global::saveAiXinNum(c.from);
        openReady();
        Global::saveAiXinNum(c.to);
        Event::post("showAX");
        std::vector<std::string> seen;
        // The limit of 200 frames ends the loop if the label never arrives. The longest case needs
        // 42: three steps of 2 bring 0 to 6, then 39 steps of 1 reach 45.
        for (int i = 0; i < 200 && heartText() != std::to_string(c.to); ++i) {
            step();
            seen.push_back(heartText());
        }
        EXPECT_EQ(seen.back(), std::to_string(c.to));
        // Only the first steps are compared. The smaller size is used so that a short roll is not
        // padded with empty strings, which would blur the comparison.
        seen.resize(std::min(seen.size(), c.labels.size()));
        EXPECT_EQ(seen, c.labels);
        step(5);
        EXPECT_EQ(heartText(), std::to_string(c.to)) << "the roll stops at the stored value";
    }
}

}  // namespace
