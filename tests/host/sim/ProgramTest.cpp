// afterbell-sim as a program: what it says and the status it exits with when its command line or its script
// cannot be used.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "TempDir.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the program through the shell (arguments as written, standard input from `input`).
Outcome runProgram(const std::string& arguments, const std::string& input) {
    const std::string command =
        std::string("'") + AFTERBELL_SIM_PROGRAM + "' " + arguments + " < '" + input + "' 2>/dev/null";
    Outcome o;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
    int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

TEST(SimProgram, AScriptThatIsAFolderIsRefusedWithTheReason) {
    testing_support::TempDir folder;
    Outcome named = runProgram("--script '" + folder.str() + "'", "/dev/null");
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.out, "{\"error\":\"--script: cannot read " + folder.str() + ": Is a directory\"}\n");

    Outcome piped = runProgram("", folder.str());
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, "{\"error\":\"cannot read the script from standard input: Is a directory\"}\n");

    Outcome missing = runProgram("--script '" + folder.str() + "/none.sim'", "/dev/null");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find(": No such file or directory\"}"), std::string::npos) << missing.out;
}

TEST(SimProgram, EveryCommandLineThatCannotBeUsedExitsWithTheUsageStatus) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--fast", "unknown option --fast"},
        {"--window 99999x2", "each side 1 to 16384"},
        {"--seed ten", "--seed: expected a non-negative integer"},
        {"--assets /nonexistent-afterbell-assets", "--assets: no folder"},
        {"--scene 12345", "--scene 12345: the scene registry has no such screen"},
    };
    for (const Case& c : cases) {
        Outcome o = runProgram(c.arguments, "/dev/null");
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << c.arguments << ": " << o.out;
    }
    // A script that runs and ends is a success; one that fails a line is not a usage error.
    testing_support::TempDir folder;
    EXPECT_EQ(runProgram("--scene 99", folder.write("ok.sim", "frames 1\n")).status, 0);
    EXPECT_EQ(runProgram("--scene 99", folder.write("bad.sim", "frames 1\nwobble\n")).status, 1);
}

// Tools visit every screen from this list, so a screen that lands in the registry is visited unasked.
TEST(SimProgram, TheSceneListIsTheRegistryOneObjectALine) {
    testing_support::TempDir folder;
    Outcome o = runProgram("--scenes", "/dev/null");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("{\"scene\":99,\"screen\":\"TitlePage\"}\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("{\"scene\":100,\"screen\":\"ChoiceGame\"}\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("{\"scene\":101,\"screen\":\"DianMing\"}\n"), std::string::npos) << o.out;
}

// A recorded desktop session starts where the desktop's clocks stood.
TEST(SimProgram, TheDeviceClocksStartWhereTheOptionsSay) {
    testing_support::TempDir folder;
    Outcome o = runProgram("--wall 1800000000 --uptime 50", folder.write("d.sim", "frames 61\ndump\n"));
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("\"host\":{\"wall\":1800000001,\"uptime\":51,"), std::string::npos) << o.out;
}

}  // namespace
