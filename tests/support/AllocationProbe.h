#pragma once
// Watches the C++ allocations of the code under test: a test program that links AllocationProbe.cpp
// replaces the global operator new, so a probe can see the largest block asked for, the most bytes held
// at once, count blocks still held, and make large requests fail.
#include <cstddef>
#include <limits>

class AllocationProbe {
  public:
    // Requests larger than failAbove bytes fail (bad_alloc, or null for the nothrow forms).
    explicit AllocationProbe(size_t failAbove = std::numeric_limits<size_t>::max());
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    size_t largest() const;
    // Blocks allocated minus blocks freed since the probe started.
    long heldBlocks() const;
    size_t failures() const;
    // The most bytes held at once by blocks allocated since the probe started (blocks from before it
    // that are freed meanwhile count as negative).
    long long peakBytes() const;
};
