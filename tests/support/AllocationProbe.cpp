/*
 * Replaces the global new and delete so that allocations pass through allocate and release, which
 * keep counts while a probe is active. The constructor resets the counts and switches counting on;
 * the destructor switches it off and lifts the size limit. This state is shared by the whole
 * program, so only one probe may be alive at a time. The size prefix is written even with no
 * probe, because a block may be freed during a later one.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<bool> active{false};
std::atomic<size_t> failAboveBytes{std::numeric_limits<size_t>::max()};
std::atomic<size_t> largestBytes{0};
std::atomic<long> held{0};
std::atomic<size_t> failed{0};
std::atomic<long long> heldBytes{0};
std::atomic<long long> peakHeld{0};

// Every block carries its size in front of it, so a release knows what it gives back.
constexpr size_t kPrefix = alignof(std::max_align_t);

void* allocate(size_t size) {
    if (active.load(std::memory_order_relaxed)) {
        // A request of exactly the limit passes. A refused one throws before the other counters
        // are touched, so it does not show up in the largest size.
        if (size > failAboveBytes.load(std::memory_order_relaxed)) {
            failed.fetch_add(1, std::memory_order_relaxed);
            throw std::bad_alloc();
        }
        size_t seen = largestBytes.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this size is stored or another
        // thread has recorded one at least as large.
        while (size > seen && !largestBytes.compare_exchange_weak(seen, size)) {
        }
        held.fetch_add(1, std::memory_order_relaxed);
        // fetch_add returns the old total: with 100 bytes held, a request for 40 gets 100 back and
        // now is 140.
        const long long now =
            heldBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
        long long peak = peakHeld.load(std::memory_order_relaxed);
        while (now > peak && !peakHeld.compare_exchange_weak(peak, now)) {
        }
    }
    auto* base = static_cast<unsigned char*>(std::malloc(size + kPrefix));
    if (base == nullptr) throw std::bad_alloc();
    std::memcpy(base, &size, sizeof size);
    // The prefix is as long as the strictest standard alignment, so the caller's pointer stays as
    // well aligned as malloc's.
    return base + kPrefix;
}

void release(void* p) {
    // Deleting null is legal and has no prefix to read.
    if (p == nullptr) return;
    unsigned char* base = static_cast<unsigned char*>(p) - kPrefix;
    if (active.load(std::memory_order_relaxed)) {
        size_t size;
        std::memcpy(&size, base, sizeof size);
        held.fetch_sub(1, std::memory_order_relaxed);
        heldBytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    }
    std::free(base);
}
}  // namespace

// Every form is replaced: a sanitizer runtime supplies its own array and nothrow forms, which would
// otherwise bypass the probe.
void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        // Both a refusal by the probe and a failed malloc end up as null here.
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The size argument is not needed, as release reads the size from the prefix.
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

AllocationProbe::AllocationProbe(size_t failAbove) {
    failAboveBytes = failAbove;
    largestBytes = 0;
    held = 0;
    failed = 0;
    heldBytes = 0;
    peakHeld = 0;
    // Set last, so that counting starts from cleared counters and the new limit.
    active = true;
}

AllocationProbe::~AllocationProbe() {
    active = false;
    failAboveBytes = std::numeric_limits<size_t>::max();
}

size_t AllocationProbe::largest() const {
    return largestBytes;
}
long AllocationProbe::heldBlocks() const {
    return held;
}
size_t AllocationProbe::failures() const {
    return failed;
}
long long AllocationProbe::peakBytes() const {
    return peakHeld;
}
