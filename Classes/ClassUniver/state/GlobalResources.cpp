// Time mode preloads the next game of its chain itself, from the same catalogue as the loading screen.
#include "Global.h"
#include "ResCatalogue.h"

#define GLOBAL_RES_LIST(Name)                           \
    void Global::Name() {                               \
        ResCatalogue::append(#Name, timeModePictures_); \
    }

RES_CATALOGUE_LISTS(GLOBAL_RES_LIST)

#undef GLOBAL_RES_LIST
