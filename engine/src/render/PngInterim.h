#pragma once
// PNG bytes to pixels and back through libpng, for the renderer's screenshots and the particle files'
// embedded pictures. The media area's image decoder takes this job over; until then this keeps the render
// area self-contained.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine::render_detail {

// An empty, damaged or unsupported input logs one line naming `name` and gives an invalid image.
Image decodePng(const uint8_t* data, std::size_t size, const std::string& name);
// Empty when the image is invalid.
std::vector<uint8_t> encodePng(const Image& image);

}  // namespace engine::render_detail
