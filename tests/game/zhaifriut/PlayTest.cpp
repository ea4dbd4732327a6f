// Fruit picking in play: the slide and the climb, the speeds every 3 s, the strict limits, one accident an
// update, the glove, the warnings, two fingers at once, the tutorial.
#include <cmath>

#include "PickWorld.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"

namespace {

using pick_test::PickWorld;

// Adds nothing to the shared world. Each test gets a new fixture object, so the steady player's
// tap counters start at 100 and his ten-update gap cannot delay a first tap.
class Picking : public PickWorld {};

// One update's slide is measured on its own first; the lift is then checked as the net of both
// movements.
TEST_F(Picking, BoysSlideEveryUpdateAndATapLiftsOneClimbStep) {
    play();
    float left = boy(true).y(), right = boy(false).y();
    step();
    EXPECT_FLOAT_EQ(boy(true).y(), left - 1.8f);
    EXPECT_FLOAT_EQ(boy(false).y(), right - 2.7f);

    left = boy(true).y();
    ASSERT_TRUE(press(true));
    step(9);  // the lift takes 0.15 s, while the slide goes on
    // 0.15 s is 9 updates at 60 a second, so the left boy nets 60 - 16.2 = 43.8.
    EXPECT_NEAR(boy(true).y(), left + 60 - 9 * 1.8f, 0.01);
}

// "By" moves and the per-update slide add up: two quick taps lift twice, whatever the overlap.
TEST_F(Picking, QuickTapsAddUp) {
    play();
    float left = boy(true).y();
    ASSERT_TRUE(press(true));
    step(3);
    ASSERT_TRUE(press(true));
    // The first lift covers updates 1 to 9 and the second 4 to 12, so after 15 both are complete:
    // 120 - 27 = 93 up. Had the second tap replaced the first lift, he would end lower.
    step(12);
    EXPECT_NEAR(boy(true).y(), left + 120 - 15 * 1.8f, 0.01);
}

// Stops one tick short of 3:00 to see the old values, then steps onto it: the left boy gains 12 of
// climb and 0.4 of slide, the right one 9 and 0.36.
TEST_F(Picking, EveryThreeSecondsBothSlideFasterAndClimbFurther) {
    play();
    keepUntil(2, 59);
    EXPECT_FLOAT_EQ(boy(true).climb, 60);
    EXPECT_FLOAT_EQ(boy(true).slide, -1.8f);
    step();
    EXPECT_FLOAT_EQ(boy(true).climb, 72);
    EXPECT_FLOAT_EQ(boy(true).slide, -2.2f);
    EXPECT_FLOAT_EQ(boy(false).climb, 54);
    EXPECT_FLOAT_EQ(boy(false).slide, -3.06f);
    // 30:00 includes the tenth raise: left 60 + 10 * 12 = 180 and -1.8 - 10 * 0.4 = -5.8, right 45
    // + 10 * 9 = 135 and -2.7 - 10 * 0.36 = -6.3. The tolerances absorb the rounding of repeated
    // float sums.
    keepUntil(30, 0);
    EXPECT_NEAR(boy(true).climb, 180, 1e-3);
    EXPECT_NEAR(boy(true).slide, -5.8f, 1e-4);
    EXPECT_NEAR(boy(false).climb, 135, 1e-3);
    EXPECT_NEAR(boy(false).slide, -6.3f, 1e-4);
    EXPECT_FALSE(game->isGameOver()) << "a steady player lasts";
}

// A boy exactly at a limit is safe; a hair beyond it is caught.
TEST_F(Picking, TheLimitsAreStrict) {
    struct Case {
        bool left, top;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.left ? "left " : "right ") + (c.top ? "top" : "bottom"));
        play();
        // A reference into the running game, so b.y() after a step is the new height. It has to be
        // taken again after each play().
        const ZhaiFriut::Boy& b = boy(c.left);
        float limit = c.top ? b.top : b.bottom;
        placeBefore(c.left, limit);
        step();
        // Exact equality on purpose: if the slide missed the limit by one rounding step, the check
        // below would prove nothing about the limit itself.
        ASSERT_EQ(b.y(), limit);
        EXPECT_FALSE(game->isGameOver());
        // nextafter gives the adjacent float outside the limit, the smallest overshoot there is.
        placeBefore(c.left, c.top ? std::nextafter(limit, limit + 1) : std::nextafter(limit, limit - 1));
        // Drops what was heard so far, so that the count below covers the accident's update alone.
        sounds();
        step();
        EXPECT_TRUE(game->isGameOver());
        auto heard = sounds();
        EXPECT_EQ(count(heard, "playEffect", "zf_beidian.mp3"), c.top ? 1 : 0) << "the wire";
        restartProcess();
    }
}

