/*
 * Ends the app by passing the request to the current host.
 */
#include "Global.h"
#include "HostBridge.h"

void Global::ExitGame() {
    HostBridge::get().finishTheGame();
}
