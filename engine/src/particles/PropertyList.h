#pragma once
// The top-level dictionary of an XML property list, as text values by key: numbers as written, booleans as
// "true" / "false". Nested dictionaries and arrays are skipped (emitter files have none).
#include <map>
#include <optional>
#include <string>

namespace engine::particles_detail {

class PropertyList {
  public:
    // False (with the reason in `error`) when the text is not a property list with a dictionary.
    bool parse(const std::string& xml, std::string& error);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    std::string text(const std::string& key) const;
    // The value as a number; `fallback` when missing or not a number.
    double number(const std::string& key, double fallback) const;

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine::particles_detail
