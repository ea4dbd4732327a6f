#pragma once
// The small piece of JSON the game writes and reads itself: texts, numbers and points of the property
// table, in the form the scenario runner prints and accepts.
#include <string>
#include <string_view>

#include "engine/Geometry.h"

namespace jsontext {

// A JSON string literal. Stored texts are raw bytes: control characters are escaped and bytes that are
// not valid UTF-8 become U+FFFD, so the output is always valid JSON.
std::string quote(std::string_view text);
// The text of a double-quoted literal with JSON escapes; false when it is not one.
bool unquote(std::string_view literal, std::string& text);

// The shortest text that reads back as the same float; null for NaN and infinities (JSON has none).
std::string number(float value);
std::string point(engine::Vec2 p);

// Whole-text parses; false (value untouched) when anything is left over or the value does not fit.
bool parseInt(std::string_view text, int& value);
bool parseFloat(std::string_view text, float& value);
bool parseBool(std::string_view text, bool& value);
// "[x, y]" with any blanks.
bool parsePoint(std::string_view text, engine::Vec2& value);

}  // namespace jsontext
