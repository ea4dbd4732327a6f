#pragma once
// The small piece of JSON the game writes and reads itself: texts, numbers and points of the property
// table, in the form the scenario runner prints and accepts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/JsonText.h"

namespace jsontext {

// Texts and numbers as the engine writes them (stored texts are raw bytes; the output is valid JSON).
using engine::json::number;
using engine::json::quote;
using engine::json::unquote;

std::string point(engine::Vec2 p);
// "[1, 2, 3]".
std::string intList(const int* values, std::size_t count);

// Whole-text parses; false (value untouched) when anything is left over or the value does not fit.
bool parseInt(std::string_view text, int& value);
bool parseFloat(std::string_view text, float& value);
bool parseBool(std::string_view text, bool& value);
// "[x, y]" with any blanks.
bool parsePoint(std::string_view text, engine::Vec2& value);
// "[1, 2, 3]" with any blanks; "[]" is an empty list.
bool parseIntList(std::string_view text, std::vector<int>& values);

}  // namespace jsontext
