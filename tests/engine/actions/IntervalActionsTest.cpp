// Actions over time: end values, the frame they end on, and bad arguments.
#include <cmath>
#include <functional>
#include <string>

#include "ActionWorld.h"

using namespace engine;
using testing_support::ActionWorld;

namespace {

// One row for each kind of action, shared by the tests of several durations and of zero length.
// The duration is therefore a parameter, and prepare has to run before runAction because the
// relative actions build on the state they find.
struct EndCase {
    const char* name;
    std::function<FiniteTimeAction*(float duration)> make;
    // Puts the node in its start state.
    std::function<void(Node*)> prepare;
    // Checks the exact end state.
    std::function<void(Node*)> check;
};

// For rows whose action starts from the state of a new node.
void noPrep(Node*) {}

// The checks compare floats exactly, so an expected value is written as the sum that leads to it,
// such as 10 + 0.1f, and not as a rounded decimal. Targets such as 100.3f have no exact binary
// form, so an end value reached by adding up steps could miss them.
const EndCase kEndCases[] = {
    {"MoveTo", [](float d) { return MoveTo::create(d, Vec2(100.3f, -7.1f)); }, noPrep,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, -7.1f)); }},
    {"MoveBy", [](float d) { return MoveBy::create(d, Vec2(0.1f, 33.3f)); },
     [](Node* n) { n->setPosition(10, 20); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10 + 0.1f, 20 + 33.3f)); }},
    {"ScaleTo per axis", [](float d) { return ScaleTo::create(d, 0.3f, 1.7f); }, noPrep,
     [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.3f);
         EXPECT_EQ(n->getScaleY(), 1.7f);
     }},
    {"ScaleBy", [](float d) { return ScaleBy::create(d, 1.1f); }, [](Node* n) { n->setScale(2); },
     [](Node* n) {
         // The change is the start times the factor less the start, 2 * 1.1 - 2 = 0.2, added to
         // the start of 2. Written as 2 * 1.1f it could differ in the last bit.
         EXPECT_EQ(n->getScaleX(), 2 + (2 * 1.1f - 2));
         EXPECT_EQ(n->getScaleY(), n->getScaleX());
     }},
    {"RotateTo", [](float d) { return RotateTo::create(d, -42); }, noPrep,
     [](Node* n) { EXPECT_EQ(n->getRotation(), -42.0f); }},
    {"RotateBy", [](float d) { return RotateBy::create(d, -3600); }, [](Node* n) { n->setRotation(12.5f); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 12.5f - 3600); }},
    {"FadeTo", [](float d) { return FadeTo::create(d, 150); }, noPrep,
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
    {"FadeOut", [](float d) { return FadeOut::create(d); }, noPrep,
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
    {"FadeIn", [](float d) { return FadeIn::create(d); }, [](Node* n) { n->setOpacity(0); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    {"JumpTo", [](float d) { return JumpTo::create(d, Vec2(80.7f, 3.3f), 200, 3); }, noPrep,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(80.7f, 3.3f)); }},
    {"JumpBy", [](float d) { return JumpBy::create(d, Vec2(-50, 0), 40, 2); },
     [](Node* n) { n->setPosition(5, 5); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-45, 5)); }},
    {"BezierTo",
     [](float d) {
         // Two control points and then the end point. For BezierTo they are positions in the
         // parent's space.
         return BezierTo::create(d, {Vec2(0, 300), Vec2(200, 300), Vec2(200.5f, 0.25f)});
     },
     noPrep, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200.5f, 0.25f)); }},
    {"BezierBy",
     [](float d) {
         // For BezierBy the points are offsets from the start: (500, 400) plus the last one,
         // (-480, -100), ends at (20, 300).
         return BezierBy::create(d, {Vec2(-320, 20), Vec2(-480, -40), Vec2(-480, -100)});
     },
     [](Node* n) { n->setPosition(500, 400); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(20, 300)); }},
};

}  // namespace

class IntervalActions : public ActionWorld {};

