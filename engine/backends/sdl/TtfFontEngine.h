#pragma once
// The font engine over SDL2_ttf (FreeType). It needs no window, so headless programs can render real text:
// install it with engine::setFontEngine(&engine::ttfFontEngine()). Main thread only.
#include "engine/FontEngine.h"

namespace engine {

FontEngine& ttfFontEngine();

}  // namespace engine
