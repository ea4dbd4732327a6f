/*
 * Keeps two simulated clocks in fractional seconds behind one mutex: passing time moves both, a
 * clock change moves only the wall, and a restart resets only the uptime. Readers get whole
 * seconds, and two atomic counters record calls without needing the lock.
 */
#include "ScriptedHost.h"

#include <cmath>

#include "engine/Log.h"

ScriptedHost::ScriptedHost(int64_t wall, int64_t uptime)
    : wall_(static_cast<double>(wall)), uptime_(static_cast<double>(uptime)) {}

void ScriptedHost::finishTheGame() {
    ++finishCalls_;
    engine::log("host: finishTheGame");
}

int64_t ScriptedHost::getSystemUpdateTimeSec() {
    ++uptimeCalls_;
    std::lock_guard<std::mutex> lock(mutex_);
    return uptimeKnown_ ? static_cast<int64_t>(std::floor(uptime_)) : 0;
}

int64_t ScriptedHost::wallClockSec() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Floor rounds down below zero too, where a bare cast would not: a wall of -0.5 reads as -1,
    // not 0.
    return static_cast<int64_t>(std::floor(wall_));
}

void ScriptedHost::moveWall(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    wall_ += seconds;
}

void ScriptedHost::setWall(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    wall_ = seconds;
}

void ScriptedHost::advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    wall_ += seconds;
    uptime_ += seconds;
}

void ScriptedHost::reboot() {
    std::lock_guard<std::mutex> lock(mutex_);
    uptime_ = static_cast<double>(kRebootUptime);
}

void ScriptedHost::setUptimeKnown(bool known) {
    std::lock_guard<std::mutex> lock(mutex_);
    uptimeKnown_ = known;
}
