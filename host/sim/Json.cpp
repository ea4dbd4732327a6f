/*
 * Builds JSON text by appending to one string, with quoting and number formatting left to the
 * engine's JSON helpers. A single flag says whether the next item needs a comma, so no stack of
 * open containers is kept. The caller must pair each begin with its end and put a key before each
 * value in an object, as nothing here checks it.
 */
#include "Json.h"

#include "engine/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {
std::string jsonQuote(std::string_view text) { return engine::json::quote(text); }

std::string jsonNumber(double value) { return engine::json::number(value); }

// For {"a":1,"b":2} the flag is false after '{' and after each ':', and true after 1, so the one
// comma lands before "b".
void JsonWriter::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    // The closed container is itself a finished item of whatever holds it, so a sibling after it
    // needs a comma.
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    out_ += jsonQuote(name);
    out_ += ':';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    out_ += jsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(uint64_t number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    separate();
    out_ += jsonNumber(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace sim
