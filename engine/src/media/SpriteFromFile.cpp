#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create(const std::string& pictureName) {
    if (Texture* texture = TextureCache::get().addImage(pictureName)) return createWithTexture(texture);
    // A missing picture leaves a gap in the scene, not a hole in the program.
    log("Sprite: picture(%s) is missing, showing nothing", pictureName.c_str());
    return create();
}

}  // namespace engine
