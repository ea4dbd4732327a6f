#pragma once
// JSON text for what the engine and its hosts print: string literals that are always valid JSON (raw bytes
// in, control characters escaped, bytes that are not UTF-8 turned into U+FFFD), and numbers in their
// shortest form that reads back the same.
#include <string>
#include <string_view>

namespace engine::json {

std::string quote(std::string_view text);
// The text of a double-quoted literal with JSON escapes; false when it is not one.
bool unquote(std::string_view literal, std::string& text);
// null for NaN and infinities (JSON has none).
std::string number(float value);
std::string number(double value);

}  // namespace engine::json
