#pragma once
// The window program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DesktopOptions {
    int width = 640, height = 960;  // device pixels
    std::string assetRoot;          // default: the generated placeholders
    std::string dataFolder;         // default: the user's data folder
    std::optional<uint64_t> seed;   // default: a fresh one each start
    std::string recordFile;         // "": no recording
    bool help = false;
};

// False with a message for an unknown option or a bad value.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error);
extern const char* const kDesktopUsage;
