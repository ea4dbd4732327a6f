/*
 * Formats a count of seconds as zero-padded clock text.
 */
#include "LabelAtlasUtil.h"

#include "Lang.h"

namespace {

std::string twoDigits(int v) {
    return v < 10 ? "0" + Lang::formatInt(v) : Lang::formatInt(v);
}

}  // namespace

std::string LabelAtlasUtil::clockText(int seconds, bool shortForm) {
    // 3725 gives 1, 2 and 5: "01:02:05", or "02:05" in the short form.
    const int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    std::string text = shortForm ? std::string() : twoDigits(h) + ":";
    return text + twoDigits(m) + ":" + twoDigits(s);
}
