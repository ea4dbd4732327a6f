// The runner's command line: every option and the values it refuses.
#include <gtest/gtest.h>

#include "Options.h"

namespace {

// Hands argument lists straight to the parser, without starting a runner, and compares the fields
// it filled. Accepted lists go into a new CommandLine each time, so a value left by one parse
// cannot pass for a default or a result of the next. Refused lists need both a false return and a
// message.
TEST(RunnerCommandLine, OptionsFillTheRunnerSettings) {
    sim::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(sim::parseCommandLine({"--script", "s.sim", "--window", "1080x1920", "--data", "/tmp/d",
                                       "--assets", "/a", "--seed", "42", "--scene", "100"},
                                      cmd, error))
        << error;
    EXPECT_EQ(cmd.scriptFile, "s.sim");
    EXPECT_EQ(cmd.runner.window.width, 1080);
    EXPECT_EQ(cmd.runner.window.height, 1920);
    EXPECT_EQ(cmd.runner.dataFolder, "/tmp/d");
    EXPECT_TRUE(cmd.dataGiven);
    EXPECT_EQ(cmd.runner.assetRoot, "/a");
    EXPECT_EQ(cmd.runner.seed, 42u);
    // Stops the test here if no scene was set, since dereferencing an empty optional below is
    // undefined.
    ASSERT_TRUE(cmd.runner.startScene.has_value());
    EXPECT_EQ(*cmd.runner.startScene, 100);

    sim::CommandLine defaults;
    ASSERT_TRUE(sim::parseCommandLine({}, defaults, error));
    EXPECT_EQ(defaults.runner.window.width, 640);
    EXPECT_EQ(defaults.runner.window.height, 960);
    EXPECT_FALSE(defaults.dataGiven);
    EXPECT_FALSE(defaults.runner.startScene.has_value());
    EXPECT_FALSE(defaults.runner.wall.has_value());
    EXPECT_FALSE(defaults.runner.uptime.has_value());
    EXPECT_FALSE(defaults.listScenes);

    sim::CommandLine clocks;
    ASSERT_TRUE(sim::parseCommandLine({"--wall", "1800000000", "--uptime", "0", "--scenes"}, clocks, error))
        << error;
    EXPECT_EQ(clocks.runner.wall, 1800000000);
    // An empty optional never equals 0, so this also shows that an uptime of zero counts as given.
    EXPECT_EQ(clocks.runner.uptime, 0);
    EXPECT_TRUE(clocks.listScenes);
}

TEST(RunnerCommandLine, BadOptionsAreRefused) {
    // A missing value, as in a lone "--uptime", and an empty one, as in "--data" with "", are
    // separate cases.
    const std::vector<std::vector<std::string>> cases = {
        {"--fast"},           {"--window"},          {"--window", "1080"},  {"--window", "0x960"},
        {"--window", "x960"}, {"--window", "64x-1"}, {"--window", "9x9x9"}, {"--seed", "-1"},
        {"--seed", "ten"},    {"--scene", "99.5"},   {"--data", ""},        {"--assets", ""},
        {"--wall", "-1"},     {"--wall", "1.5"},     {"--uptime"},          {"--wall", "253402300800"},
    };
    for (const auto& args : cases) {
        sim::CommandLine cmd;
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(sim::parseCommandLine(args, cmd, error))
            << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
