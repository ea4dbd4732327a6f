// Kept apart from CharMapLabel.cpp so that programs using only textures in hand need no texture cache.
#include "engine/CharMapLabel.h"
#include "engine/TextureCache.h"

namespace engine {

CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& pictureName, int glyphCount,
                                   char firstChar) {
    // A missing picture is logged by the cache; the label is then empty but usable.
    return create(text, TextureCache::get().addImage(pictureName), glyphCount, firstChar);
}

}  // namespace engine
