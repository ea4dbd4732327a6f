#pragma once
// The texture cache: pictures by bare file name, loaded synchronously or decoded on worker threads, and
// the sprite-frame cache. Completions of asynchronous loads run on the main thread, in request order,
// exactly once per request (also for a missing picture, with null).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

using TextureCallback = std::function<void(Texture* textureOrNull)>;

class TextureCache {
  public:
    static TextureCache& get();

    // The cached texture, or the picture decoded now; null (with a log line) when it cannot be read.
    Texture* addImage(const std::string& name);
    // Decodes on a worker thread; `done` runs on the main thread through the director's task queue, or at
    // once (inside this call) when the picture is already cached.
    void loadAsync(const std::string& name, TextureCallback done);
    Texture* textureForName(const std::string& name) const;
    // Drops every texture that no node holds any more.
    void removeUnusedTextures();
    // Drops every texture and forgets the decodes under way: a later request of a name decodes it again,
    // and completions already asked for still arrive.
    void removeAll();
    // Names of the cached textures, sorted.
    std::vector<std::string> cachedNames() const;
    // Waits until no decode is in flight (tests, shutdown). Completions still arrive through the queue.
    void waitForWorkers();

    // The most bytes that the cached pictures' pixels and the decodes under way may take together. A
    // picture that would pass it is refused before its pixels are allocated, with a log line, and comes
    // back null like a missing one. The default holds every picture the game has twice over.
    static constexpr std::size_t kDefaultMemoryBudget = std::size_t(256) << 20;
    void setMemoryBudget(std::size_t bytes);
    std::size_t memoryBudget() const;
    // The bytes counted against the budget now.
    std::size_t memoryInUse() const;

  private:
    TextureCache();
    ~TextureCache();
    struct Impl;
    Impl* impl_;
};

class SpriteFrameCache {
  public:
    static SpriteFrameCache& get();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Drops every frame that nobody else holds.
    void removeUnusedSpriteFrames();
    void removeAll();

  private:
    SpriteFrameCache();
    ~SpriteFrameCache();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
