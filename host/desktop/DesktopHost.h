#pragma once
// The window program's host: ending the app is the window program's business (it sets the call-back),
// and the seconds since boot come from the system's boot clock, which also counts time spent suspended.
#include <functional>
#include <mutex>

#include "HostBridge.h"

class DesktopHost : public HostBridge {
  public:
    using ExitHandler = std::function<void()>;
    using Clock = std::function<int64_t()>;

    explicit DesktopHost(ExitHandler onExit = {});
    void setExitHandler(ExitHandler onExit);

    // Runs the exit handler; without one the request is logged and ignored.
    void finishTheGame() override;
    // Whole seconds of CLOCK_BOOTTIME; 0 (logged) when the clock cannot be read.
    int64_t getSystemUpdateTimeSec() override;
    int64_t wallClockSec() override;
    // While a session is recorded the device's clocks are the recording's, which its replay reads alike.
    void setClocks(Clock wall, Clock uptime);

  private:
    std::mutex mutex_;
    ExitHandler onExit_;
    Clock wall_, uptime_;
};
