/*
 * Turns the argument list into a DesktopOptions by handing a table of option names and a
 * per-option callback to the shared option walker. The callback stores each value, and a value it
 * refuses ends the parse with a message.
 */
#include "DesktopOptions.h"

#include "CommandLine.h"

const char* const kDesktopUsage =
    "usage: afterbell [--window WxH] [--assets DIR] [--data DIR] [--seed N] [--record FILE]\n"
    "Plays the game in a window. The mouse is one finger; Escape or Backspace is the back key, F1 the\n"
    "menu key. Progress is kept in $XDG_DATA_HOME/afterbell/ unless --data names another folder.\n"
    "--record writes the session as an afterbell-sim script that replays it (the window keeps its size).\n";

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    const cli::OptionNames names{{}, {"--window", "--assets", "--data", "--seed", "--record"}, true};
    return cli::walkOptions(
        args, names, out.help,
        [&](const std::string& a, const std::string& v, std::string& err) {
            if (a == "--window") {
                if (!cli::parseWindowSize(v, out.width, out.height, err)) {
                    err = "--window: " + err;
                    return false;
                }
            } else if (a == "--assets") {
                // Taken as given; whether the folder exists is checked by the caller.
                out.assetRoot = v;
            } else if (a == "--seed") {
                // Parsed into a local first, so a bad number leaves out.seed empty instead of half
                // set.
                uint64_t seed = 0;
                if (!cli::parseSeed(v, seed, err)) return false;
                out.seed = seed;
            } else if (a == "--record") {
                out.recordFile = v;
            } else {
                // Only --data is left of the names listed above. A name added to that list needs
                // its own branch, or its value would land here.
                out.dataFolder = v;
            }
            return true;
        },
        error);
}
