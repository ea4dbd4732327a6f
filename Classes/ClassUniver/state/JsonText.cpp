/*
 * Writes points and int lists as bracketed text and reads ints, floats, booleans, points and int
 * lists back. Parsers drop outer spaces and tabs and touch the caller's value only once the whole
 * text is accepted. parsePoint and parseIntList cut at commas and hand the pieces to parseFloat
 * and parseInt, whose number rules therefore hold inside brackets too.
 */
#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace jsontext {
namespace {

// Spaces and tabs only: a trailing newline stays in the text and makes the parsers below fail.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string point(engine::Vec2 p) {
    // Appended piece by piece: a literal before a temporary text trips a false g++ 12 -Wrestrict at -O3.
    std::string out = "[";
    out += number(p.x);
    out += ", ";
    out += number(p.y);
    out += ']';
    return out;
}

bool parseInt(std::string_view text, int& value) {
    text = trim(text);
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "12a" converts to 12 but leaves
    // ptr short of the end and is refused.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool parseFloat(std::string_view text, float& value) {
    text = trim(text);
    float v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", hence the finite check.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseBool(std::string_view text, bool& value) {
    text = trim(text);
    if (text == "true")
        value = true;
    else if (text == "false")
        value = false;
    else
        return false;
    return true;
}

bool parsePoint(std::string_view text, engine::Vec2& value) {
    text = trim(text);
    // The size test comes first because front() and back() need a non-empty text.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    const std::string_view inner = text.substr(1, text.size() - 2);
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos) return false;
    float x, y;
    // A third number is refused: "[1, 2, 3]" gives " 2, 3" as y, which leaves ", 3" unread.
    if (!parseFloat(inner.substr(0, comma), x) || !parseFloat(inner.substr(comma + 1), y)) return false;
    value = engine::Vec2(x, y);
    return true;
}

bool parseIntList(std::string_view text, std::vector<int>& values) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    std::string_view inner = text.substr(1, text.size() - 2);
    std::vector<int> parsed;
    if (!trim(inner).empty()) {
        for (;;) {
            const std::size_t comma = inner.find(',');
            int v = 0;
            // "[1,]" fails here: after the comma an empty piece remains, and that is no number.
            if (!parseInt(inner.substr(0, comma), v)) return false;
            parsed.push_back(v);
            if (comma == std::string_view::npos) break;
            inner.remove_prefix(comma + 1);
        }
    }
    values = std::move(parsed);
    return true;
}

std::string intList(const int* values, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(values[i]);
    }
    out += ']';
    return out;
}

}  // namespace jsontext
