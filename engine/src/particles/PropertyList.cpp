/*
 * Reads the top dictionary of an XML property list into a flat map, then answers look-ups on it.
 * parse pairs each key with the element that follows it; number converts the stored text anew on
 * each call.
 */
#include "particles/PropertyList.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

namespace engine::particles_detail {

bool PropertyList::parse(const std::string& xml, std::string& error) {
    // Cleared before anything can fail, so a failed parse leaves an empty list, not the previous
    // one.
    values_.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size());
    if (!ok) {
        error = std::string("not XML (") + ok.description() + ")";
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "no property-list dictionary";
        return false;
    }
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const char* tag = n.name();
        if (std::strcmp(tag, "key") == 0) {
            key = n.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;  // a value without its key
        // The key is spent even when its value is a skipped dictionary or array, so the element
        // after that is not stored under it.
        haveKey = false;
        if (std::strcmp(tag, "true") == 0)
            values_[key] = "true";
        else if (std::strcmp(tag, "false") == 0)
            values_[key] = "false";
        else if (std::strcmp(tag, "dict") != 0 && std::strcmp(tag, "array") != 0)
            values_[key] = n.text().get();
    }
    return true;
}

// A missing key and an empty value look the same here; has tells them apart.
std::string PropertyList::text(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

double PropertyList::number(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    if (s == "true") return 1;
    if (s == "false") return 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r')) ++b;
    // std::from_chars takes neither leading blanks nor a plus sign, so both are stepped over
    // first.
    if (b < e && *b == '+') ++b;
    double v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    // Text after the number is ignored: "12px" gives 12.
    if (ec != std::errc() || p == b) return fallback;
    return v;
}

}  // namespace engine::particles_detail
