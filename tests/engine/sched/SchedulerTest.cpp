/*
 * Drives the director frame by frame and checks in which frame, and in what order, scheduled
 * callbacks run. Timers are identified by a target pointer plus a key, and per-frame updates by
 * target and priority. Most expectations are frame numbers read inside the callback: the count
 * starts at 0 and is still the running frame's own number there, so a delay of n frames ends in
 * frame n - 1. The later tests change the schedule from inside callbacks, where additions must
 * wait for the next frame and removals must work at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "engine/Scheduler.h"

using namespace engine;
using SchedulerTest = testing_support::EngineWorld;

namespace {
// Only the address matters, as the key of the timers; the value is not read.
int owner;  // a target that is not a node: the heart countdown lives like this
const void* const kTarget = &owner;
}  // namespace

TEST_F(SchedulerTest, OneSecondTimerFiresEverySixtyFramesForHours) {
    Scheduler& s = director().getScheduler();
    std::vector<uint64_t> frames;
    s.schedule(kTarget, "tick", [&](float) { frames.push_back(director().getFrameCount()); }, 1.0f, kRepeatForever, 0,
               false);
    const int hours = 3;
    // Three hours are 648,000 frames and must give 10,800 ticks. Adding up 1/60 as a float is
    // inexact, so a timer that let the error build up would sooner or later fire a frame early or
    // late.
    for (int i = 0; i < hours * 3600 * 60; ++i) director().mainLoop(1.0f / 60);
    ASSERT_EQ(frames.size(), std::size_t(hours * 3600));
    // The first tick comes in the 60th frame, which is number 59, and each later one exactly 60
    // frames after the last.
    for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], 59 + 60 * i) << "tick " << i;
}

TEST_F(SchedulerTest, LongFrameFiresOnceWithoutCatchUpBurst) {
    Scheduler& s = director().getScheduler();
    int fired = 0;
    s.schedule(kTarget, "tick", [&](float) { ++fired; }, 1.0f, kRepeatForever, 0, false);
    director().mainLoop(10.0f);  // e.g. a stall
    EXPECT_EQ(fired, 1);
    // Ten intervals fit into the long frame, yet the count restarts from zero after the single
    // call: 59 more frames are not enough and the 60th is.
    step(59);
    EXPECT_EQ(fired, 1) << "the backlog is dropped";
    step(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, DelayRepeatAndOneShot) {
    Scheduler& s = director().getScheduler();
    std::vector<uint64_t> a, once;
    // First after 0.5 s, then every 0.25 s, two repeats: three calls in all.
    s.schedule(kTarget, "a", [&](float) { a.push_back(director().getFrameCount()); }, 0.25f, 2, 0.5f, false);
    s.schedule(kTarget, "once", [&](float) { once.push_back(director().getFrameCount()); }, 0, 0, 0.1f, false);
    step(120);
    // 0.5 s is 30 frames, so the first call is in frame 29; 0.25 s is 15 frames, which gives 44
    // and 59. The one-shot's 0.1 s is 6 frames, hence frame 5.
    EXPECT_EQ(a, (std::vector<uint64_t>{29, 44, 59}));
    EXPECT_EQ(once, (std::vector<uint64_t>{5}));
    EXPECT_FALSE(s.isScheduled(kTarget, "a"));
    // Timers that have used up their repeats leave the scheduler by themselves, without an
    // unschedule call.
    EXPECT_EQ(s.entryCount(), 0u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Scheduler& s = director().getScheduler();
    int a, b, c;
    std::vector<char> order;
    s.scheduleUpdate(&a, 5, [&](float) { order.push_back('a'); }, false);
    s.scheduleUpdate(&b, -1, [&](float) { order.push_back('b'); }, false);
    s.scheduleUpdate(&c, 5, [&](float) { order.push_back('c'); }, false);
    s.schedule(&a, "t", [&](float) { order.push_back('t'); }, 0, kRepeatForever, 0, false);
    step();
    // The lower priority number runs first, equal priorities keep the order in which they were
    // added, and the timer comes last although its target's update was registered first.
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'c', 't'}));
}

TEST_F(SchedulerTest, ChangesFromInsideCallbacksAreSafe) {
    Scheduler& s = director().getScheduler();
    int other;
    int selfCalls = 0, otherCalls = 0, added = 0;
    s.schedule(kTarget, "self", [&](float) {
        ++selfCalls;
        s.unscheduleAll(&other);  // removes a timer that would run later in this pass
        // The lambda goes on using its captures after removing itself, so the scheduler has to
        // keep a running callback alive until it returns.
        s.unschedule(kTarget, "self");
        s.schedule(kTarget, "new", [&](float) { ++added; }, 0, kRepeatForever, 0, false);
    }, 0, kRepeatForever, 0, false);
    s.schedule(&other, "o", [&](float) { ++otherCalls; }, 0, kRepeatForever, 0, false);
    step();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(added, 0) << "added during a pass, first runs next frame";
    step();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(added, 1);
}

TEST_F(SchedulerTest, PausedTargetDoesNotCountTime) {
    Scheduler& s = director().getScheduler();
    int fired = 0;
    s.schedule(kTarget, "t", [&](float) { ++fired; }, 0.5f, kRepeatForever, 0, false);
    step(20);
    s.pauseTarget(kTarget);
    step(100);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(kTarget);
    // 20 frames before the pause and 10 after it make up the 30 frames of 0.5 s. The 100 paused
    // frames add nothing, and the time counted before the pause is kept.
    step(9);
    EXPECT_EQ(fired, 0);
    step(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, StoppedAnimationTicksNothing) {
    Scheduler& s = director().getScheduler();
    int fired = 0;
    s.schedule(kTarget, "t", [&](float) { ++fired; }, 0, kRepeatForever, 0, false);
    director().stopAnimation();
    step(10);
    EXPECT_EQ(fired, 0);
    director().startAnimation();
    step(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, MemberFunctionKeysMatch) {
    struct Ticker : Node {
        int n = 0;
        void tick(float) { ++n; }
        // Has the same signature as tick, so the two can be told apart only by the function
        // pointer itself.
        void other(float) {}
    };
    Scene* scene = Scene::create();
    Ticker* t = createDefault<Ticker>();
    scene->addChild(t);
    run(scene);
    t->schedule(&Ticker::tick, 0);
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    EXPECT_FALSE(t->isScheduled(&Ticker::other));
    step(3);
    t->unschedule(&Ticker::tick);
    step(3);
    EXPECT_EQ(t->n, 3);
}

// A call-back on one target adds timers to targets registered before it, to itself, to one registered after
// it and to one the scheduler has never seen. Wherever the target sits in the pass, the added timers start
// counting in the next frame, so they all fire together.
TEST_F(SchedulerTest, TimersAddedDuringAFrameStartCountingInTheNextFrameOnEveryTarget) {
    for (bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "added from a per-frame update" : "added from a timer");
        // The second round needs the frame count back at 0, since the trigger waits for frame 5
        // and the first round ends well past it.
        director().reset();
        Scheduler& s = director().getScheduler();
        int before, current, after, fresh;
        const void* targets[] = {&before, &current, &after, &fresh};
        std::vector<uint64_t> halfSecond, nextFrame;
        auto addAll = [&] {
            for (const void* t : targets) {
                s.schedule(
                    t, "half", [&](float) { halfSecond.push_back(director().getFrameCount()); }, 0, 0, 0.5f,
                    false);
                s.schedule(
                    t, "next", [&](float) { nextFrame.push_back(director().getFrameCount()); }, 0, 0, 0,
                    false);
            }
        };
        auto idle = [](float) {};
        // With an interval of 100 s this cannot fire within 40 frames. It only registers the
        // target ahead of the current one, as its twin below registers one behind it.
        s.schedule(&before, "idle", idle, 100, kRepeatForever, 0, false);
        auto trigger = [&](float) {
            if (director().getFrameCount() == 5) addAll();
        };
        if (fromUpdate)
            s.scheduleUpdate(&current, 0, trigger, false);
        else
            s.schedule(&current, "trigger", trigger, 0, kRepeatForever, 0, false);
        s.schedule(&after, "idle", idle, 100, kRepeatForever, 0, false);

        step(40);
        // All four targets are filled in frame 5. No delay means frame 6, and 30 frames counted
        // from frame 6 on end in frame 35.
        EXPECT_EQ(nextFrame, std::vector<uint64_t>(4, 6));
        EXPECT_EQ(halfSecond, std::vector<uint64_t>(4, 35));
    }
}

// Per-frame updates added or replaced during a frame, from an update or from a timer, first run in the next
// frame, whether their priority puts them before or after the running one; a replaced update does not run
// again.
TEST_F(SchedulerTest, UpdatesAddedDuringAFrameFirstRunInTheNextFrame) {
    Scheduler& s = director().getScheduler();
    int early, current, late, replaced, fromTimer;
    std::vector<std::string> ran;
    // The name is captured by value because the returned callback outlives this call; the log is
    // shared by reference.
    auto note = [&](std::string name) {
        return [&ran, this, name](float) {
            ran.push_back(name + "@" + std::to_string(director().getFrameCount()));
        };
    };
    s.scheduleUpdate(&replaced, 20, note("old"), false);
    s.scheduleUpdate(
        &current, 0,
        [&](float) {
            if (director().getFrameCount() != 5) return;
            s.scheduleUpdate(&early, -10, note("early"), false);
            s.scheduleUpdate(&late, 10, note("late"), false);
            s.scheduleUpdate(&replaced, 20, note("new"), false);
        },
        false);
    s.schedule(
        &fromTimer, "t",
        [&](float) {
            if (director().getFrameCount() == 5) s.scheduleUpdate(&fromTimer, -20, note("timer"), false);
        },
        0, kRepeatForever, 0, false);
    step(7);
    // In frame 5 the update with priority 0 runs before the one with 20 and replaces it, so "old"
    // ends at frame 4 and "new" waits for 6. Frame 6 then runs in priority order: -20, -10, 10,
    // 20.
    EXPECT_EQ(ran, (std::vector<std::string>{"old@0", "old@1", "old@2", "old@3", "old@4", "timer@6",
                                             "early@6", "late@6", "new@6"}));
}
