#pragma once
// Breaking text into lines: at line feeds, and to fit a width (between any two CJK characters, between words
// of Latin text, never putting closing punctuation at the start of a line).
#include <functional>
#include <string>
#include <vector>

namespace engine::text_detail {

// Sets *count to how many characters of the UTF-8 text `line` fit in `width` pixels.
using MeasureFn = std::function<void(const char* line, int width, int* count)>;

// width 0: no wrapping.
std::vector<std::string> layoutLines(const std::string& text, int width, const MeasureFn& measure);

}  // namespace engine::text_detail
