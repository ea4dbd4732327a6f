/*
 * Keeps sprite frames by name in one process-wide map that holds a reference to each, until they
 * are removed as unused or all together.
 */
#include <map>

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

struct SpriteFrameCache::Impl {
    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames;
};

SpriteFrameCache& SpriteFrameCache::get() {
    static SpriteFrameCache instance;
    return instance;
}

SpriteFrameCache::SpriteFrameCache() : impl_(new Impl) {}
SpriteFrameCache::~SpriteFrameCache() {
    delete impl_;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache: no frame for %s", name.c_str());
        return;
    }
    // A frame already stored under this name is replaced and loses the cache's reference.
    impl_->frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    // The pointer is borrowed: a caller that keeps it past a removal must hold its own reference.
    auto it = impl_->frames.find(name);
    return it == impl_->frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of one is the cache's own reference.
    std::erase_if(impl_->frames, [](const auto& entry) { return entry.second->refCount() == 1; });
}

void SpriteFrameCache::removeAll() {
    impl_->frames.clear();
}

}  // namespace engine
