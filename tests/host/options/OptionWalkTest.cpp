// The one walk over a command line that the three programs share: options reach the taker in order with
// their values, and the walk stops at the first argument it cannot use with the message all three give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

struct Walk {
    bool ok = false, help = false;
    std::string taken, error;
};

Walk walk(const std::vector<std::string>& args, bool emptyIsMissing = false) {
    Walk w;
    const cli::OptionNames names{{"--quiet"}, {"--seed", "--data"}, emptyIsMissing};
    w.ok = cli::walkOptions(
        args, names, w.help,
        [&](const std::string& name, const std::string& value, std::string& error) {
            if (value == "bad") {
                error = name + ": bad";
                return false;
            }
            w.taken += name + "=" + value + ";";
            return true;
        },
        w.error);
    return w;
}

TEST(OptionWalk, TakesOptionsInOrderAndStopsAtTheFirstItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        bool emptyIsMissing;
        bool ok, help;
        const char* taken;
        const char* error;
    };
    const Case cases[] = {
        {{}, false, true, false, "", ""},
        {{"--seed", "7", "--quiet", "--data", "d"}, false, true, false, "--seed=7;--quiet=;--data=d;", ""},
        {{"-h", "--seed", "1"}, false, true, true, "--seed=1;", ""},
        // A value that looks like an option is still the value: the option asked for one.
        {{"--data", "--quiet"}, false, true, false, "--data=--quiet;", ""},
        {{"--data", ""}, false, true, false, "--data=;", ""},
        {{"--data", ""}, true, false, false, "", "--data needs a value"},
        {{"--quiet", "--seed"}, false, false, false, "--quiet=;", "--seed needs a value"},
        {{"--seed", "1", "--fast", "--seed", "2"}, false, false, false, "--seed=1;", "unknown option --fast"},
        {{"--seed", "bad", "--quiet"}, false, false, false, "", "--seed: bad"},
        {{"seven"}, false, false, false, "", "unknown option seven"},
    };
    for (const Case& c : cases) {
        Walk w = walk(c.args, c.emptyIsMissing);
        std::string line;
        for (const auto& a : c.args) line += "'" + a + "' ";
        EXPECT_EQ(w.ok, c.ok) << line;
        EXPECT_EQ(w.help, c.help) << line;
        EXPECT_EQ(w.taken, c.taken) << line;
        EXPECT_EQ(w.error, c.error) << line;
    }
}

}  // namespace
