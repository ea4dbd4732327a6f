#pragma once
// Number labels over digit strips, and the clock label of the heart timer.
#include <string>

class LabelAtlasUtil {
  public:
    // The clock text of a count of seconds: "mm:ss" in the short form, else "hh:mm:ss"; every part has at
    // least two digits (the hours may have more). Callers pass non-negative seconds.
    static std::string clockText(int seconds, bool shortForm);
};
