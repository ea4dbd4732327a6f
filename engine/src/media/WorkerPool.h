#pragma once
// A fixed set of worker threads taking tasks from one queue in arrival order. Private to the engine.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Hardware concurrency, at least 2 (so a slow picture never holds up all the others).
unsigned defaultWorkerCount();

class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    // Lets running tasks finish, drops queued ones, joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> task);
    // Blocks until the queue is empty and no task runs. Must not be called from a worker.
    void waitIdle();
    unsigned size() const { return unsigned(threads_.size()); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    unsigned busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
