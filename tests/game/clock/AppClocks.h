#pragma once
// The game's test world with the clocks' side of the application's callbacks: launch, background,
// foreground and a new process on the same data folder, and the stored clock values as texts.
#include <string>

#include "GameWorld.h"

namespace clocktest {

// The clocks' side of the application's callbacks.
class AppClocks : public testing_support::GameWorld {
  protected:
    // Launch starts the countdown and stores the trusted enter time.
    void launch() {
        startCountdown();
        clock().setGameEnterTime();
    }
    void background() { clock().setGameExitTime(); }
    void foreground() { clock().setGameEnterTime(); }
    // The process ends and the app is launched again on the same data folder.
    void relaunch() {
        restartProcess();
        launch();
    }
    std::string stored(const char* key) { return store().getStringForKey(key, "<none>"); }
    int storedLeftTime() { return store().getIntegerForKey(TimeData::kLeftTimeKey, -1); }
};

}  // namespace clocktest
