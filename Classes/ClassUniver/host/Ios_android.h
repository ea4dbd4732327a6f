#pragma once
// The game's side of the bridge to the host activity: ask it to end the app, ask it for the seconds since
// the device was switched on. Each call goes through the installed HostBridge (the JNI one on the device).
#include <cstdint>
#include <string>

#include "engine/Ref.h"

class Ios_android : public engine::Ref {
  public:
    static constexpr const char* kHostClassPath = "com/mingtai/Afterbell/gamehostMyPro";

    // Created (and initialised) on first use from any thread; lives until the process ends.
    static Ios_android* toIns();
    // Sets the host class path.
    bool init();
    const std::string& getClassPath() const { return m_classPath; }

    // Asks the host to end the app; the host may ask the player first.
    void ExitGameForAndroid();
    // Seconds since boot as the host tells them; 0 when it cannot.
    int64_t getSystemUpdateTimeSec();

  private:
    Ios_android() = default;
    std::string m_classPath;
};
