#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

#include "media/WorkerPool.h"

using namespace std::chrono_literals;

TEST(WorkerPool, RunsTasksSideBySideAndWaitIdleSeesThemAllDone) {
    EXPECT_GE(engine::defaultWorkerCount(), 2u);
    engine::WorkerPool pool(2);
    // Two tasks that each wait for the other to start: only two threads at once get both through.
    std::mutex m;
    std::condition_variable cv;
    int started = 0;
    std::atomic<int> metPartner{0};
    for (int i = 0; i < 2; ++i)
        pool.submit([&] {
            std::unique_lock<std::mutex> lock(m);
            ++started;
            cv.notify_all();
            if (cv.wait_for(lock, 5s, [&] { return started == 2; })) ++metPartner;
        });
    std::atomic<int> done{0};
    for (int i = 0; i < 1000; ++i) pool.submit([&] { ++done; });
    pool.waitIdle();
    EXPECT_EQ(metPartner.load(), 2);
    EXPECT_EQ(done.load(), 1000);
}

TEST(WorkerPool, DestroyingWithQueuedTasksDropsThemAndJoins) {
    // Shutdown must not first work through a long queue of decodes.
    std::atomic<int> ran{0};
    std::atomic<bool> started{false}, release{false};
    std::thread opener;
    {
        engine::WorkerPool pool(1);
        pool.submit([&] {
            started = true;
            while (!release) std::this_thread::sleep_for(1ms);
            ++ran;
        });
        for (int i = 0; i < 100; ++i) pool.submit([&] { ++ran; });
        while (!started) std::this_thread::sleep_for(1ms);
        opener = std::thread([&] {
            std::this_thread::sleep_for(200ms);
            release = true;
        });
    }  // the destructor drops the 100 queued tasks, then waits for the running one
    opener.join();
    EXPECT_EQ(ran.load(), 1);
}
