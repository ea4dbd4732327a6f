// The back key of every screen ends up asking the host to end the app.
#include <memory>

#include "GameStateFixture.h"
#include "HostBridge.h"

namespace gamestate {
namespace {

class CountingHost : public HostBridge {
  public:
    explicit CountingHost(int& finishes) : finishes_(finishes) {}
    void finishTheGame() override { ++finishes_; }
    int64_t getSystemUpdateTimeSec() override { return 0; }

  private:
    int& finishes_;
};

TEST_F(GameStateTest, ExitGameAsksTheHostOnce) {
    int finishes = 0;
    HostBridge::install(std::make_unique<CountingHost>(finishes));
    g->ExitGame();
    HostBridge::install(nullptr);
    EXPECT_EQ(finishes, 1);
    // Without a host the request is logged and dropped.
    g->ExitGame();
    EXPECT_EQ(finishes, 1);
}

}  // namespace
}  // namespace gamestate
