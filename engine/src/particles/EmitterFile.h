#pragma once
// Reading an emitter's settings and picture from the text of its property-list file.
#include <string>

#include "engine/Particles.h"

namespace engine::particles_detail {

struct EmitterFile {
    bool valid = false;
    EmitterConfig config;
    std::string embeddedPicture;  // base64 text, when the file carries its picture
};

// Logs (naming `name`) and returns an invalid result when the text is not an emitter file.
EmitterFile readEmitterFile(const std::string& text, const std::string& name);

}  // namespace engine::particles_detail
