// The back key of every screen ends up asking the host to end the app.
#include "GameWorld.h"

namespace gamestate {
namespace {

class Exit : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

TEST_F(Exit, ExitGameAsksTheHostOnce) {
    g->ExitGame();
    EXPECT_EQ(host().finishCount(), 1);
    // Without a host the request is logged and dropped.
    HostBridge::install(nullptr);
    g->ExitGame();
    EXPECT_EQ(countLogged("no host installed; finishTheGame ignored"), 1);
}

}  // namespace
}  // namespace gamestate
