#pragma once
// The trusted clock that carries the heart countdown across pauses and restarts. It does not trust the
// wall clock alone: it ties time to the moment the device was switched on (wall clock minus the seconds
// since boot, stored as the anchor), so moving the device's clock does not shorten the wait.
//
// The host calls setGameExitTime() on a thread of its own choosing while the game runs, so every
// operation holds one lock; the main thread does not run in the background, so the call cannot wait
// for it.
#include <mutex>
#include <string>

#include "engine/Ref.h"

class TimeData : public engine::Ref {
  public:
    static TimeData* getInstance();

    // Stored keys: all times are whole seconds since 1970 as decimal text.
    static constexpr const char* kPowerOnKey = "devicePowerOnTimestamp";
    static constexpr const char* kUpdateTimeKey = "deviceUpdateTime";
    static constexpr const char* kExitKey = "exitGameTime";
    static constexpr const char* kEnterKey = "enterGameTime";
    static constexpr const char* kLeftTimeKey = "leftTime";

    // The stored text ("" when empty).
    virtual std::string getExitGameTime();
    // Stores the text unless it equals the last one this process wrote (ignoring letter case); flushes.
    virtual void setExitGameTime(const std::string& text);
    virtual std::string getEnterGameTime();
    virtual void setEnterGameTime(const std::string& text);

    // Launch and foreground: stores the trusted now as enter time and carries the countdown over.
    void setGameEnterTime();
    // Background and the host's pause: stores the trusted now as exit time and the left time.
    void setGameExitTime();
    // The trusted now in seconds since 1970.
    long checkCheatTime();
    // Ties the clock to the current boot and returns the wall clock.
    long initVerificationTime();
    // Subtracts the time spent away (enter - exit) from the saved left time.
    void refreshPowerData();
    // Stores the countdown's left time; leaves the stored one alone while there is no countdown yet.
    void saveLeftTime();

    // Forgets what this process wrote (the runner's restart and tests start a fresh process state).
    void reset();

  private:
    TimeData() = default;
    // Seconds since boot from the host; 0 when it cannot tell.
    static long uptime();
    static long wallClock();

    std::recursive_mutex mutex_;
    std::string m_exitTime;
    std::string m_enterTime;
};
