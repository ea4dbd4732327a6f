#pragma once
// Picture bytes to pixels and back. Decoding accepts PNG (every colour type and bit depth, converted to
// 8-bit RGBA); encoding writes 8-bit RGBA PNG (screenshots, tools, test fixtures). Both are safe to call
// from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

// Asked with a picture's size once its header has passed the decoder's own checks, before its pixels are
// allocated; false refuses the picture (and the caller says why in the log). Called on the decoding
// thread.
using ImageAdmission = std::function<bool(int width, int height)>;

// An empty, damaged or unsupported input logs a line naming `name` and gives an invalid image, and so
// does a header whose size the compressed data in the file could never fill: no pixels are allocated
// for it. libpng's warnings are logged too.
Image decodeImage(const uint8_t* data, std::size_t size, const std::string& name,
                  const ImageAdmission& admit = nullptr);
inline Image decodeImage(const std::vector<uint8_t>& data, const std::string& name,
                         const ImageAdmission& admit = nullptr) {
    return decodeImage(data.data(), data.size(), name, admit);
}

// Empty when the image is invalid.
std::vector<uint8_t> encodePng(const Image& image);

}  // namespace engine
