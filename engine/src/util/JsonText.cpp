/*
 * Writes JSON text and decodes JSON string literals. quote() and number() turn single values into
 * JSON, substituting what it cannot hold, and Writer joins such pieces into a document, working
 * out the commas with one flag. unquote() reverses quote(), apart from the bytes that quote() had
 * to replace. Writer does not check nesting, so callers must pair each begin with its end and
 * follow each key with one value.
 */
#include "engine/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine::json {
namespace {

// U+20AC takes the three-byte form 0xE0|0x02, 0x80|0x02, 0x80|0x2C, which is E2 82 AC. Surrogates
// and values above U+10FFFF are for the caller to keep out.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    // min is the smallest value that needs len bytes: C0 80 decodes to 0, which is below 0x80, so
    // it is refused as overlong.
    uint32_t cp, min;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0)
        len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, cp = b0 & 0x07, min = 0x10000;
    else
        return 0;
    // Checked before the loop, which would otherwise read past the end of a truncated sequence.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Takes the highest digit first, so "00e9" gives 0xE9. On false, value may hold a partial result.
bool hex4(std::string_view s, std::size_t at, uint32_t& value) {
    if (at + 4 > s.size()) return false;
    value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const char c = s[at + k];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

}  // namespace

// A bad sequence is replaced one byte at a time, so E2 82 without its third byte becomes two
// replacement escapes. Valid multi-byte characters are copied unescaped.
std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = utf8Length(text, i);
        if (len == 0) {
            out += "\\ufffd";  // escaped, so the line stays plain ASCII where the input was broken
            ++i;
            continue;
        }
        if (len > 1) {
            out.append(text.substr(i, len));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\b') {
            out += "\\b";
        } else if (c == '\f') {
            out += "\\f";
        } else if (c < 0x20 || c == 0x7F) {
            // Room for the six characters of the escape and the terminating zero, as c is at most
            // 0x7F.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
        i += len;
    }
    out += '"';
    return out;
}

// The result is built apart from text, so on false text is left as it was.
bool unquote(std::string_view literal, std::string& text) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return false;
    const std::string_view body = literal.substr(1, literal.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '"') return false;  // an unescaped quote ends the literal early
        if (c != '\\') {
            out += c;
            continue;
        }
        // Refuses a backslash with nothing after it, as in the three characters quote, backslash,
        // quote, where the last quote is escaped and closes nothing.
        if (++i >= body.size()) return false;
        switch (body[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t cp;
                if (!hex4(body, i + 1, cp)) return false;
                // Stops on the last hex digit; the loop's own increment then passes it.
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low;
                    if (i + 2 < body.size() && body[i + 1] == '\\' && body[i + 2] == 'u' &&
                        hex4(body, i + 3, low) && low >= 0xDC00 && low <= 0xDFFF) {
                        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        // The 6 added next skips the second escape.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    } else {
                        // Only the unpaired half is replaced. An escape after it is decoded on its
                        // own, so D83D followed by 0041 gives U+FFFD and then A.
                        cp = kReplacement;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = kReplacement;
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return false;
        }
    }
    text = std::move(out);
    return true;
}

// Kept apart from the double overload because to_chars gives the shortest digits that read back as
// the same type: 0.1f gives 0.1, where widening it first would give 0.10000000149011612.
// Infinities and NaN have no JSON form and become null.
std::string number(float value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : "null";
}

std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : "null";
}

// Runs before each key, value and opening bracket. In {"a":1,"b":2} the brace and the keys clear
// the flag, so no comma follows them, while the value 1 leaves it set and "b" gets its comma.
void Writer::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

Writer& Writer::beginObject() {
    separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

// The closed object is itself an item of whatever surrounds it, so the flag is set for the next
// sibling; after an empty object it would still be clear.
Writer& Writer::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

Writer& Writer::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

Writer& Writer::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

Writer& Writer::key(std::string_view name) {
    separate();
    out_ += quote(name);
    out_ += ':';
    needComma_ = false;
    return *this;
}

Writer& Writer::value(std::string_view text) {
    separate();
    out_ += quote(text);
    return *this;
}

Writer& Writer::value(int64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}

Writer& Writer::value(uint64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}

Writer& Writer::value(double n) {
    separate();
    out_ += number(n);
    return *this;
}

Writer& Writer::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::null() {
    separate();
    out_ += "null";
    return *this;
}

// The text goes in verbatim and must be one complete JSON value, as nothing here checks or escapes
// it.
Writer& Writer::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace engine::json
