// Instant actions, blinking and frame animations.
#include <string>
#include <vector>

#include "ActionWorld.h"

using namespace engine;
using testing_support::ActionWorld;
using testing_support::testFrame;

class InstantActions : public ActionWorld {};

TEST_F(InstantActions, EachDoesItsChangeOnItsFirstStepAndItsReverseUndoesIt) {
    Node* n = addNode();
    // Four actions without length share one step; a sequence that spent a frame on each would take
    // four.
    n->runAction(Sequence::create(Place::create(Vec2(7, 8)), Hide::create(), FlipX::create(true),
                                  FlipY::create(true)));
    EXPECT_EQ(framesUntilIdle(n), 1);
    EXPECT_EQ(n->getPosition(), Vec2(7, 8));
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(n->isFlipX());
    EXPECT_TRUE(n->isFlipY());

    auto* undo = Sequence::create(Show::create(), FlipX::create(true), FlipY::create(true))->reverse();
    ASSERT_NE(undo, nullptr);  // FlipY(false), FlipX(false), Hide
    // The first sequence left the node hidden. It is shown again so that the Hide at the end of
    // the reverse has something to change.
    n->setVisible(true);
    n->runAction(undo);
    step();
    EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(n->isFlipX());
    EXPECT_FALSE(n->isFlipY());

    // The delay of 0.1 s is 6 frames. The first toggle shows the node on frame 1 and the second
    // hides it on frame 6, which is the single step and the five below.
    n->runAction(
        Sequence::create(ToggleVisibility::create(), DelayTime::create(0.1f), ToggleVisibility::create()));
    step();
    EXPECT_TRUE(n->isVisible());
    step(5);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(InstantActions, BadCallBacksGiveNull) {
    // A null and an empty std::function are both refused at creation, so a missing callback does
    // not wait until the action runs to show itself.
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(CallFuncN::create(std::function<void(Node*)>()), nullptr);
    EXPECT_TRUE(logged("CallFuncN"));
}

class Blinking : public ActionWorld {
  protected:
    // The visibility on frames 1..frames as a string of 1 (shown) and 0 (hidden).
    std::string pattern(Node* n, int frames) {
        std::string s;
        for (int i = 0; i < frames; ++i) {
            step();
            // The state is read after the step, so the first character belongs to frame 1 and the
            // state before any step is not in the string.
            s += n->isVisible() ? '1' : '0';
        }
        return s;
    }
};

TEST_F(Blinking, EachBlinkHidesForTheFirstHalfOfItsSliceAndTheOriginalVisibilityReturns) {
    // Two blinks in 60 frames give slices of 30, each hidden for 15 and shown for 15. Frame 15 is
    // already the shown half, so frames 1 to 14 are hidden, 15 to 29 shown, 30 to 44 hidden and 45
    // to 59 shown. The first run is one short because frame 0 is not sampled.
    const std::string twoInOneSecond =
        std::string(14, '0') + std::string(15, '1') + std::string(15, '0') + std::string(15, '1');
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible ? "visible" : "hidden");
        Node* n = addNode();
        n->setVisible(startVisible);
        n->runAction(Blink::create(1, 2));
        EXPECT_EQ(pattern(n, 59), twoInOneSecond);
        // Frame 60 ends the action. The node that started hidden must go back to hidden here,
        // although the blink showed it one frame earlier.
        step();
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_EQ(n->isVisible(), startVisible);
    }
}