TEST_F(IntervalActions, EachEndsOnItsLastFrameWithTheExactEndValue) {
    // Durations of 1, 6 and 37 frames, and one second.
    for (float d : {1 / 60.0f, 0.1f, 37 / 60.0f, 1.0f}) {
        // Rounds because a float product such as 37/60 * 60 can land just under 37, and a plain
        // cast would then lose a frame.
        int frames = int(std::lround(d * 60));
        for (const EndCase& c : kEndCases) {
            SCOPED_TRACE(std::string(c.name) + " over " + std::to_string(frames) + " frames");
            Node* n = addNode();
            c.prepare(n);
            n->runAction(c.make(d));
            // Stops one frame short to catch an action that ends early; for the one-frame duration
            // this is step(0). The single step after it catches one that ends late.
            step(frames - 1);
            EXPECT_EQ(n->numberOfRunningActions(), 1u);
            step();
            EXPECT_EQ(n->numberOfRunningActions(), 0u);
            c.check(n);
        }
    }
}

TEST_F(IntervalActions, ZeroLengthActionsCompleteOnTheNextStep) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.prepare(n);
        // A zero duration must neither divide by zero nor finish inside runAction: the end state
        // arrives with the first step, just as for longer actions.
        n->runAction(c.make(0));
        EXPECT_EQ(framesUntilIdle(n), 1);
        c.check(n);
    }
}

TEST_F(IntervalActions, MidwayValuesFollowTheLine) {
    Node* n = addNode();
    n->setPosition(100, 100);
    n->setScale(1);
    n->setOpacity(255);
    // Three actions on different properties run side by side. At half time opacity has gone from
    // 255 towards 55 by 100, which leaves 155.
    n->runAction(MoveTo::create(1, Vec2(200, 0)));
    n->runAction(ScaleTo::create(1, 3));
    n->runAction(FadeTo::create(1, 55));
    step(30);
    EXPECT_NEAR(n->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 2, 1e-5);
    EXPECT_EQ(n->getOpacity(), 155);
}

TEST_F(IntervalActions, FadeInAndOutCoverTheFullRangeWhateverTheStartOpacity) {
    Node* in = addNode();
    in->setOpacity(200);
    // FadeIn runs from 0 and FadeOut from 255 whatever the node had, so the opacity jumps on the
    // first frame: from 200 to 4 here, and from 100 to 251 below.
    in->runAction(FadeIn::create(1));
    Node* out = addNode();
    out->setOpacity(100);
    out->runAction(FadeOut::create(1));
    step();
    EXPECT_EQ(in->getOpacity(), 4);  // 255 / 60, rounded
    EXPECT_EQ(out->getOpacity(), 251);
    step(14);  // a quarter of the way
    // At 15 of 60 frames the fade has covered 63.75, which rounds to 64; the other is at 255 -
    // 63.75 = 191.25, which rounds to 191.
    EXPECT_EQ(in->getOpacity(), 64);
    EXPECT_EQ(out->getOpacity(), 191);
}

TEST_F(IntervalActions, RotateToTakesTheShortWay) {
    struct Case {
        float from, to, midway, end;
    };
    // The turn is the difference brought into half a turn either way. From 350 to 10 it is -340,
    // which becomes +20, so the node ends at 370. From 0 to 270 it becomes -90. A start of 765
    // first loses its two whole turns and counts as 45, so halfway to 90 is 67.5.
    const Case cases[] = {
        {0, -42, -21, -42}, {350, 10, 360, 370},  // 370 looks like 10; the turn is +20
        {10, 350, 0, -10},  {-170, 170, -180, -190},
        {30, 0, 15, 0},     {720 + 45, 90, 67.5f, 90},  // whole turns of the start are dropped
        {0, 270, -45, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1, c.to));
        step(30);
        EXPECT_NEAR(n->getRotation(), c.midway, 1e-3);
        step(30);
        EXPECT_EQ(n->getRotation(), c.end);
    }
}

