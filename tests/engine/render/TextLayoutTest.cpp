/*
 * Checks line breaking apart from any real font. layoutLines asks a measuring callback how many
 * characters fit in a width, and the callback here gives each character 10 pixels, so a width of
 * 30 means three characters and the expected lines can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "text/TextLayout.h"

namespace {
// Every character is 10 pixels wide.
void tenEach(const char* line, int width, int* count) {
    int n = 0, chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so a three-byte Chinese character counts once.
    for (const char* p = line; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            // At width 30 the fourth character would need 40, so the count stays 3. At width 5 the
            // count is 0, and layoutLines itself must still take one character to make progress.
            if ((chars + 1) * 10 > width) break;
            ++chars;
            n = chars;
        }
    *count = n;
}
}  // namespace

TEST(TextLayout, BreaksAtLineFeedsAndToFitTheWidth) {
    using engine::text_detail::layoutLines;
    struct Case {
        const char* what;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // Width 0 turns wrapping off. In the closing mark case three characters fit, but the comma may
    // not start a line, so the third character moves down with it and the second line becomes
    // "三，四".
    const Case cases[] = {
        {"no box", "第一行\n第二行", 0, {"第一行", "第二行"}},
        {"windows line ends and an empty line", "a\r\n\nb", 0, {"a", "", "b"}},
        {"chinese anywhere", "一二三四五六七", 30, {"一二三", "四五六", "七"}},
        {"latin between words", "alpha beta gamma", 110, {"alpha beta", "gamma"}},
        {"a word longer than the box is cut", "abcdefgh", 30, {"abc", "def", "gh"}},
        {"closing mark pulls its character down", "一二三，四五", 30, {"一二", "三，四", "五"}},
        {"leading spaces of a wrapped line go", "ab   cd", 30, {"ab", "cd"}},
        {"narrower than a character still progresses", "一二", 5, {"一", "二"}},
    };
    for (const Case& c : cases) EXPECT_EQ(layoutLines(c.text, c.width, tenEach), c.lines) << c.what;
    // Empty text gives no lines at all, unlike an empty line between two line feeds, which is
    // kept.
    EXPECT_TRUE(layoutLines("", 100, tenEach).empty());
}
