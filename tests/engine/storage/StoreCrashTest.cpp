// A writer process is killed at random moments; every value whose flush had returned must be there
// afterwards, and the store must always open.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "StoreFixture.h"

using storetest::StoreTest;

namespace {

constexpr int kRounds = 200;
constexpr int kFreshFolderEvery = 6;  // so that some kills land while the file is being created

// The child: writes one consistent generation of values per flush, and reports each generation whose
// flush returned through the pipe. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& folder, int reportFd) {
    engine::setLogEcho(false);
    engine::SettingsStore::setDataFolder(folder);
    auto& s = engine::SettingsStore::get();
    if (!s.isValid()) _exit(3);
    int generation = s.getIntegerForKey("generation");
    for (;;) {
        ++generation;
        s.setIntegerForKey("generation", generation);
        s.setStringForKey("text", "generation " + std::to_string(generation));
        s.setBoolForKey("odd", generation % 2 == 1);
        s.setIntegerForKey("slot" + std::to_string(generation % 20), generation);
        if (!s.flush()) _exit(4);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(5);
    }
}

// Reads every whole report available within timeoutMs; returns false at end of file.
bool readReports(int fd, int timeoutMs, int& last, int& count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    int buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    // Reports are 4 bytes and pipe writes that small are atomic.
    for (ssize_t i = 0; i < n / ssize_t(sizeof(int)); ++i) {
        last = buf[i];
        ++count;
    }
    return true;
}

}  // namespace

TEST_F(StoreTest, EveryFlushedValueSurvivesAKillAtARandomMoment) {
    const unsigned seed = 20240607;
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string folder;
    int killedMidWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % kFreshFolderEvery == 0) folder = (root_ / ("round" + std::to_string(round))).string();
        // No database connection may cross a fork.
        store().close();

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(folder, fds[1]);
        }
        close(fds[1]);

        // Let it report a random number of flushes (0 means: kill it while it may still be opening),
        // then kill it after a random extra delay.
        const int wantReports = int(rng() % 40);
        const auto extra = std::chrono::microseconds(rng() % 3000);
        int last = -1, count = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool open = true;
        while (open && count < wantReports && std::chrono::steady_clock::now() < deadline)
            open = readReports(fds[0], 50, last, count);
        ASSERT_GE(count, wantReports) << "the writer stopped reporting";
        std::this_thread::sleep_for(extra);
        kill(child, SIGKILL);
        // Reports already in the pipe were written after their flush returned: they count too.
        while (readReports(fds[0], 1000, last, count)) {
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited with " << status;

        engine::SettingsStore::setDataFolder(folder);
        ASSERT_TRUE(store().isValid());
        EXPECT_EQ(countLog("is damaged"), 0);
        const int stored = store().getIntegerForKey("generation", -1);
        if (last < 0) {
            // Nothing was reported: whatever made it to disk must still be one whole generation.
            if (stored == -1) continue;
        } else {
            // At most one more generation may have been flushed without its report.
            EXPECT_GE(stored, last);
            EXPECT_LE(stored, last + 1);
        }
        killedMidWrite += stored > last;
        // A generation is committed as a whole.
        EXPECT_EQ(store().getStringForKey("text"), "generation " + std::to_string(stored));
        EXPECT_EQ(store().getBoolForKey("odd"), stored % 2 == 1);
        EXPECT_EQ(store().getIntegerForKey("slot" + std::to_string(stored % 20)), stored);
    }
    RecordProperty("killed_after_unreported_flush", killedMidWrite);
}
