#pragma once
// Pictures carried inside particle files: base64 text of a gzip (or zlib) stream of a PNG file.
#include <string>

#include "engine/Texture.h"

namespace engine::particles_detail {

// Inflated data larger than this is refused, so a hostile file cannot exhaust memory.
constexpr std::size_t kMaxEmbeddedBytes = 16u << 20;

// An invalid image, with one log line naming `name`, when any step fails.
Image decodeEmbeddedPicture(const std::string& base64Text, const std::string& name);

}  // namespace engine::particles_detail
