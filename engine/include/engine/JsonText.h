#pragma once
// JSON text for what the engine and its hosts print: string literals that are always valid JSON (raw bytes
// in, control characters escaped, bytes that are not UTF-8 turned into U+FFFD), and numbers in their
// shortest form that reads back the same.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json {

std::string quote(std::string_view text);
// The text of a double-quoted literal with JSON escapes; false when it is not one.
bool unquote(std::string_view literal, std::string& text);
// null for NaN and infinities (JSON has none).
std::string number(float value);
std::string number(double value);

// Builds one JSON text by appending: the runner's lines and the screens' descriptions of themselves.
class Writer {
  public:
    Writer& beginObject();
    Writer& endObject();
    Writer& beginArray();
    Writer& endArray();
    // The member name of the next value (inside an object).
    Writer& key(std::string_view name);
    Writer& value(std::string_view text);
    Writer& value(const char* text) { return value(std::string_view(text)); }
    Writer& value(const std::string& text) { return value(std::string_view(text)); }
    Writer& value(int64_t number);
    Writer& value(int number) { return value(int64_t(number)); }
    Writer& value(uint64_t number);
    Writer& value(double number);
    Writer& value(bool b);
    Writer& null();
    // A value that is already JSON text (the game's own property table).
    Writer& raw(std::string_view json);

    const std::string& str() const { return out_; }

  private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace engine::json
