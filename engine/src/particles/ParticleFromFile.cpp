// Kept apart from ParticleSystem.cpp so that programs building systems in hand need no file utility.
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/TextureCache.h"
#include "particles/EmbeddedPicture.h"
#include "particles/EmitterFile.h"

namespace engine {
namespace {
// A file named texture wins; the picture inside the file is the fallback.
Texture* textureFor(const particles_detail::EmitterFile& file, const std::string& name) {
    const std::string& picture = file.config.textureName;
    if (!picture.empty() && FileUtils::get().exists(picture)) {
        if (Texture* t = TextureCache::get().addImage(picture)) return t;
    }
    if (!file.embeddedPicture.empty()) {
        Image img = particles_detail::decodeEmbeddedPicture(file.embeddedPicture, name);
        if (img.isValid()) return Texture::createWithImage(std::move(img), picture.empty() ? name : picture);
        return nullptr;
    }
    log("Particles %s: no texture (%s not found and none embedded)", name.c_str(),
        picture.empty() ? "no file name" : picture.c_str());
    return nullptr;
}

// An invalid system still is a node the caller can place; it emits nothing and removes itself once
// auto-removal is on.
ParticleSystem* invalidSystem() {
    ParticleSystem* s = ParticleSystem::createWithConfig(EmitterConfig{}, nullptr);
    s->stop();
    return s;
}
}  // namespace

ParticleSystem* ParticleSystem::createWithData(const std::string& plistText, const std::string& name) {
    particles_detail::EmitterFile file = particles_detail::readEmitterFile(plistText, name);
    if (!file.valid) {
        ParticleSystem* s = invalidSystem();
        s->valid_ = false;
        return s;
    }
    return createWithConfig(file.config, textureFor(file, name));
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    Bytes data = FileUtils::get().getData(plistFile);  // a missing file is logged there
    if (data.empty()) {
        ParticleSystem* s = invalidSystem();
        s->valid_ = false;
        return s;
    }
    return createWithData(std::string(data.begin(), data.end()), plistFile);
}

}  // namespace engine
