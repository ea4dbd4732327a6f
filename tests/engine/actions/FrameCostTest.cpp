// Running actions cost no heap allocation per frame once they are started.
#include "ActionWorld.h"
#include "events/AllocationCounter.h"

using namespace engine;
using testing_support::ActionWorld;

class FrameCost : public ActionWorld {};

TEST_F(FrameCost, LoopingSequencesAllocateNothingFrameAfterFrame) {
    int calls = 0;
    for (int i = 0; i < 50; ++i) {
        Sprite* s = addSprite();
        float d = 0.05f + 0.01f * float(i % 5);
        auto* frames =
            Animation::create({testing_support::testFrame("a"), testing_support::testFrame("b")}, d);
        s->runAction(RepeatForever::create(Sequence::create(
            Spawn::create(EaseBackOut::create(MoveBy::create(d, Vec2(5, 0))), RotateBy::create(d * 2, 30),
                          Animate::create(frames)),
            Repeat::create(Sequence::create(ScaleBy::create(d, 1.1f), ScaleTo::create(d, 1)), 2),
            Blink::create(d, 1), FadeTo::create(d, 100), FadeIn::create(d), MoveBy::create(d, Vec2(-5, 0)),
            CallFunc::create([&calls] { ++calls; }))));
    }
    step(120);  // every kind of part has started and ended at least once
    const long before = allocationCount();
    const int callsBefore = calls;
    step(600);
    EXPECT_EQ(allocationCount() - before, 0);
    EXPECT_GT(calls, callsBefore);
}
