// "By" actions add their increments to whatever the property is now, so they stack with each other and
// with changes code makes every frame.
#include <vector>

#include "ActionWorld.h"
#include "engine/Random.h"

using namespace engine;
using testing_support::ActionWorld;

namespace {
// The haircut's head: sinks a little every frame, towards the side it leans to (upright sinks left).
class SinkingHead : public Node {
  public:
    static SinkingHead* create() { return createDefault<SinkingHead>(); }
    void update(float) override {
        float a = getRotation();
        float change = 0.2f + 0.15f * (2 * random01() - 1) * 0.5f;
        setRotation(a + (a > 0 ? change : -change));
    }
};
}  // namespace

class Stacking : public ActionWorld {};

TEST_F(Stacking, OppositePushesStartedTogetherCancelExactlyOnEveryFrame) {
    Node* head = addNode();
    head->runAction(RotateBy::create(0.1f, -5));
    head->runAction(RotateBy::create(0.1f, +5));
    for (int frame = 1; frame <= 6; ++frame) {
        step();
        EXPECT_EQ(head->getRotation(), 0.0f) << "frame " << frame;
    }
    EXPECT_EQ(head->numberOfRunningActions(), 0u);
}

TEST_F(Stacking, OppositePushesOnASinkingHeadLeaveOnlyTheSinking) {
    // The same seeded drift with and without both buttons held in the same frame.
    auto rotationsAfter = [this](bool pushes) {
        seedRandom(7);
        auto* head = SinkingHead::create();
        scene->addChild(head);
        head->setRotation(3);
        head->scheduleUpdate();
        std::vector<float> seen;
        step(10);
        if (pushes) {
            head->runAction(RotateBy::create(0.1f, -5.0f));
            head->runAction(RotateBy::create(0.1f, 5.0f));
        }
        for (int i = 0; i < 20; ++i) {
            step();
            seen.push_back(head->getRotation());
        }
        head->removeFromParent();
        return seen;
    };
    std::vector<float> drift = rotationsAfter(false);
    std::vector<float> pushed = rotationsAfter(true);
    ASSERT_EQ(drift.size(), pushed.size());
    // Only float rounding of the running sum separates the two.
    for (std::size_t i = 0; i < drift.size(); ++i) EXPECT_NEAR(pushed[i], drift[i], 1e-5) << "frame " << i;
}

TEST_F(Stacking, OverlappingRotationsAddUp) {
    Node* n = addNode();
    n->runAction(RotateBy::create(0.1f, 5));
    step(3);
    n->runAction(RotateBy::create(0.1f, 5));  // a second tap halfway through the first push
    step(3);
    EXPECT_NEAR(n->getRotation(), 5 + 2.5f, 1e-4);
    step(3);
    EXPECT_NEAR(n->getRotation(), 10, 1e-4);
}

TEST_F(Stacking, PerFrameChangesAddToAMove) {
    Node* n = addNode();
    n->schedule("slide", [n](float) { n->setPositionX(n->getPositionX() + 1); });
    n->runAction(MoveBy::create(1, Vec2(60, 30)));
    step(60);
    EXPECT_NEAR(n->getPositionX(), 60 + 60, 1e-3);
    EXPECT_EQ(n->getPositionY(), 30);  // the axis nobody else touched ends exactly
}

TEST_F(Stacking, EveryByActionStacksWithAnotherOfItsKind) {
    struct Case {
        const char* name;
        FiniteTimeAction* (*make)();
        float (*read)(Node*);
        float expected;  // the end value: the start plus twice the change
    };
    const Case cases[] = {
        {"MoveBy", [] { return static_cast<FiniteTimeAction*>(MoveBy::create(0.5f, Vec2(0, 40))); },
         [](Node* n) { return n->getPositionY(); }, 80},
        {"JumpBy", [] { return static_cast<FiniteTimeAction*>(JumpBy::create(0.5f, Vec2(25, 0), 30, 1)); },
         [](Node* n) { return n->getPositionX(); }, 50},
        {"BezierBy",
         [] {
             return static_cast<FiniteTimeAction*>(
                 BezierBy::create(0.5f, {Vec2(0, 9), Vec2(9, 9), Vec2(-15, 0)}));
         },
         [](Node* n) { return n->getPositionX(); }, -30},
        {"ScaleBy", [] { return static_cast<FiniteTimeAction*>(ScaleBy::create(0.5f, 1.5f)); },
         [](Node* n) { return n->getScaleX(); }, 2},  // each adds half of the start scale 1
        {"RotateBy", [] { return static_cast<FiniteTimeAction*>(RotateBy::create(0.5f, -30)); },
         [](Node* n) { return n->getRotation(); }, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.make());
        n->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(n), 30);
        EXPECT_NEAR(c.read(n), c.expected, 1e-4);
    }
}

TEST_F(Stacking, ALoneByActionRepeatedForeverDoesNotDrift) {
    Node* n = addNode();
    n->setPosition(0.1f, 0.3f);
    auto* bob = MoveBy::create(0.2f, Vec2(20, -20));
    n->runAction(RepeatForever::create(Sequence::create(bob, bob->reverse())));
    step(24);
    Vec2 afterOne = n->getPosition();
    step(24 * 500);
    EXPECT_EQ(n->getPosition(), afterOne);
}
