/*
 * Forwards the game's requests to whichever HostBridge is installed at the moment of the call.
 */
#include "Ios_android.h"

#include "HostBridge.h"
#include "engine/Log.h"

Ios_android* Ios_android::toIns() {
    // Concurrent first calls wait for this initialiser, so none sees an empty class path.
    static Ios_android* instance = [] {
        auto* bridge = new Ios_android();
        bridge->init();
        return bridge;
    }();
    return instance;
}

bool Ios_android::init() {
    m_classPath = kHostClassPath;
    return true;
}

void Ios_android::ExitGameForAndroid() {
    HostBridge::get().finishTheGame();
}

int64_t Ios_android::getSystemUpdateTimeSec() {
    engine::log("className == %s", m_classPath.c_str());
    return HostBridge::get().getSystemUpdateTimeSec();
}
