#include "UiPieces.h"

#include <string>
#include <vector>

#include "Global.h"
#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

SpriteFrame* pictureFrame(const char* name) {
    if (SpriteFrame* cached = SpriteFrameCache::get().spriteFrameByName(name)) return cached;
    Texture* texture = TextureCache::get().addImage(name);
    return texture ? SpriteFrame::create(texture, name) : nullptr;
}

Animation* frameAnimation(std::span<const char* const> names, float delay) {
    std::vector<SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const char* n : names) frames.push_back(pictureFrame(n));
    return Animation::create(frames, delay);
}

SpriteMenuItem* pressableItem(const char* picture, MenuCallback callback) {
    // Without a pressed picture the item shows its own picture enlarged while pressed.
    return SpriteMenuItem::create(Sprite::create(picture), nullptr, std::move(callback));
}

void playEffectAfter(Node* owner, const char* file, float delay) {
    // Every call needs a timer of its own: a timer scheduled again under the same key replaces the first.
    static unsigned serial = 0;
    std::string key = "effectAfter:" + std::to_string(++serial);
    owner->scheduleOnce(
        std::move(key), [file](float) { Global::toIns()->playEffect(file); }, delay);
}
