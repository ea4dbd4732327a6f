#include "DesktopOptions.h"

#include <charconv>

#include "CommandLine.h"

const char* const kDesktopUsage =
    "usage: afterbell [--window WxH] [--assets DIR] [--data DIR] [--seed N] [--record FILE]\n"
    "Plays the game in a window. The mouse is one finger; Escape or Backspace is the back key, F1 the\n"
    "menu key. Progress is kept in $XDG_DATA_HOME/afterbell/ unless --data names another folder.\n"
    "--record writes the session as an afterbell-sim script that replays it (the window keeps its size).\n";

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a != "--window" && a != "--assets" && a != "--data" && a != "--seed" && a != "--record") {
            error = "unknown option " + cli::excerpt(a);
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--window") {
            if (!cli::parseWindowSize(v, out.width, out.height, error)) {
                error = "--window: " + error;
                return false;
            }
        } else if (a == "--assets") {
            out.assetRoot = v;
        } else if (a == "--seed") {
            uint64_t seed = 0;
            const char* end = v.data() + v.size();
            auto r = std::from_chars(v.data(), end, seed);
            if (r.ec != std::errc() || r.ptr != end) {
                error = "--seed: expected a non-negative integer, not " + cli::excerpt(v);
                return false;
            }
            out.seed = seed;
        } else if (a == "--record") {
            out.recordFile = v;
        } else {
            out.dataFolder = v;
        }
    }
    return true;
}
