// Haircut's play: the sinking head, the pushes (two fingers at once too), the fall and warning limits, the
// speeds rising every three seconds, the barber keeping his place by the head, the comic, the tutorial.
#include <cmath>
#include <set>

#include "HairWorld.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"

namespace {

using hair_test::HairWorld;

class HairPlay : public HairWorld {
  protected:
    // The head's change over one update from `angle`, with no push running.
    float oneUpdateFrom(float angle) {
        head()->setRotation(angle);
        step();
        return head()->getRotation() - angle;
    }
    bool showing(const char* picture) {
        engine::Node* n = this->picture(picture, game);
        return n && n->isVisible();
    }
};

TEST_F(HairPlay, TheHeadSinksTowardsItsLeanAndAnUprightHeadGoesLeft) {
    struct Case {
        bool prop;
        float drift, noise;
    };
    for (Case c : {Case{false, 0.2f, 0.15f}, Case{true, 0.16f, 0.12f}}) {
        play(c.prop);
        // The random part is noise x (2u - 1) x 0.5, so every change lies within drift -+ noise / 2.
        float low = c.drift - 0.5f * c.noise - 1e-4f, high = c.drift + 0.5f * c.noise + 1e-4f;
        // 40 updates, well before the first growth at 3 s.
        for (int i = 0; i < 8; ++i) {
            for (float from : {0.0f, 10.0f, -10.0f, 44.0f, -44.0f}) {
                float change = oneUpdateFrom(from);
                float towards = from > 0 ? change : -change;
                EXPECT_GE(towards, low) << "from " << from << (c.prop ? " with the comic" : "");
                EXPECT_LE(towards, high) << "from " << from << (c.prop ? " with the comic" : "");
            }
        }
        EXPECT_FALSE(game->isGameOver());
        restartProcess();
    }
}

TEST_F(HairPlay, EachTapTurnsTheHeadByThePushStepInATenthOfASecond) {
    play();
    head()->setRotation(20);
    step();
    float before = head()->getRotation();
    tapNode(leftButton());  // one frame: the push's first sixth and one update's sinking
    tapNode(leftButton());  // a second tap while the first still turns: both add up
    step(6);
    // Eight updates of sinking (the head leans right throughout) and two full pushes of 5 degrees.
    float sunk = head()->getRotation() - (before - 10);
    EXPECT_GT(sunk, 8 * 0.125f - 1e-3f);
    EXPECT_LT(sunk, 8 * 0.275f + 1e-3f);

    head()->setRotation(-20);
    step();
    before = head()->getRotation();
    tapNode(rightButton());
    step(5);
    sunk = (before + 5) - head()->getRotation();
    EXPECT_GT(sunk, 6 * 0.125f - 1e-3f);
    EXPECT_LT(sunk, 6 * 0.275f + 1e-3f);
}

// Two fingers lifted in the same frame, one on each button: the pushes cancel out and only the sinking
// moves the head.
TEST_F(HairPlay, BothButtonsLiftedAtOnceCancelOut) {
    play();
    engine::Vec2 l = centreOf(leftButton()), r = centreOf(rightButton());
    head()->setRotation(10);
    touch(engine::TouchPhase::Began, 1, l.x, l.y);
    touch(engine::TouchPhase::Began, 2, r.x, r.y);
    step();
    EXPECT_TRUE(leftButton()->isSelected());
    EXPECT_TRUE(rightButton()->isSelected());
    float before = head()->getRotation();
    touch(engine::TouchPhase::Ended, 1, l.x, l.y);
    touch(engine::TouchPhase::Ended, 2, r.x, r.y);
    for (int i = 0; i < 6; ++i) {
        step();
        float change = head()->getRotation() - before;
        before = head()->getRotation();
        // A single push would turn it back by 5/6 of a degree in each of these updates.
        EXPECT_GE(change, 0.125f - 1e-3f) << "update " << i;
        EXPECT_LE(change, 0.275f + 1e-3f) << "update " << i;
    }
}

TEST_F(HairPlay, TheBoyDropsOffOnlyBeyondFortyFiveDegrees) {
    for (float side : {1.0f, -1.0f}) {
        play();
        head()->setRotation(45 * side);
        step();
        EXPECT_FALSE(game->isGameOver()) << "exactly 45 degrees still holds";
        EXPECT_GT(head()->getRotation() * side, 45);
        int clock = clockTicks();
        step();
        EXPECT_TRUE(game->isGameOver());
        EXPECT_EQ(clockTicks(), clock) << "the update that sees the fall counts no tick";
        EXPECT_FALSE(leftButton()->isEnabled());
        EXPECT_FALSE(rightButton()->isEnabled());
        EXPECT_FALSE(game->pauseButton()->isEnabled());
        restartProcess();
    }
}

TEST_F(HairPlay, TheBarberLooksAlarmedBeyondThirtyDegreesAndCalmsDownWithin) {
    play();
    auto barberFace = [this] { return barberHead()->pictureName(); };
    head()->setRotation(30);
    step();
    EXPECT_EQ(barberFace(), "HC_head.png") << "30 degrees is not beyond";
    head()->setRotation(30.01f);
    step();
    EXPECT_EQ(barberFace(), "HC_head1.png");
    std::set<std::string> faces;
    for (int i = 0; i < 30; ++i) {
        head()->setRotation(-35);  // the alarm goes on when the head swings to the other side
        step();
        faces.insert(barberFace());
    }
    EXPECT_EQ(faces, (std::set<std::string>{"HC_head1.png", "HC_head2.png", "HC_head3.png"}));
    for (int i = 0; i < 20; ++i) {
        head()->setRotation(-29);
        step();
        EXPECT_EQ(barberFace(), "HC_head.png");
    }
}

TEST_F(HairPlay, PushAndDriftGrowEveryThreeSeconds) {
    struct Case {
        bool prop;
        int seconds, ticks;
        float push, drift;
    };
    const Case cases[] = {
        {false, 0, 1, 5, 0.2f},   {false, 2, 59, 5, 0.2f},   {false, 3, 0, 8, 0.35f},
        {false, 5, 59, 8, 0.35f}, {false, 6, 0, 11, 0.5f},   {false, 30, 0, 35, 1.7f},
        {true, 2, 59, 4, 0.16f},  {true, 3, 0, 6.4f, 0.28f}, {true, 30, 0, 28, 1.36f},
    };
    bool prop = false;
    play(prop);
    for (const Case& c : cases) {
        if (c.prop != prop) {
            restartProcess();
            play(prop = c.prop);
        }
        holdUntil(c.seconds, c.ticks);
        std::string at = std::to_string(c.seconds) + ":" + std::to_string(c.ticks);
        EXPECT_NEAR(game->pushStep(), c.push, 1e-4) << at << (c.prop ? " with the comic" : "");
        EXPECT_NEAR(game->drift(), c.drift, 1e-4) << at << (c.prop ? " with the comic" : "");
    }
}

// The barber keeps his place as seen from the boy's head: he swings round the neck with it, and his hand
// keeps its offset from him.
TEST_F(HairPlay, TheBarberAndHisHandMoveWithTheHead) {
    play();
    head()->setRotation(0);
    step();
    head()->setRotation(0);
    engine::Vec2 neck = head()->getPosition();
    engine::Vec2 offset = hand()->getPosition() - barber()->getPosition();
    float reach = (barber()->getPosition() - neck).length();
    for (float angle : {20.0f, -35.0f, 8.0f}) {
        head()->setRotation(angle);
        step();
        float a = head()->getRotation() * float(M_PI) / 180;
        engine::Vec2 place = barber()->getPosition();
        // Clockwise is positive: leaning right moves the barber to the right.
        EXPECT_NEAR((place - neck).length(), reach, 0.01) << angle;
        EXPECT_NEAR(place.x - neck.x, reach * std::sin(a), 0.5) << angle;
        engine::Vec2 handOffset = hand()->getPosition() - place;
        EXPECT_NEAR(handOffset.x, offset.x, 0.01);
        EXPECT_NEAR(handOffset.y, offset.y, 0.01);
    }
}

TEST_F(HairPlay, TheComicSlowsTheHeadAndTheBoyReads) {
    play(true);
    EXPECT_TRUE(game->hasProp());
    EXPECT_TRUE(tagged(HairCut::kComicTag, game)->isVisible());
    EXPECT_EQ(head()->pictureName(), "HC_boyshu1.png");
    EXPECT_FLOAT_EQ(game->pushStep(), 4.0f);
    EXPECT_FLOAT_EQ(game->drift(), 0.16f);
    fallNow();
    wait(0.2);
    EXPECT_EQ(head()->pictureName(), "HC_boyshu2.png");

    restartProcess();
    play(false);
    EXPECT_FALSE(tagged(HairCut::kComicTag, game)->isVisible());
    EXPECT_EQ(head()->pictureName(), "HC_boyHead1.png");
    fallNow();
    wait(0.2);
    EXPECT_EQ(head()->pictureName(), "HC_boyHead2.png");
}

// In the first two games the hand and the callout point at the button that rights the head, while the
// clock reads at most 2 s; then they are gone for good and the tutorial is counted.
TEST_F(HairPlay, TheTutorialPointsAtTheRightingButtonInTheFirstTwoGames) {
    store().setIntegerForKey("HC_teach", 0);
    for (int gameNo = 1; gameNo <= 3; ++gameNo) {
        play(false, true);
        EXPECT_EQ(game->isTeaching(), gameNo <= 2) << "game " << gameNo;
        auto pairShown = [this](const char* text) {
            engine::Node* l = label<engine::TextLabel>(text, game);
            return l && l->getParent()->isVisible();
        };
        auto handsShown = [this] {
            int n = 0;
            for (engine::Node* c : picture("HC_btnbg.png", game)->getChildren())
                n += c->pictureName() == "HC_thand.png" && c->isVisible();
            return n;
        };
        head()->setRotation(10);  // leaning right: the left button rights it
        step();
        EXPECT_EQ(pairShown("坐好了！"), gameNo <= 2) << "game " << gameNo;
        EXPECT_FALSE(pairShown("别倒下！"));
        EXPECT_EQ(handsShown(), gameNo <= 2 ? 1 : 0);
        head()->setRotation(-10);
        step();
        EXPECT_EQ(pairShown("别倒下！"), gameNo <= 2) << "game " << gameNo;
        EXPECT_FALSE(pairShown("坐好了！"));
        holdUntil(2, 59);
        EXPECT_EQ(handsShown(), gameNo <= 2 ? 1 : 0) << "2 s and 59 ticks still read 2";
        holdUntil(3, 1);
        EXPECT_EQ(handsShown(), 0);
        EXPECT_FALSE(pairShown("坐好了！") || pairShown("别倒下！"));
        EXPECT_EQ(store().getIntegerForKey("HC_teach", 0), gameNo <= 2 ? gameNo : 2);
        holdUntil(5, 0);
        EXPECT_EQ(handsShown(), 0);
        restartProcess();
    }
}

}  // namespace
