#pragma once
// Per-frame updates and interval timers for any target (nodes and long-lived objects alike).
//
// A timer fires at most once per frame, never in a catch-up burst, and counts its time in double precision
// so a 1.0 s timer under a fixed 1/60 s step fires every 60 frames for hours. Scheduling and unscheduling
// from inside a call-back is safe: entries added during a pass (the updates and timers of one frame), on
// any target, first run or count time in the next frame; entries removed during a pass are not called again.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update of a target; smaller priority first, equal priority in order of scheduling.
    void scheduleUpdate(const void* target, int priority, TimerFn fn, bool paused);
    void unscheduleUpdate(const void* target);
    // Replaces a timer with the same key (keeping none of its elapsed time).
    void schedule(const void* target, const TimerKey& key, TimerFn fn, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(const void* target, const TimerKey& key);
    void unscheduleAll(const void* target);
    bool isScheduled(const void* target, const TimerKey& key) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Runs the per-frame updates, then the timers.
    void update(double dt);
    // Number of live timers plus updates (diagnostics and tests).
    std::size_t entryCount() const;
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
