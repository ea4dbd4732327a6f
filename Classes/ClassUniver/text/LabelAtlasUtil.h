#pragma once
// Number labels over digit strips, and the clock label of the heart timer.
#include <string>

namespace engine {
class CharMapLabel;
}

class LabelAtlasUtil {
  public:
    // The clock strip: '0' to '9', then ':'.
    static constexpr const char* kClockStrip = "time_label.png";
    static constexpr int kClockGlyphs = 11;

    // A label showing text on the strip picture (glyphs from '0', each picture width / glyphs wide),
    // anchored at its centre and, when height is not 0, scaled so one glyph is height units tall. Handed
    // to reference counting: the caller adds it to a parent.
    static engine::CharMapLabel* numberAtlas(const char* text, const char* picture, int glyphs,
                                             unsigned height);
    // The clock text of the seconds on the clock strip; shortForm not 0 drops the hours.
    static engine::CharMapLabel* timeAtlas(int seconds, unsigned height, int shortForm);

    // The clock text of a count of seconds: "mm:ss" in the short form, else "hh:mm:ss"; every part has at
    // least two digits (the hours may have more). Callers pass non-negative seconds.
    static std::string clockText(int seconds, bool shortForm);
};
