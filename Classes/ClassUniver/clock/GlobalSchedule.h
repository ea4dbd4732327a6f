#pragma once
// The heart countdown: 300 seconds that run for the whole life of the app, one tick a second while the
// app is in the foreground. At 0 the level select offers a free heart, and claiming it starts the next
// 300 s. Every tick posts "setLeftTime", also at 0.
//
// The left time is read by the host's own thread when it saves the countdown on its pause, so it is an
// atomic and the instance pointer is published atomically.
#include <atomic>

#include "engine/Ref.h"

class GlobalSchedule : public engine::Ref {
  public:
    static constexpr int kMaxTime = 300;

    // The one instance, or null before launch started the countdown. Reads and writes are atomic, so
    // another thread may test it and read the left time through it.
    class Instance {
      public:
        GlobalSchedule* operator->() const { return p_.load(std::memory_order_acquire); }
        operator GlobalSchedule*() const { return p_.load(std::memory_order_acquire); }  // NOLINT
        Instance& operator=(GlobalSchedule* p) {
            p_.store(p, std::memory_order_release);
            return *this;
        }

      private:
        std::atomic<GlobalSchedule*> p_{nullptr};
    };
    static Instance m_pSchedule;

    // Creates the countdown at 300 and ticks it every `interval` seconds after a first `delay`, for ever.
    // A second start replaces the first one, so only one countdown ever ticks.
    static void start(float interval, float delay);
    static int getMaxTime() { return kMaxTime; }

    ~GlobalSchedule() override;

    virtual int getLeftTime() const { return m_leftTime.load(std::memory_order_relaxed); }
    // Taken into 0..300: the countdown never leaves its period.
    virtual void setLeftTime(int seconds);

    // One tick: a second less (never below 0), then "setLeftTime" is posted.
    void globalUpdate(float dt);
    // The countdown cannot be paused.
    void pause() {}
    void resume();

  private:
    GlobalSchedule();
    std::atomic<int> m_leftTime{kMaxTime};
};
