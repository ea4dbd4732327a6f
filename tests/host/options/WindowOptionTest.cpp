// The window size as both programs read it: one parser, so the same text is taken or refused alike, with
// a message that states the form and the range.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "DesktopOptions.h"
#include "Options.h"

namespace {

TEST(WindowOption, BothProgramsTakeAndRefuseTheSameSizes) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"640x960", true, 640, 960},
        {"1080X1920", true, 1080, 1920},
        {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        // Sizes no window can have are refused here, not when the window fails to open.
        {"99999x2", false, 0, 0},
        {"16385x960", false, 0, 0},
        {"0x960", false, 0, 0},
        {"x960", false, 0, 0},
        {"640x", false, 0, 0},
        {"+640x960", false, 0, 0},
        {"640x-960", false, 0, 0},
        {"640 x960", false, 0, 0},
        {"640*960", false, 0, 0},
        {"9x9x9", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        sim::CommandLine runner;
        std::string runnerError;
        const bool runnerOk = sim::parseCommandLine({"--window", c.text}, runner, runnerError);
        DesktopOptions desktop;
        std::string desktopError;
        const bool desktopOk = parseDesktopOptions({"--window", c.text}, desktop, desktopError);
        EXPECT_EQ(runnerOk, c.ok) << c.text << ": " << runnerError;
        EXPECT_EQ(desktopOk, c.ok) << c.text << ": " << desktopError;
        if (c.ok) {
            EXPECT_EQ(runner.runner.window.width, float(c.width)) << c.text;
            EXPECT_EQ(runner.runner.window.height, float(c.height)) << c.text;
            EXPECT_EQ(desktop.width, c.width) << c.text;
            EXPECT_EQ(desktop.height, c.height) << c.text;
        } else if (*c.text) {
            EXPECT_EQ(runnerError, desktopError) << c.text;
            EXPECT_NE(runnerError.find(
                          "--window: expected WIDTHxHEIGHT in device pixels, each side 1 to 16384, not '" +
                          std::string(c.text) + "'"),
                      std::string::npos)
                << runnerError;
        }
    }
}

// The seed and the recording file: a recorded session names its seed, so the window can start from it.
TEST(WindowOption, TheWindowProgramTakesASeedAndARecordingFile) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions({"--seed", "18446744073709551615", "--record", "s.sim"}, o, error))
        << error;
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.recordFile, "s.sim");
    DesktopOptions defaults;
    ASSERT_TRUE(parseDesktopOptions({}, defaults, error));
    EXPECT_FALSE(defaults.seed.has_value());
    EXPECT_TRUE(defaults.recordFile.empty());
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--seed", "-1"},
                                                                 {"--seed", "7x"},
                                                                 {"--seed", "18446744073709551616"},
                                                                 {"--record"},
                                                                 {"--record", ""}}) {
        DesktopOptions refused;
        EXPECT_FALSE(parseDesktopOptions(bad, refused, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(WindowOption, AnExcerptKeepsWholeCharactersAndSaysWhatIsLeftOut) {
    EXPECT_EQ(cli::excerpt("short", 10), "short");
    EXPECT_EQ(cli::excerpt("abcdefghij", 4), "abcd... (6 more bytes)");
    // "关" is three bytes: a cut inside it moves back to its start.
    EXPECT_EQ(cli::excerpt("a关b", 2), "a... (4 more bytes)");
    EXPECT_EQ(cli::excerpt("a关b", 4), "a关... (1 more byte)");
}

}  // namespace
