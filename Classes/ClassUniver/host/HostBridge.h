#pragma once
// What only the host can do: end the app and tell the seconds since the device was switched on. The game
// reaches it through Ios_android; each host program installs its own implementation (the JNI one on the
// device, the desktop one in the window program, a scripted one in the scenario runner).
#include <cstdint>
#include <memory>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Asks the host to end the app (it may ask the player first).
    virtual void finishTheGame() = 0;
    // Seconds since boot, or 0 when the host cannot tell.
    virtual int64_t getSystemUpdateTimeSec() = 0;
    // Wall-clock seconds since 1970 (the runner moves it under script control).
    virtual int64_t wallClockSec();

    // The installed host; a default that logs and answers 0 until a program installs its own. Safe from
    // any thread.
    static HostBridge& get();
    // Replaces (and destroys) the installed host; null goes back to the default. Install before another
    // thread can call in: a host in use on another thread must not be destroyed under it.
    static void install(std::unique_ptr<HostBridge> host);
};