// Both out of range in one update: only the first of left top, left bottom, right top, right bottom acts.
TEST_F(Picking, OneAccidentAnUpdateInTheFixedOrder) {
    struct Case {
        float leftAt, rightAt;  // fractions of each boy's range; <0 below, >1 above
        bool leftHurt, shocked;
    };
    // In order: left top beats right bottom, left bottom beats right top, the right boy acts when
    // the left is in range, and with both at the wire only the left is hurt, so the shock is heard
    // once.
    for (Case c : {Case{1.1f, -0.1f, true, true}, Case{-0.1f, 1.1f, true, false},
                   Case{0.5f, 1.1f, false, true}, Case{1.1f, 1.1f, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.leftAt << " / " << c.rightAt);
        play();
        for (bool left : {true, false}) {
            const ZhaiFriut::Boy& b = boy(left);
            // The slide is negative, so subtracting it starts the boy one update higher and the
            // step brings him to the wanted fraction. For the left boy that is 1.8 above it.
            b.body->setPositionY(b.bottom + (left ? c.leftAt : c.rightAt) * (b.top - b.bottom) - b.slide);
        }
        sounds();
        step();
        ASSERT_TRUE(game->isGameOver());
        auto heard = sounds();
        EXPECT_EQ(count(heard, "playEffect", "zf_beidian.mp3"), c.shocked ? 1 : 0);
        // A bite needs a few frames before the dog's position differs from its place.
        wait(0.1);
        // The bitten boy's dog has left its place; the other dog stays home.
        const ZhaiFriut::Boy& hurt = boy(c.leftHurt);
        const ZhaiFriut::Boy& spared = boy(!c.leftHurt);
        // After a shock even the hurt boy's dog stays home, so it must have moved only when he was
        // bitten.
        EXPECT_EQ(hurt.dog->getPosition() != hurt.dogPlace, !c.shocked);
        EXPECT_EQ(spared.dog->getPosition(), spared.dogPlace);
        restartProcess();
    }
}

// Follows one glove through its stages: the shock it absorbs, the flight that still protects him,
// the button's return, and the wire once the glove is gone.
TEST_F(Picking, TheGloveTakesOneShockThenTheWireBurns) {
    play(true);
    const ZhaiFriut::Boy& b = boy(true);
    ASSERT_TRUE(b.gloveVisible());
    placeBefore(true, b.top + 5);
    step();
    EXPECT_FALSE(game->isGameOver());
    EXPECT_TRUE(b.gloveUsed);
    EXPECT_TRUE(b.shocked);
    EXPECT_EQ(b.glove->getOpacity(), 250) << "the spent mark";
    EXPECT_FALSE(b.button->isEnabled());
    EXPECT_FALSE(press(true)) << "no second shock by tapping on";

    // While the spent glove flies he may stay above the wire.
    placeBefore(true, b.top + 5);
    step();
    EXPECT_FALSE(game->isGameOver());

    // The shock clears after (slide / image scale) / 10 + 0.8 = 0.62 s.
    b.body->setPositionY(0.5f * (b.top + b.bottom));
    // The step above and these 0.6 s make about 0.617 s since the shock, just short of 0.62; the
    // next 0.05 s pass it.
    wait(0.6);
    EXPECT_TRUE(b.shocked);
    wait(0.05);
    EXPECT_FALSE(b.shocked);
    EXPECT_TRUE(b.button->isEnabled());

    // Both boys need tapping during these 84 updates; a plain wait would let them slide towards
    // the dogs.
    keepBoth(int(1.4 * 60));
    EXPECT_FALSE(b.gloveVisible()) << "the glove has flown off";
    placeBefore(true, b.top + 5);
    sounds();
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(count(sounds(), "playEffect", "zf_beidian.mp3"), 1);
}

// The glove counts at the top only: at the bottom the game ends and the glove is left unspent.
TEST_F(Picking, TheDogIsNotStoppedByTheGlove) {
    play(true);
    placeBefore(false, std::nextafter(boy(false).bottom, 0.0f));
    step();
    EXPECT_TRUE(game->isGameOver());
    EXPECT_FALSE(boy(false).gloveUsed);
}

// The two edges differ: the red warning includes its band's edge, while the sparks need a height
// strictly above theirs. Each is tried on the edge and one unit past it.
TEST_F(Picking, TheRedWarningAndTheSparksFollowTheBands) {
    play();
    engine::Node* red = picture("we_redWarn.png");
    ASSERT_NE(red, nullptr);
    const ZhaiFriut::Boy& left = boy(true);
    const ZhaiFriut::Boy& right = boy(false);
    step();
    EXPECT_FALSE(red->isVisible());
    EXPECT_FALSE(left.sparks->isVisible());

    placeBefore(true, left.bottom + left.band());
    step();
    EXPECT_TRUE(red->isVisible()) << "at the band's edge";
    placeBefore(true, left.bottom + left.band() + 1);
    step();
    EXPECT_FALSE(red->isVisible());

    placeBefore(false, right.top - right.band());
    step();
    EXPECT_FALSE(right.sparks->isVisible()) << "the sparks need him above the band's edge";
    placeBefore(false, right.top - right.band() + 1);
    step();
    EXPECT_TRUE(right.sparks->isVisible());
    EXPECT_FALSE(left.sparks->isVisible());
    EXPECT_EQ(label<engine::TextLabel>("小心触电"), nullptr) << "the tip belongs to the tutorial game";
}

// The two climb buttons sit in one multi-touch menu: two fingers lifted in the same frame lift both boys.
TEST_F(Picking, TwoFingersLiftBothBoysAtOnce) {
    play();
    engine::Vec2 l = centreOf(boy(true).button), r = centreOf(boy(false).button);
    touch(engine::TouchPhase::Began, 1, l.x, l.y);
    touch(engine::TouchPhase::Began, 2, r.x, r.y);
    step();
    // Read after the update with both fingers down, so that update's slide stays out of the sums
    // below.
    float left = boy(true).y(), right = boy(false).y();
    sounds();
    touch(engine::TouchPhase::Ended, 1, l.x, l.y);
    touch(engine::TouchPhase::Ended, 2, r.x, r.y);
    step(9);
    EXPECT_EQ(count(sounds(), "playEffect", "pashuBtnEff.mp3"), 2);
    // Over 9 updates the left boy nets 60 - 16.2 = 43.8 and the right one 45 - 24.3 = 20.7.
    EXPECT_NEAR(boy(true).y(), left + 60 - 9 * 1.8f, 0.01);
    EXPECT_NEAR(boy(false).y(), right + 45 - 9 * 2.7f, 0.01);
}

// The stored count has to survive restartProcess(): games 1 and 2 use it up, and game 3 finds no
// tutorial.
TEST_F(Picking, TheFirstTwoGamesHoldTheBoysForTheTutorial) {
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        SCOPED_TRACE(testing::Message() << "game " << gameNo);
        play(false, true);
        if (gameNo == 3) {
            EXPECT_FALSE(game->teachRunning());
            EXPECT_TRUE(boy(true).button->isEnabled());
            EXPECT_EQ(tagged(ZhaiFriut::kLeftHandTag), nullptr);
            break;
        }
        EXPECT_TRUE(game->teachRunning());
        EXPECT_FALSE(boy(true).button->isEnabled()) << "the buttons wait for the tutorial";
        wait(0.35);
        float left = boy(true).y(), right = boy(false).y();
        wait(1.0);
        EXPECT_EQ(boy(true).y(), left) << "the boys hang still";
        EXPECT_EQ(boy(false).y(), right);
        // 0.35 s is 21 updates, and the count is still 21 a second later, so the clock is held
        // along with the boys.
        EXPECT_EQ(game->clock().ticks(), 21);
        EXPECT_TRUE(boy(true).button->isEnabled());
        EXPECT_TRUE(boy(false).button->isEnabled());
        EXPECT_TRUE(game->pauseButton()->isEnabled());
        EXPECT_NE(tagged(ZhaiFriut::kDogBubbleTag), nullptr);
        EXPECT_NE(tagged(ZhaiFriut::kLeftHandTag), nullptr);
        EXPECT_NE(tagged(ZhaiFriut::kRightHandTag), nullptr);
        EXPECT_NE(label<engine::TextLabel>("小心恶狗"), nullptr);

        // One tap on either button ends the tutorial for both: the right one is pressed here, and
        // the left boy's slide is checked below.
        ASSERT_TRUE(press(false));
        EXPECT_FALSE(game->teachRunning());
        EXPECT_EQ(tagged(ZhaiFriut::kDogBubbleTag), nullptr);
        EXPECT_EQ(tagged(ZhaiFriut::kLeftHandTag), nullptr);
        EXPECT_EQ(tagged(ZhaiFriut::kRightHandTag), nullptr);
        left = boy(true).y();
        step();
        EXPECT_FLOAT_EQ(boy(true).y(), left - 1.8f) << "play goes on";
        restartProcess();
    }
    // Still 2 after three games: the one without a tutorial does not raise the count.
    EXPECT_EQ(store().getIntegerForKey("ZGZ_teach", 0), 2);
}