TEST_F(IntervalActions, JumpRisesToItsHeightInTheMiddleOfEachHop) {
    Node* n = addNode();
    // Two hops in 60 frames take 30 each, with the top at 15. The sideways part is linear over the
    // whole jump, so a quarter of the time gives 120 / 4 = 30.
    n->runAction(JumpBy::create(1, Vec2(120, 0), 200, 2));
    step(15);  // the top of the first hop
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 200, 1e-3);
    step(15);  // back on the ground between the hops
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
    step(15);
    EXPECT_NEAR(n->getPositionY(), 200, 1e-3);
}

TEST_F(IntervalActions, BezierPassesThroughTheCubicPoint) {
    Node* n = addNode();
    n->setPosition(10, 10);
    n->runAction(BezierTo::create(1, {Vec2(10, 110), Vec2(110, 110), Vec2(110, 10)}));
    // In numbers, x is (10 + 30 + 330 + 110) / 8 = 60 and y is (10 + 330 + 330 + 10) / 8 = 85.
    step(30);
    // B(1/2) = (P0 + 3 C1 + 3 C2 + P3) / 8
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 85, 1e-3);
}

TEST_F(IntervalActions, ReversedActionsReturnToTheStart) {
    Node* n = addNode();
    n->setPosition(40, 60);
    n->setScale(2);
    n->setRotation(10);
    auto* move = MoveBy::create(0.5f, Vec2(30, -20));
    auto* scale = ScaleBy::create(0.5f, 1.5f, 0.5f);
    auto* turn = RotateBy::create(0.5f, 90);
    auto* jump = JumpBy::create(0.5f, Vec2(5, 5), 30, 2);
    auto* curve = BezierBy::create(0.5f, {Vec2(0, 50), Vec2(50, 50), Vec2(50, 0)});
    // Each reverse is made before its action has run, so it can only use the arguments and not a
    // recorded start.
    n->runAction(Sequence::create(move, move->reverse()));
    n->runAction(Sequence::create(scale, scale->reverse()));
    n->runAction(Sequence::create(turn, turn->reverse()));
    // The delay lets the one-second move finish first, so that jump and curve have the position to
    // themselves. One second of delay and four parts of 0.5 s make 3 s, the 180 frames expected
    // below.
    n->runAction(Sequence::create(DelayTime::create(1), jump, jump->reverse(), curve, curve->reverse()));
    EXPECT_EQ(framesUntilIdle(n), 180);
    EXPECT_NEAR(n->getPositionX(), 40, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-4);
    EXPECT_NEAR(n->getScaleX(), 2, 1e-5);
    EXPECT_NEAR(n->getScaleY(), 2, 1e-5);
    EXPECT_NEAR(n->getRotation(), 10, 1e-4);
}

TEST_F(IntervalActions, ToActionsHaveNoReverseButFadesAndDelaysDo) {
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2(), 1, 1)->reverse(), nullptr);
    EXPECT_EQ(BezierTo::create(1, {})->reverse(), nullptr);
    // Undoing a scale by s needs the factor 1 / s, which does not exist for 0, so this relative
    // action has no reverse either.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    // The cast checks the kind as well: it gives null both for a missing reverse and for one of
    // another type.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_EQ(DelayTime::create(0.7f)->reverse()->getDuration(), 0.7f);
}

TEST_F(IntervalActions, ClonesRunLikeTheOriginalFromTheirOwnStart) {
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(100, 0);
    auto* move = MoveBy::create(0.2f, Vec2(10, 0));
    a->runAction(move);
    // The clone is taken after the original was handed to node a. It must pick up its start from
    // node b, so it ends at 110 and not at 10.
    b->runAction(move->clone());
    step(12);
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 110);
}

TEST_F(IntervalActions, BadArgumentsGiveNullAndALogLine) {
    EXPECT_EQ(MoveTo::create(-1, Vec2()), nullptr);
    EXPECT_TRUE(logged("MoveTo"));
    // NaN compares false with everything, so a test for a negative duration alone would let it
    // through; infinity passes such a test too.
    EXPECT_EQ(RotateBy::create(NAN, 1), nullptr);
    EXPECT_EQ(DelayTime::create(INFINITY), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_TRUE(logged("Blink"));
    EXPECT_EQ(FadeIn::create(-0.1f), nullptr);
    EXPECT_EQ(BezierBy::create(-2, {}), nullptr);
}
