#pragma once
// Picture bytes to pixels and back. Decoding accepts PNG (every colour type and bit depth, converted to
// 8-bit RGBA); encoding writes 8-bit RGBA PNG (screenshots, tools, test fixtures). Both are safe to call
// from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

// An empty, damaged or unsupported input logs one line naming `name` and gives an invalid image.
Image decodeImage(const uint8_t* data, std::size_t size, const std::string& name);
inline Image decodeImage(const std::vector<uint8_t>& data, const std::string& name) {
    return decodeImage(data.data(), data.size(), name);
}

// Empty when the image is invalid.
std::vector<uint8_t> encodePng(const Image& image);

}  // namespace engine
