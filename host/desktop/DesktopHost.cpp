/*
 * Answers the game's host calls from replaceable functions, falling back to the system when none
 * is set. The exit handler and both clocks share one mutex, so they can be swapped while another
 * thread asks.
 */
#include "DesktopHost.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/Log.h"

DesktopHost::DesktopHost(ExitHandler onExit) : onExit_(std::move(onExit)) {}

void DesktopHost::setExitHandler(ExitHandler onExit) {
    std::lock_guard<std::mutex> lock(mutex_);
    onExit_ = std::move(onExit);
}

void DesktopHost::finishTheGame() {
    // The handler is copied under the lock and run after it is released, so it may itself call
    // back into this host without deadlocking.
    ExitHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handler = onExit_;
    }
    if (!handler) {
        engine::log("DesktopHost: no exit handler set; finishTheGame ignored");
        return;
    }
    handler();
}

void DesktopHost::setClocks(Clock wall, Clock uptime) {
    std::lock_guard<std::mutex> lock(mutex_);
    wall_ = std::move(wall);
    uptime_ = std::move(uptime);
}

int64_t DesktopHost::wallClockSec() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The clock runs with the mutex held, so it must not call this host's own methods.
        if (wall_) return wall_();
    }
    return HostBridge::wallClockSec();
}

int64_t DesktopHost::getSystemUpdateTimeSec() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (uptime_) return uptime_();
    }
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) {
        engine::log("DesktopHost: cannot read the boot clock (%s)", std::strerror(errno));
        return 0;
    }
    return static_cast<int64_t>(ts.tv_sec);
}
