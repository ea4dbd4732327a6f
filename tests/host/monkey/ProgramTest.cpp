// afterbell-monkey as a program: a run replays in the runner to the same output, a seed plays the same
// every time, and a fault leaves what a person needs to replay it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"

namespace {

// What one run of a program left behind. A status of -1 means there is no exit code: the pipe
// could not be opened, or the process did not exit normally.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that is missing or cannot be opened reads as an empty string, so callers that need the
// file to exist must check for that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program through the shell and waits for its end. Standard output comes back over the
// pipe and standard error through stderr.txt in the folder, which the next run in the same folder
// overwrites.
Outcome runProgram(const char* program, const std::string& arguments,
                   const testing_support::TempDir& folder) {
    const std::string err = (folder.path() / "stderr.txt").string();
    // Only the program and stderr paths are quoted here. The arguments go to the shell as they
    // stand, so callers put their own quotes around paths.
    const std::string command = std::string("'") + program + "' " + arguments + " 2>'" + err + "' </dev/null";
    Outcome o;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    char buffer[4096];
    // Reads until the program closes its output, before pclose waits for it: a program blocked on
    // a full pipe would never end. Appending by count keeps zero bytes too.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
    int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 2 must be unpacked before it
    // compares equal to 2.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.err = readFile(err);
    return o;
}

Outcome monkey(const std::string& arguments, const testing_support::TempDir& folder) {
    return runProgram(AFTERBELL_MONKEY_PROGRAM, arguments, folder);
}

TEST(MonkeyProgram, ARunReplaysInTheRunnerToTheSameOutputAndASeedPlaysTheSameEveryTime) {
    testing_support::TempDir folder;
    const std::string a = (folder.path() / "a.sim").string(), b = (folder.path() / "b.sim").string();
    const std::string c = (folder.path() / "c.sim").string(), output = (folder.path() / "a.out").string();
    // The dumps go to their own file, while the report is looked for on standard output. That
    // keeps the file comparable, byte for byte, with what the replay prints.
    Outcome first =
        monkey("--seconds 150 --seed 5 --keep-script --report --script '" + a + "' --output '" + output + "'",
               folder);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // The monkey got past the logo: it played the title page, and dumped once a minute.
    EXPECT_NE(first.out.find("\"TitlePage\":"), std::string::npos) << first.out;
    const std::string dumps = readFile(output);
    // 150 seconds hold two full minutes, at 60 and 120, hence at least two lines.
    EXPECT_GE(std::count(dumps.begin(), dumps.end(), '\n'), 2) << dumps;

    Outcome replay = runProgram(AFTERBELL_SIM_PROGRAM, "--seed 5 --script '" + a + "'", folder);
    ASSERT_EQ(replay.status, 0) << replay.out;
    EXPECT_EQ(replay.out, dumps) << "the replay printed other dumps than the run";

    ASSERT_EQ(monkey("--seconds 150 --seed 5 --keep-script --script '" + b + "'", folder).status, 0);
    ASSERT_EQ(monkey("--seconds 150 --seed 6 --keep-script --script '" + c + "'", folder).status, 0);
    // The scripts' first lines name the script file; the commands below them are the run.
    auto commands = [](const std::string& text) { return text.substr(text.find("#args")); };
    // Without "#args" in the text, find gives npos and substr throws, so an empty script cannot
    // pass as equal.
    EXPECT_EQ(commands(readFile(a)), commands(readFile(b)));
    EXPECT_NE(commands(readFile(a)), commands(readFile(c)));
}

TEST(MonkeyProgram, AFaultKeepsTheScriptAndPrintsTheSeedTheLastCommandsAndTheReplay) {
    testing_support::TempDir folder;
    const std::string script = (folder.path() / "fault.sim").string();
    // A ceiling of live objects no launch can keep under: the first second's check fails.
    Outcome o = monkey("--seconds 60 --seed 9 --live-ceiling 3 --script '" + script + "'", folder);
    // The exit status tells the outcomes apart: 0 for a run without a fault, 1 for a fault, 2 for
    // a command line that cannot be used.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("afterbell-monkey: FAULT at "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("more than the ceiling of 3"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\nseed 9; the last commands, oldest first:\n  "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("replay: afterbell-sim --seed 9 --script " + script + "\n"), std::string::npos)
        << o.err;

    const std::string text = readFile(script);
    ASSERT_FALSE(text.empty()) << "the script of a failing run stays";
    EXPECT_NE(text.find("#args --seed 9\n"), std::string::npos) << text;
    // The dump comes before the closing note on the fault, so a replay prints the state the run
    // ended in.
    EXPECT_NE(text.find("\ndump\n# the fault, at "), std::string::npos) << text;
    Outcome replay = runProgram(AFTERBELL_SIM_PROGRAM, "--seed 9 --script '" + script + "'", folder);
    // The replay is not given the ceiling of 3, so it plays to its end and exits with 0.
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(replay.out.find("\"screen\":"), std::string::npos)
        << "the replay ends with a dump of the state";
}

TEST(MonkeyProgram, ARunWithoutAFaultLeavesNoScript) {
    testing_support::TempDir folder;
    const std::string script = (folder.path() / "clean.sim").string();
    Outcome o = monkey("--seconds 20 --seed 2 --script '" + script + "'", folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("afterbell-monkey: seed 2: 20 s of game time"), std::string::npos) << o.out;
    EXPECT_FALSE(std::filesystem::exists(script));
}

TEST(MonkeyProgram, ACommandLineThatCannotBeUsedExitsWithTheUsageStatus) {
    testing_support::TempDir folder;
    // Each pair is the arguments and a part of the expected message. A year of 365 days has 8760
    // hours, so 9000 is just over the limit.
    const char* cases[][2] = {
        {"--seconds 0", "--seconds: expected a positive number"},
        {"--hours lots", "--hours: expected a positive number"},
        {"--hours 9000", "--hours: expected a positive number up to a year"},
        {"--seed -1", "--seed: expected a non-negative integer"},
        {"--window 0x960", "--window:"},
        {"--live-ceiling 0", "--live-ceiling: expected a positive count"},
        {"--tour-seconds -5", "--tour-seconds: expected a number of seconds from 0 to 86400"},
        {"--assets /nonexistent-afterbell-assets", "--assets: no folder"},
        {"--script", "--script needs a value"},
        {"--faster", "unknown option --faster"},
    };
    for (const auto& c : cases) {
        Outcome o = monkey(c[0], folder);
        EXPECT_EQ(o.status, 2) << c[0];
        EXPECT_NE(o.err.find(c[1]), std::string::npos) << c[0] << ": " << o.err;
    }
}

}  // namespace
