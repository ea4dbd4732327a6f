#pragma once
// The runner's command line.
#include <string>
#include <vector>

#include "Runner.h"

namespace sim {

struct CommandLine {
    RunnerOptions runner;
    std::string scriptFile;  // "" reads standard input
    bool dataGiven = false;  // else a fresh temporary folder, removed at exit
    bool help = false;
    bool listScenes = false;  // print the scene registry and exit
};

// False with a message for an unknown option or a bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
extern const char* const kUsage;

// The options the runner and the programs over it read alike: --window, --seed and --scene, into `runner`.
// False with a message for a bad value or another name.
bool parseRunnerOption(const std::string& name, const std::string& value, RunnerOptions& runner,
                       std::string& error);

}  // namespace sim
