/*
 * Hands the exit request over to the Ios_android object.
 */
#include "Global.h"
#include "Ios_android.h"

void Global::ExitGame() {
    Ios_android::toIns()->ExitGameForAndroid();
}
