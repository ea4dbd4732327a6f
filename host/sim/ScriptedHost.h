#pragma once
// The scenario runner's host: a virtual wall clock and uptime that move only when the script says so,
// and a count of the requests to end the app. Safe to drive from the main thread while the host's pause
// call reads it from another.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "HostBridge.h"

class ScriptedHost : public HostBridge {
  public:
    // A fixed default moment keeps runs reproducible.
    static constexpr int64_t kDefaultWall = 1700000000;  // 2023-11-14, in seconds since 1970
    static constexpr int64_t kDefaultUptime = 3600;
    // Seconds since boot right after a restart of the device.
    static constexpr int64_t kRebootUptime = 30;

    explicit ScriptedHost(int64_t wall = kDefaultWall, int64_t uptime = kDefaultUptime);

    void finishTheGame() override;
    // The uptime in whole seconds, or 0 while the host is set to not know it.
    int64_t getSystemUpdateTimeSec() override;
    int64_t wallClockSec() override;

    // `wall S`: the device's clock is moved by S seconds (the uptime does not change).
    void moveWall(double seconds);
    // Sets the device's clock to a moment (seconds since 1970).
    void setWall(double seconds);
    // `boot S`: S seconds pass, on the wall clock and since boot alike.
    void advance(double seconds);
    // `reboot`: the device restarts; the uptime starts again from a small value.
    void reboot();
    // A host that cannot tell the uptime answers 0.
    void setUptimeKnown(bool known);

    int finishCount() const { return finishCalls_.load(); }
    int uptimeQueries() const { return uptimeCalls_.load(); }

  private:
    mutable std::mutex mutex_;
    double wall_;
    double uptime_;
    bool uptimeKnown_ = true;
    std::atomic<int> finishCalls_{0};
    std::atomic<int> uptimeCalls_{0};
};
