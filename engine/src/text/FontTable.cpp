#include <cstdlib>
#include <vector>

#include "engine/FontEngine.h"

namespace engine {
namespace {
constexpr const char* kBuiltInFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The system font names the game asks for; none ships here, so each is the CJK default until set.
constexpr const char* kGameFontNames[] = {"Thonburi", "Arial", "Helvetica", "Courier-Bold", "AppleGothic"};
}  // namespace

FontTable& FontTable::get() {
    static FontTable table;
    return table;
}

FontTable::FontTable() {
    reset();
}

void FontTable::reset() {
    const char* env = std::getenv("AFTERBELL_FONT");
    defaultFile_ = env && *env ? env : kBuiltInFont;
    entries_.clear();
    for (const char* name : kGameFontNames) entries_.push_back(Entry{name, ""});
}

std::string FontTable::fileFor(const std::string& fontName) const {
    for (const Entry& e : entries_)
        if (e.name == fontName && !e.path.empty()) return e.path;
    return defaultFile_;
}

void FontTable::setFile(const std::string& fontName, const std::string& path) {
    for (Entry& e : entries_)
        if (e.name == fontName) {
            e.path = path;
            return;
        }
    entries_.push_back(Entry{fontName, path});
}

}  // namespace engine
