#include "engine/Ref.h"

#include <atomic>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {
// Objects waiting for the end of the frame. Main thread only.
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
// Atomic so that it may be read from any thread and stays right for an object made or released off the main
// thread; relaxed, since only the total matters.
std::atomic<std::size_t>& liveObjects() {
    static std::atomic<std::size_t> count{0};
    return count;
}
}  // namespace

Ref::Ref() {
    liveObjects().fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    liveObjects().fetch_sub(1, std::memory_order_relaxed);
}

std::size_t Ref::liveCount() {
    return liveObjects().load(std::memory_order_relaxed);
}

void Ref::release() {
    ENGINE_ASSERT(refCount_ > 0, "release of a dead object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    // Releasing may autorelease more objects (a destructor building a temporary); drain until empty.
    auto& objects = pool();
    std::vector<Ref*> batch;
    while (!objects.empty()) {
        batch.swap(objects);
        for (Ref* r : batch) r->release();
        batch.clear();
    }
}

std::size_t autoreleasePoolSize() { return pool().size(); }

}  // namespace engine
