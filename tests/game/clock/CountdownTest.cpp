// The heart countdown ticks once a second through the director's frame loop and posts "setLeftTime" on
// every tick, also once it has reached 0.
#include <string>
#include <vector>

#include "Event.h"
#include "GameWorld.h"

namespace {

// Records every "setLeftTime" post: the frame it came in and the left time it announced.
class TickRecorder {
  public:
    // The observer is registered under this object's address, which is also the key the destructor
    // uses to remove it. The lambda holds the same address, so a recorder has to stay where it was
    // constructed for as long as it listens.
    TickRecorder() {
        Event::add(
            this,
            [this](engine::Ref* object) {
                objects.push_back(object);
                // Read from the running countdown at the moment of the post, so m_pSchedule must
                // be set whenever "setLeftTime" is posted. The value is already lowered: the first
                // tick from 300 records 299.
                left.push_back(GlobalSchedule::m_pSchedule->getLeftTime());
                frames.push_back(frame);
            },
            "setLeftTime");
    }
    ~TickRecorder() { engine::NotificationCenter::get().removeAllObservers(this); }

    int frame = 0;  // set by the test before each frame
    std::vector<int> frames;
    std::vector<int> left;
    std::vector<engine::Ref*> objects;
};

class Countdown : public testing_support::GameWorld {
  protected:
    // Steps n frames of 1/60 s, telling the recorder which frame (counted from 1) is running.
    void stepCounted(TickRecorder& rec, int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the step, because the posts arrive inside step() and copy this number.
            ++rec.frame;
            step();
        }
    }
};

TEST_F(Countdown, TicksExactlyEverySixtyFramesForTwentyMinutes) {
    GlobalSchedule::start(1.0f, 1.0f);
    TickRecorder rec;
    // 72,000 frames, which must give 1,200 ticks.
    const int kFrames = 20 * 60 * 60;
    stepCounted(rec, kFrames);

    ASSERT_EQ(rec.frames.size(), std::size_t(kFrames / 60));
    for (std::size_t i = 0; i < rec.frames.size(); ++i) {
        ASSERT_EQ(rec.frames[i], int(60 * (i + 1))) << "tick " << i;
        // Tick 0 leaves 299 and tick 299 leaves 0; the remaining 900 ticks keep announcing 0.
        ASSERT_EQ(rec.left[i], i < 300 ? int(299 - i) : 0) << "tick " << i;
        ASSERT_EQ(rec.objects[i], nullptr);
    }
}

TEST_F(Countdown, AtZeroItKeepsPostingWithoutGoingNegative) {
    GlobalSchedule::start(1.0f, 1.0f);
    countdown().setLeftTime(2);
    TickRecorder rec;
    stepCounted(rec, 5 * 60);
    // Five seconds from 2: two ticks count down to 0, and three more post without lowering it.
    EXPECT_EQ(rec.left, (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST_F(Countdown, ClaimingTheRewardStartsTheNextFullCountdown) {
    GlobalSchedule::start(1.0f, 1.0f);
    countdown().setLeftTime(1);
    step(60);
    ASSERT_EQ(countdown().getLeftTime(), 0);
    countdown().setLeftTime(GlobalSchedule::getMaxTime());
    step(60);
    EXPECT_EQ(countdown().getLeftTime(), 299);
}

TEST_F(Countdown, ANegativeLeftTimeIsTakenAsZero) {
    GlobalSchedule::start(1.0f, 1.0f);
    countdown().setLeftTime(-5);
    EXPECT_EQ(countdown().getLeftTime(), 0);
}

TEST_F(Countdown, ASecondStartIsReportedAndOnlyOneCountdownTicks) {
    GlobalSchedule::start(1.0f, 1.0f);
    GlobalSchedule* first = GlobalSchedule::m_pSchedule;
    first->setLeftTime(100);
    GlobalSchedule::start(1.0f, 1.0f);

    EXPECT_EQ(countLogged("已定义，不能重复定义"), 1);
    EXPECT_EQ(countLogged("GlobalSchedule().~()"), 1);
    // 300 rather than the 100 set above: the running countdown is a fresh one and did not inherit
    // the first one's time.
    EXPECT_EQ(countdown().getLeftTime(), 300);
    TickRecorder rec;
    stepCounted(rec, 60);
    // Two running countdowns would have posted twice within these 60 frames.
    EXPECT_EQ(rec.left, (std::vector<int>{299}));
}

TEST_F(Countdown, PauseDoesNothingAndResumeOnlyLogs) {
    GlobalSchedule::start(1.0f, 1.0f);
    countdown().pause();
    step(60);
    EXPECT_EQ(countdown().getLeftTime(), 299);
    countdown().resume();
    EXPECT_EQ(countLogged("GlobalSchedule().resume()"), 1);
    step(60);
    EXPECT_EQ(countdown().getLeftTime(), 298);
}

TEST_F(Countdown, EndingTheCountdownStopsItsTicks) {
    GlobalSchedule::start(1.0f, 1.0f);
    TickRecorder rec;
    endCountdown();
    EXPECT_EQ(countLogged("GlobalSchedule().~()"), 1);
    EXPECT_EQ(static_cast<GlobalSchedule*>(GlobalSchedule::m_pSchedule), nullptr);
    // The recorder is still registered here, so an empty list means that nothing was posted, not
    // that nobody listened.
    stepCounted(rec, 120);
    EXPECT_TRUE(rec.frames.empty());
}

TEST_F(Countdown, EventReachesEveryObserverOfTheNameUntilItLeaves) {
    struct Probe : engine::Ref {
        int calls = 0;
        void onTick(engine::Ref*) { ++calls; }
    };
    engine::RefPtr<Probe> a(new Probe), b(new Probe);
    // Gives up the reference from new; the RefPtr's own reference keeps the probe alive until the
    // test ends.
    a->release();
    b->release();
    Event::add(a.get(), &Probe::onTick, "setLeftTime");
    Event::add(b.get(), &Probe::onTick, "setLeftTime");
    // "other" is never posted, so this registration must add nothing to b's count.
    Event::add(b.get(), &Probe::onTick, "other");
    Event::post("setLeftTime");
    engine::NotificationCenter::get().removeAllObservers(a.get());
    Event::post("setLeftTime");
    Event::post("nobody listens");
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 2);
    // Drops both of b's registrations before its RefPtr lets go of it.
    engine::NotificationCenter::get().removeAllObservers(b.get());
}

}  // namespace
