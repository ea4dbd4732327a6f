#include "LabelAtlasUtil.h"

#include "Lang.h"
#include "engine/CharMapLabel.h"
#include "engine/Log.h"

namespace {

// A leading "0" below 10, so every part has at least two digits.
std::string twoDigits(int v) {
    std::string text = v < 10 ? "0" : "";
    text += Lang::formatInt(v);
    return text;
}

}  // namespace

engine::CharMapLabel* LabelAtlasUtil::numberAtlas(const char* text, const char* picture, int glyphs,
                                                  unsigned height) {
    if (!picture || glyphs <= 0) {
        engine::log("numberAtlas: no strip picture or no glyphs (%d)", glyphs);
        return nullptr;
    }
    engine::CharMapLabel* label = engine::CharMapLabel::create(text ? text : "", picture, glyphs, '0');
    if (!label) return nullptr;
    // A missing picture has no glyph height: the empty label keeps its scale rather than an infinite one.
    if (height != 0 && label->getGlyphHeight() > 0)
        label->setScale(static_cast<float>(height) / static_cast<float>(label->getGlyphHeight()));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

engine::CharMapLabel* LabelAtlasUtil::timeAtlas(int seconds, unsigned height, int shortForm) {
    return numberAtlas(clockText(seconds, shortForm != 0).c_str(), kClockStrip, kClockGlyphs, height);
}

std::string LabelAtlasUtil::clockText(int seconds, bool shortForm) {
    const int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    std::string text = shortForm ? std::string() : twoDigits(h) + ":";
    return text + twoDigits(m) + ":" + twoDigits(s);
}
