// Eases: the curves against Penner's values, eased actions' end values, and reverses that retrace the path.
#include <cmath>
#include <functional>
#include <vector>

#include "ActionWorld.h"

using namespace engine;
using testing_support::ActionWorld;

namespace {
// Makes a fresh action on each call, so that no two eases share an inner action. The distance of
// 100 over one second means an eased value of 0.25 shows as x = 25 after 30 of the 60 frames.
ActionInterval* oneSecondMove() {
    return MoveBy::create(1, Vec2(100, 0));
}

struct CurveCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    // The eased progress at t = 0.5. EaseIn with rate 2 gives 0.5 squared, 0.25. It may lie
    // outside 0..1: the back and elastic curves dip below the start or pass the end before they
    // settle.
    float atHalf;
};

const CurveCase kCurves[] = {
    {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f},
    {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0.125f},
    {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.75f},
    {"EaseInOut 3", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, 0.5f},
    {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975f},
    {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975f},
    {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.29289322f},
    {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.70710678f},
    {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.03125f},
    {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.96875f},
    {"EaseElasticIn 0.3", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.015625f},
    {"EaseElasticOut 0.3", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 1.015625f},
    {"EaseElasticIn 0.8", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.8f); }, -0.02209709f},
    {"EaseElasticOut 0.8", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.8f); }, 1.02209709f},
    {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.234375f},
    {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.765625f},
};
}  // namespace

class Eases : public ActionWorld {};

// The ends are compared exactly because an action's exact end value depends on ease(1) being 1 and
// not merely close to it. Only the middle gets a tolerance.
TEST_F(Eases, CurvesMatchPennersValuesAtTheEndsAndTheMiddle) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        ActionEase* e = c.make(oneSecondMove());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ease(0), 0.0f);
        EXPECT_NEAR(e->ease(0.5f), c.atHalf, 1e-6);
        EXPECT_EQ(e->ease(1), 1.0f);
    }
}

TEST_F(Eases, AnEasedActionLastsAsLongAndEndsExactly) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setPosition(3, 4);
        n->runAction(c.make(MoveTo::create(1, Vec2(103.3f, 4))));
        step(30);
        // The move covers 100.3 from x = 3, so EaseIn 2 stands at 3 + 100.3 * 0.25 = 28.075 here,
        // and EaseBackIn stands left of the start at about -5.8.
        EXPECT_NEAR(n->getPositionX(), 3 + 100.3f * c.atHalf, 1e-3);
        // 30 frames have run already, so 30 more make the full second: the ease reshapes the path
        // without changing the length.
        EXPECT_EQ(framesUntilIdle(n), 30);
        EXPECT_EQ(n->getPosition(), Vec2(103.3f, 4));
    }
}

TEST_F(Eases, TheReverseRetracesThePathBackwards) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        Node* forward = addNode();
        ActionEase* e = c.make(oneSecondMove());
        RefPtr<Action> back(e->reverse());  // kept past the frames the forward run takes
        ASSERT_TRUE(back);
        forward->runAction(e);
        std::vector<float> path;
        for (int i = 0; i < 60; ++i) {
            step();
            path.push_back(forward->getPositionX());
        }
        Node* backward = addNode();
        // The reverse is a relative move, so the second node must start where the first one ended.
        backward->setPositionX(path.back());
        backward->runAction(back.get());
        for (int i = 1; i < 60; ++i) {
            step();
            // path[k] holds the position after k + 1 frames. After i frames back the node should
            // be where the forward run was after 60 - i frames, which is index 59 - i: i = 1 reads
            // path[58], and i = 59 reads path[0].
            EXPECT_NEAR(backward->getPositionX(), path[59 - i], 1e-3) << "frame " << i;
        }
        // The start position was not recorded in path, so the last frame is checked against 0 by
        // itself.
        step();
        EXPECT_NEAR(backward->getPositionX(), 0, 1e-4);
    }
}

TEST_F(Eases, AnEaseOverASequenceReshapesTheWholeSequence) {
    Node* n = addNode();
    bool called = false;
    n->runAction(
        EaseIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(50, 0)), MoveBy::create(0.5f, Vec2(50, 0)),
                                        CallFunc::create([&] { called = true; })),
                       2));
    step(30);  // t = 0.5 eased to 0.25: halfway through the first move
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    // At frame 59 the eased time is (59/60) squared, about 0.967, so the second move is still
    // under way and the call at the very end must not have happened.
    step(29);
    EXPECT_FALSE(called);
    step();
    EXPECT_TRUE(called);
    EXPECT_EQ(n->getPositionX(), 100);
}

TEST_F(Eases, BadArgumentsGiveNull) {
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_TRUE(logged("null action"));
    EXPECT_EQ(EaseIn::create(oneSecondMove(), 0), nullptr);
    EXPECT_EQ(EaseElasticOut::create(oneSecondMove(), -0.3f), nullptr);
    EXPECT_EQ(EaseInOut::create(oneSecondMove(), NAN), nullptr);
    // The ease itself is valid here. Its reverse is null because it needs the reverse of the inner
    // action.
    EXPECT_EQ(EaseBackOut::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);  // MoveTo has none
}
