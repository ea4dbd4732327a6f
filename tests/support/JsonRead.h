/*
 * Recursive-descent parsing of one JSON value into a tree of nodes. parse() passes a single
 * cursor, `at`, down through read() and its helpers, which move it past what they consume; a false
 * from one of them ends the parse and drops the half-built tree. The accessors do not report a
 * wrong kind: they answer with false, 0, an empty string or list, or a null value. A test that
 * must tell a missing member from a zero one therefore asks has() or kind().
 */
#pragma once
// Reads back the JSON text that engine::json::Writer writes (a screen's description of itself), so tests
// can ask for a member by name instead of searching the text. Strict: any text that is not one whole JSON
// value reads as nothing.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonText.h"

namespace testing_support {

// Children are owned by value, so a reference taken from operator[] or elements() must not outlive
// the value it was asked of.
class JsonValue {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool asBool() const { return kind_ == Kind::Bool && bool_; }
    double asNumber() const { return kind_ == Kind::Number ? number_ : 0; }
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The number must fit an int.
    int asInt() const { return int(asNumber()); }
    // Needs no check of the kind, because only the string branch of read() fills string_.
    const std::string& asString() const { return string_; }
    // An array's elements (empty for anything else).
    const std::vector<JsonValue>& elements() const { return kind_ == Kind::Array ? elements_ : noElements(); }
    // An element that is not a number becomes 0 and keeps its place: [1, "x", 3] gives 1, 0, 3.
    std::vector<int> asInts() const {
        std::vector<int> out;
        for (const JsonValue& e : elements()) out.push_back(e.asInt());
        return out;
    }
    // True also for a member written as null, which operator[] alone cannot tell from an absent
    // one.
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // An object's member; null when there is no such member (or this is no object).
    const JsonValue& operator[](const std::string& name) const {
        // Static, so the reference returned for a miss stays valid. Being null itself, it lets
        // lookups chain: v["a"]["b"] is null when "a" is absent.
        static const JsonValue none;
        const JsonValue* v = find(name);
        return v ? *v : none;
    }

    static std::optional<JsonValue> parse(std::string_view text) {
        std::size_t at = 0;
        JsonValue v;
        if (!read(text, at, v, 0)) return std::nullopt;
        // White space may follow the value, but nothing else: "1 2" leaves the cursor at index 2
        // of 3 and is refused.
        skipSpace(text, at);
        if (at != text.size()) return std::nullopt;
        return v;
    }

  private:
    // Bounds the recursion of read(), so deeply nested text fails instead of exhausting the stack.
    // The outermost value has depth 0, so 65 nested levels are read and a 66th is refused.
    static constexpr int kDeepest = 64;

    static const std::vector<JsonValue>& noElements() {
        static const std::vector<JsonValue> none;
        return none;
    }
    // An object keeps its member names beside its values, in the order written.
    const JsonValue* find(const std::string& name) const {
        if (kind_ != Kind::Object) return nullptr;
        // The first match wins when a name was written twice.
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return &elements_[i];
        return nullptr;
    }

    static void skipSpace(std::string_view t, std::size_t& at) {
        while (at < t.size() && (t[at] == ' ' || t[at] == '\n' || t[at] == '\r' || t[at] == '\t')) ++at;
    }
    static bool literal(std::string_view t, std::size_t& at, std::string_view word) {
        // substr stops at the end of the text, so a cut-off "tru" merely compares unequal.
        if (t.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    // The end of the string literal starting at `at` (one past its closing quote), or npos.
    static std::size_t stringEnd(std::string_view t, std::size_t at) {
        for (std::size_t i = at + 1; i < t.size(); ++i) {
            // Skips the escaped character, so in "a\"b" the middle quote does not end the literal.
            if (t[i] == '\\')
                ++i;
            else if (t[i] == '"')
                return i + 1;
        }
        return std::string_view::npos;
    }
    static bool readString(std::string_view t, std::size_t& at, std::string& out) {
        if (at >= t.size() || t[at] != '"') return false;
        std::size_t end = stringEnd(t, at);
        // The slice handed over includes both quotes. The cursor moves only after the text has
        // been accepted.
        if (end == std::string_view::npos || !engine::json::unquote(t.substr(at, end - at), out))
            return false;
        at = end;
        return true;
    }
    static bool readNumber(std::string_view t, std::size_t& at, double& out) {
        std::size_t start = at;
        // Takes in the longest run of number characters and leaves the judgement to strtod, which
        // must use all of it: "1-2" fails because strtod stops after the 1. The set also keeps out
        // the hex, inf and nan forms that strtod would accept.
        while (at < t.size() && std::string_view("+-0123456789.eE").find(t[at]) != std::string_view::npos)
            ++at;
        if (at == start) return false;
        // Copied because strtod needs a terminated string, which a string_view does not promise.
        std::string digits(t.substr(start, at - start));
        char* end = nullptr;
        out = std::strtod(digits.c_str(), &end);
        return end == digits.c_str() + digits.size();
    }
    // Expects a fresh v: the null branch relies on the default kind, and the container branch
    // appends without clearing. After a false, v and the cursor may be left part-way.
    static bool read(std::string_view t, std::size_t& at, JsonValue& v, int depth) {
        if (depth > kDeepest) return false;
        skipSpace(t, at);
        if (at >= t.size()) return false;
        char c = t[at];
        if (c == 'n') return literal(t, at, "null");
        if (c == 't' || c == 'f') {
            v.kind_ = Kind::Bool;
            v.bool_ = c == 't';
            return literal(t, at, v.bool_ ? "true" : "false");
        }
        if (c == '"') {
            v.kind_ = Kind::String;
            return readString(t, at, v.string_);
        }
        if (c == '[' || c == '{') {
            bool object = c == '{';
            v.kind_ = object ? Kind::Object : Kind::Array;
            ++at;
            skipSpace(t, at);
            // An empty container has to be caught here, since the loop starts by expecting an
            // element. For the same reason "[1,]" fails: after the comma, read() meets the bracket
            // and finds no number.
            if (at < t.size() && t[at] == (object ? '}' : ']')) {
                ++at;
                return true;
            }
            for (;;) {
                std::string name;
                if (object) {
                    skipSpace(t, at);
                    if (!readString(t, at, name)) return false;
                    skipSpace(t, at);
                    if (at >= t.size() || t[at++] != ':') return false;
                }
                JsonValue element;
                if (!read(t, at, element, depth + 1)) return false;
                if (object) v.names_.push_back(std::move(name));
                v.elements_.push_back(std::move(element));
                skipSpace(t, at);
                if (at >= t.size()) return false;
                char next = t[at++];
                if (next == (object ? '}' : ']')) return true;
                if (next != ',') return false;
            }
        }
        v.kind_ = Kind::Number;
        return readNumber(t, at, v.number_);
    }

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    // Filled for objects only, where names_[i] belongs to elements_[i].
    std::vector<std::string> names_;
    std::vector<JsonValue> elements_;
};

}  // namespace testing_support
