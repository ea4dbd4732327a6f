#include "engine/Ref.h"

#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {
// Objects waiting for the end of the frame. Main thread only.
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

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
