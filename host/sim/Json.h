#pragma once
// The runner's output: one JSON object a line, built by appending. Texts are raw bytes (store values,
// log lines), so the writer escapes control characters and turns bytes that are not UTF-8 into U+FFFD:
// every line it prints is valid JSON whatever the game stored.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// A JSON string literal of `text`.
std::string jsonQuote(std::string_view text);
// The shortest text that reads back as the same double; null for NaN and infinities.
std::string jsonNumber(double value);

class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The member name of the next value (inside an object).
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int number) { return value(int64_t(number)); }
    JsonWriter& value(uint64_t number);
    JsonWriter& value(double number);
    JsonWriter& value(bool b);
    JsonWriter& null();
    // A value that is already JSON text (the game's own property table).
    JsonWriter& raw(std::string_view json);

    const std::string& str() const { return out_; }

  private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace sim
