// The window's frame pacing: one sleep up to the due time, an exact average rate, no rush after a stall.
#include <gtest/gtest.h>

#include "sdl/FramePacer.h"

namespace {
constexpr double kStep = 1.0 / 60;
}

TEST(FramePacer, SleepsUntilTheNextFrameIsDue) {
    struct Case {
        const char* story;
        double frameTook;  // seconds from the frame's due time to the end of its showing
        double sleep;
    } cases[] = {
        {"a quick frame sleeps the rest of the step", 0.004, kStep - 0.004},
        {"a frame held back by vsync until the next is due", kStep, 0},
        {"a frame a little late: the next one at once", kStep * 1.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        engine::FramePacer p;
        p.start(10.0);
        EXPECT_NEAR(p.afterFrame(10.0 + c.frameTook, kStep), c.sleep, 1e-9);
    }
}

TEST(FramePacer, KeepsAnExactAverageRateAndDropsALongStall) {
    engine::FramePacer p;
    double now = 0;
    p.start(now);
    // Sleeps that overshoot by a millisecond do not slow the schedule: the frame after is shortened.
    for (int i = 0; i < 600; ++i) {
        now += 0.002;  // the frame itself
        now += p.afterFrame(now, kStep) + 0.001;
    }
    EXPECT_NEAR(p.nextDue(), 600 * kStep, 1e-6);
    EXPECT_LT(now - p.nextDue(), 0.0011);

    // Late by a few frames: the missed ones run back to back to catch up.
    now = p.nextDue() + 3 * kStep;
    EXPECT_EQ(p.afterFrame(now, kStep), 0);
    EXPECT_LT(p.nextDue(), now);
    // Stalled for a second: a new schedule from now, and the frame after it waits a whole step.
    now += 1.0;
    EXPECT_EQ(p.afterFrame(now, kStep), 0);
    EXPECT_EQ(p.nextDue(), now);
    EXPECT_NEAR(p.afterFrame(now, kStep), kStep, 1e-9);
}
