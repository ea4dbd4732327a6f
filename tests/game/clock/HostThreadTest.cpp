// The host calls its pause entry point on a thread of its own while the game's main loop runs; the main
// thread does not wait for it. Run under ThreadSanitizer by the tsan preset.
#include <atomic>
#include <thread>

#include "GameWorld.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// The store flushes durably on every write; a memory-backed folder keeps 100,000 of them quick.
fs::path memoryBackedFolder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

class HostThread : public testing_support::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        engine::SettingsStore::setDataFolder(memoryData_.str());
    }
    // What launch and the application's own pause and return do to the clocks.
    void launch() {
        startCountdown();
        clock().setGameEnterTime();
    }
    void background() { clock().setGameExitTime(); }
    void foreground() { clock().setGameEnterTime(); }

    testing_support::TempDir memoryData_{memoryBackedFolder()};
};

TEST_F(HostThread, PauseCallsFromTheHostThreadWhileTheMainLoopRuns) {
    constexpr int kCalls = 100000;
    launch();
    std::atomic<bool> lastCallDue{false};
    std::atomic<bool> mainLoopHalted{false};

    // What the exported entry point runs, from the host's thread.
    std::thread hostThread([&] {
        for (int i = 0; i < kCalls - 1; ++i) TimeData::getInstance()->setGameExitTime();
        // The last call waits for the main loop to halt, so its result can be checked exactly.
        lastCallDue = true;
        while (!mainLoopHalted) std::this_thread::yield();
        TimeData::getInstance()->setGameExitTime();
    });

    int frames = 0;
    while (!lastCallDue) {
        step();
        ++frames;
        if (frames % 60 == 0) host().advance(1);  // a second of play is a second of the device
        if (frames % 600 == 0) background();      // the game's own pause ...
        if (frames % 600 == 300) foreground();    // ... and return, on the main thread
        if (countdown().getLeftTime() == 0) countdown().setLeftTime(GlobalSchedule::getMaxTime());
    }
    mainLoopHalted = true;
    hostThread.join();

    EXPECT_GT(frames, 0);
    EXPECT_EQ(store().getStringForKey(TimeData::kExitKey), std::to_string(clock().checkCheatTime()));
    EXPECT_EQ(store().getIntegerForKey(TimeData::kLeftTimeKey, -1), countdown().getLeftTime());
}

}  // namespace
