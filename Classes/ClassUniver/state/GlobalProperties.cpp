// The property table: every in-memory value under its accessor name, for the runner's dump and set. The
// entries go through the virtual accessors, so a subclass that overrides one is seen as it answers.
#include <algorithm>
#include <string_view>
#include <vector>

#include "Global.h"
#include "JsonText.h"

namespace {

// The property's type picks the overload at compile time, so a new type in GLOBAL_PROPERTIES needs
// one here and one in fromText().
std::string toJson(float v) {
    return jsontext::number(v);
}
std::string toJson(int v) {
    return std::to_string(v);
}
std::string toJson(bool v) {
    return v ? "true" : "false";
}
std::string toJson(const std::string& v) {
    return jsontext::quote(v);
}
std::string toJson(engine::Vec2 v) {
    return jsontext::point(v);
}
std::string toJson(const TimeModeChain& v) {
    return jsontext::intList(v.data(), v.size());
}

bool fromText(std::string_view t, float& v) {
    return jsontext::parseFloat(t, v);
}
bool fromText(std::string_view t, int& v) {
    return jsontext::parseInt(t, v);
}
bool fromText(std::string_view t, bool& v) {
    return jsontext::parseBool(t, v);
}
bool fromText(std::string_view t, engine::Vec2& v) {
    return jsontext::parsePoint(t, v);
}
// A chain is three games: anything else would send the chain to a scene that is not one.
bool fromText(std::string_view t, TimeModeChain& v) {
    std::vector<int> games;
    // Parsed into a separate list, so a rejected text leaves v alone. The size check also keeps
    // the copy below within the fixed array: two or four games fail.
    if (!jsontext::parseIntList(t, games) || games.size() != v.size()) return false;
    // Only the range 101..108 is checked, not repeats: 101 three times passes, as in
    // kUndrawnChain.
    for (int scene : games)
        if (scene < Global::kDianMing || scene > Global::kFish) return false;
    std::copy(games.begin(), games.end(), v.begin());
    return true;
}
// Blanks are trimmed only outside the quotes; those inside belong to the value.
bool fromText(std::string_view t, std::string& v) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return jsontext::unquote(t, v);
}

}  // namespace

const std::vector<Global::Property>& Global::properties() {
    // Filled on the first call and kept. The entries capture this and go through the accessors at
    // each call, so they show current values even after init() has run again.
    if (properties_.empty()) {
// The text is parsed into a local value and the setter runs only on success, so a text that
// doesn't fit leaves the property as it was.
#define GLOBAL_PROPERTY_ENTRY(Type, Name, Initial)                                \
    properties_.push_back(Property{#Name, [this] { return toJson(get##Name()); }, \
                                   [this](const std::string& text) {              \
                                       Type value{};                              \
                                       if (!fromText(text, value)) return false;  \
                                       set##Name(value);                          \
                                       return true;                               \
                                   }});
        GLOBAL_PROPERTIES(GLOBAL_PROPERTY_ENTRY)
#undef GLOBAL_PROPERTY_ENTRY
    }
    return properties_;
}

std::string Global::propertiesJson() {
    std::string out = "{";
    for (const Property& p : properties()) {
        // A length above 1 means an entry already follows the opening brace, so the first entry
        // gets no comma before it.
        if (out.size() > 1) out += ',';
        out += jsontext::quote(p.name);
        out += ':';
        out += p.toJson();
    }
    out += '}';
    return out;
}

bool Global::setProperty(const std::string& name, const std::string& text) {
    // Names are compared exactly, including case: "MusicOn" matches, "musicOn" does not.
    for (const Property& p : properties())
        if (name == p.name) return p.fromText(text);
    return false;
}
