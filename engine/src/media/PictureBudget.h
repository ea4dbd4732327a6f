#pragma once
// How the texture cache decodes a picture within its memory budget. Private to the engine; the picture
// fuzzer calls it too, so it tries the very checks the game runs.
#include <atomic>
#include <cstddef>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace engine {

// What the cached pictures' pixels and the decodes under way take together, and the most they may.
// A decode reserves a picture's share before its pixels are allocated; the share goes back when the
// decode fails or its texture leaves the cache. Safe from any thread.
class MemoryBudget {
  public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}

    // False (and nothing taken) when `bytes` more would pass the limit.
    bool reserve(std::size_t bytes);
    void release(std::size_t bytes) { used_.fetch_sub(bytes); }
    std::size_t used() const { return used_.load(); }
    std::size_t limit() const { return limit_.load(); }
    void setLimit(std::size_t bytes) { limit_.store(bytes); }

  private:
    std::atomic<std::size_t> limit_;
    std::atomic<std::size_t> used_{0};
};

// The bytes of a picture's decoded pixels.
std::size_t pixelBytes(int width, int height);

// Decodes a picture's file bytes, first reserving its pixels' share of the budget; a picture that would
// pass the budget is refused with a log line. `reserved` receives the share the valid image holds (0
// when it is invalid: a failed decode gives its share back).
Image decodeWithinBudget(const Bytes& data, const std::string& name, MemoryBudget& budget,
                         std::size_t& reserved);

}  // namespace engine
