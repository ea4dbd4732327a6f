// Time mode preloads the next game of its chain itself, from the same catalogue as the loading screen.
#include "Global.h"
#include "ResCatalogue.h"

#define GLOBAL_RES_LIST(Name)                           \
    void Global::Name() {                               \
        ResCatalogue::append(#Name, timeModePictures_); \
    }

GLOBAL_RES_LIST(mainLayerRes)
GLOBAL_RES_LIST(noteLayerRes)
GLOBAL_RES_LIST(chioceLayerRes)
GLOBAL_RES_LIST(ScroLayerRes)
GLOBAL_RES_LIST(propsWaitRes)
GLOBAL_RES_LIST(commonRes)
GLOBAL_RES_LIST(rollCallRes)
GLOBAL_RES_LIST(openBookRes)
GLOBAL_RES_LIST(cutHireRes)
GLOBAL_RES_LIST(guessNumberRes)
GLOBAL_RES_LIST(jumpHouseRes)
GLOBAL_RES_LIST(pickFruitRes)
GLOBAL_RES_LIST(blowBubblesRes)
GLOBAL_RES_LIST(catchFishRes)
GLOBAL_RES_LIST(timeModeRes)

#undef GLOBAL_RES_LIST