TEST_F(Blinking, StoppingMidwayRestoresTheOriginalVisibility) {
    Node* n = addNode();
    Action* blink = n->runAction(Blink::create(1, 2));
    step(20);
    ASSERT_TRUE(n->isVisible());
    n->setVisible(true);
    step(10);  // hidden again in the second blink
    ASSERT_FALSE(n->isVisible());
    // Frame 30 is the start of the second hidden half. Stopping there must put back the visibility
    // from before the blink, or the node would stay hidden.
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(Blinking, BlinkingForEverFromHiddenShowsHalfOfEachPeriod) {
    Node* n = addNode();
    n->setVisible(false);
    n->runAction(RepeatForever::create(Blink::create(0.8f, 1)));
    // 0.8 s is 48 frames: 1 to 23 are hidden, 24 to 47 shown, and 48 is both the end of one blink
    // and the start of the next. Both want the node hidden, one by restoring and the other by its
    // hidden half, so three periods in a row must look the same.
    const std::string period = std::string(23, '0') + std::string(24, '1') + "0";
    EXPECT_EQ(pattern(n, 48 * 3), period + period + period);
}

class FrameAnimation : public ActionWorld {
  protected:
    // The base set-up runs first, as the fixture builds on its world. The original picture gets a
    // size of its own, 20 by 30, so that a test can tell from the content size that it came back.
    void SetUp() override {
        ActionWorld::SetUp();
        for (const char* name : {"f0.png", "f1.png", "f2.png"}) frames.emplace_back(testFrame(name));
        original = testFrame("original.png", 20, 30);
    }
    // The delay is for one picture, so the whole length is 3 * delay * loops: 0.1 s and two loops
    // give 0.6 s.
    Animation* threeFrames(float delay, unsigned loops, bool restore) {
        return Animation::create({frames[0].get(), frames[1].get(), frames[2].get()}, delay, loops, restore);
    }
    std::string shown(Sprite* s) { return s->getDisplayFrame() ? s->getDisplayFrame()->getName() : "none"; }
    // The frames shown on frames 1..n, runs collapsed: "f0 x5, f1 x6, ...".
    std::string timeline(Sprite* s, int n) {
        std::vector<std::pair<std::string, int>> runs;
        for (int i = 0; i < n; ++i) {
            step();
            std::string now = shown(s);
            // Drops the extension to keep the expected strings short. The name "none" has just
            // four characters and passes through unchanged.
            if (now.size() > 4 && now.ends_with(".png")) now.resize(now.size() - 4);
            if (!runs.empty() && runs.back().first == now)
                ++runs.back().second;
            else
                runs.emplace_back(now, 1);
        }
        std::string out;
        for (auto& [name, count] : runs)
            out += (out.empty() ? "" : ", ") + name + " x" + std::to_string(count);
        return out;
    }
    // The pictures are held here for the whole test, so the raw pointers handed to the animations
    // stay valid.
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<SpriteFrame> original;
};

TEST_F(FrameAnimation, EachFrameShowsForItsDelayOverEveryLoopAndTheOriginalComesBack) {
    Sprite* s = addSprite();
    s->setDisplayFrame(original.get());
    auto* animate = Animate::create(threeFrames(0.1f, 2, true));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    s->runAction(animate);
    // Each picture lasts 6 frames, but frame 6 is already at 0.1 s and shows f1, so the first run
    // has only 5. With five runs of 6 after it that makes 35 frames, and the 36th ends the action
    // and restores.
    EXPECT_EQ(timeline(s, 35), "f0 x5, f1 x6, f2 x6, f0 x6, f1 x6, f2 x6");
    step();
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    EXPECT_EQ(shown(s), "original.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
}

TEST_F(FrameAnimation, WithoutRestoringTheLastFrameStays) {
    Sprite* s = addSprite();
    s->setDisplayFrame(original.get());
    s->runAction(Animate::create(threeFrames(0.05f, 1, false)));
    EXPECT_EQ(framesUntilIdle(s), 9);
    EXPECT_EQ(shown(s), "f2.png");
}

TEST_F(FrameAnimation, StoppingARestoringAnimationEarlyRestoresToo) {
    Sprite* s = addSprite();
    s->setDisplayFrame(original.get());
    Action* a = s->runAction(Animate::create(threeFrames(0.1f, 1, true)));
    // Frame 8 is at about 0.133 s, inside the second picture's slot from 0.1 to 0.2 s.
    step(8);
    EXPECT_EQ(shown(s), "f1.png");
    s->stopAction(a);
    EXPECT_EQ(shown(s), "original.png");
}

TEST_F(FrameAnimation, ReverseShowsTheFramesBackwards) {
    Sprite* s = addSprite();
    s->runAction(Animate::create(threeFrames(0.05f, 1, false))->reverse());
    // 0.05 s is 3 frames, so the changes fall on frames 3 and 6. The last picture counts 4 because
    // nothing is restored on frame 9 and it stays.
    EXPECT_EQ(timeline(s, 9), "f2 x2, f1 x3, f0 x4");
}

TEST_F(FrameAnimation, AMissingPictureKeepsItsTimeAndShowsNothing) {
    Sprite* s = addSprite();
    // The null entry keeps its slot. Were it dropped, the action would last 6 frames and f2 would
    // come up on frame 3.
    auto* anim = Animation::create({frames[0].get(), nullptr, frames[2].get()}, 0.05f);
    s->runAction(Animate::create(anim));
    EXPECT_EQ(timeline(s, 9), "f0 x2, none x3, f2 x4");
}

TEST_F(FrameAnimation, ForEverAnimationsStartEachLoopOnTime) {
    Sprite* s = addSprite();
    s->runAction(RepeatForever::create(Animate::create(threeFrames(0.05f, 1, false))));
    // Frame 9 ends the first loop and shows f0 of the second in the same step. A loop that waited
    // for the next step would give f2 a fourth frame and slip one frame further behind each time.
    EXPECT_EQ(timeline(s, 18), "f0 x2, f1 x3, f2 x3, f0 x3, f1 x3, f2 x3, f0 x1");
}

TEST_F(FrameAnimation, AnEmptyAnimationOrANodeThatIsNotASpriteChangesNothing) {
    Sprite* s = addSprite();
    s->setDisplayFrame(original.get());
    auto* empty = Animate::create(Animation::create());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(logged("no frames"));
    // The empty animation still gives a usable action. The delay after it keeps the sequence
    // going, which shows that a part without pictures does not break its neighbours.
    s->runAction(Sequence::create(empty, DelayTime::create(0.1f)));
    Node* plain = addNode();
    plain->runAction(Animate::create(threeFrames(0.1f, 1, true)));
    step(10);
    EXPECT_EQ(shown(s), "original.png");
    EXPECT_TRUE(logged("not a sprite"));
}

TEST_F(FrameAnimation, BadArgumentsGiveNull) {
    // A negative delay, a loop count of 0 and a missing animation are refused at creation, unlike
    // the empty animation above, which is accepted with a log line.
    EXPECT_EQ(Animation::create({frames[0].get()}, -0.1f), nullptr);
    EXPECT_EQ(Animation::create({frames[0].get()}, 0.1f, 0), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(logged("Animate"));
}
