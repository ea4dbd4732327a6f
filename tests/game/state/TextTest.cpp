// Clock texts of the heart timer and printf-style formatting.
#include <gtest/gtest.h>

#include <string>

#include "LabelAtlasUtil.h"
#include "Lang.h"

namespace {

TEST(ClockText, MinutesAndSecondsOrHoursTooWithTwoDigitsEach) {
    struct Case {
        int seconds;
        bool shortForm;
        const char* text;
    };
    // 3725 seconds are 1 h, 2 min and 5 s. The short form drops the hours and shows 02:05, so it
    // suits only times below an hour. Two digits are a minimum: 360000 seconds give 100 hours in
    // three digits.
    const Case cases[] = {
        {0, true, "00:00"},        {59, true, "00:59"},        {300, true, "05:00"},
        {3599, true, "59:59"},     {3725, true, "02:05"},      {0, false, "00:00:00"},
        {3725, false, "01:02:05"}, {36000, false, "10:00:00"}, {360000, false, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelAtlasUtil::clockText(c.seconds, c.shortForm), c.text)
            << c.seconds << " " << c.shortForm;
}

TEST(LangFormat, FormatsLikePrintf) {
    EXPECT_EQ(Lang::formatInt(-7), "-7");
    EXPECT_EQ(Lang::formatInt(0), "0");
    EXPECT_EQ(Lang::format("你获得了:%d分", 59), "你获得了:59分");
    EXPECT_EQ(Lang::format("%02d:%s", 5, "x"), "05:x");
    // A null format gives an empty text instead of reaching printf.
    EXPECT_EQ(Lang::format(nullptr), "");
}

TEST(LangFormat, LongTextsAreWholeUpToTheWorkAreaAndCutBeyondIt) {
    // Lengths on both sides of 256, then the longest text that still comes back whole.
    for (std::size_t n : {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{102399}}) {
        const std::string text(n, 'a');
        EXPECT_EQ(Lang::format("%s", text.c_str()), text) << n;
    }
    const std::string longer(200000, 'b');
    const std::string cut = Lang::format("<%s>", longer.c_str());
    // One byte of the buffer goes to the terminating zero. The check stops the test on a wrong
    // size, as front and back are undefined on an empty string. The closing '>' is cut off, so the
    // last character is a 'b'.
    ASSERT_EQ(cut.size(), Lang::kBufferSize - 1);
    EXPECT_EQ(cut.front(), '<');
    EXPECT_EQ(cut.back(), 'b');
}

}  // namespace