// The stored count is left unset, so only the mode can be what keeps the tutorial away; the count
// stays 0, so such a game uses up no teaching game.
TEST_F(Picking, TimeModeHasNoTutorial) {
    Global::toIns()->setSGMode(true);
    play(false, true);
    EXPECT_FALSE(game->teachRunning());
    EXPECT_TRUE(boy(true).button->isEnabled());
    EXPECT_EQ(store().getIntegerForKey("ZGZ_teach", 0), 0);
}

// In the tutorial game the wire tip shows once, for whichever boy first comes near the top.
TEST_F(Picking, TheShockTipShowsOnceInTheTutorialGame) {
    play(false, true);
    wait(0.35);
    ASSERT_TRUE(press(true));
    // One unit under the wire is near enough for the tip without touching the limit.
    placeBefore(false, boy(false).top - 1);
    step();
    auto* tip = label<engine::TextLabel>("小心触电");
    ASSERT_NE(tip, nullptr);
    engine::Node* bubble = tip->getParent();
    EXPECT_GT(centreOf(bubble).x, 320) << "beside the right boy";
    placeBefore(true, boy(true).top - 1);
    step();
    int tips = 0;
    // Counts matching labels two levels down, where a bubble holds its text; finding a single
    // label would not reveal a second tip.
    for (engine::Node* c : game->background()->getChildren())
        for (engine::Node* text : c->getChildren())
            if (auto* l = dynamic_cast<engine::TextLabel*>(text)) tips += l->getString() == "小心触电";
    EXPECT_EQ(tips, 1);
}

}  // namespace
