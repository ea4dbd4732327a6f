#include "DesktopOptions.h"

#include "CommandLine.h"

const char* const kDesktopUsage =
    "usage: afterbell [--window WxH] [--assets DIR] [--data DIR]\n"
    "Plays the game in a window. The mouse is one finger; Escape or Backspace is the back key, F1 the\n"
    "menu key. Progress is kept in $XDG_DATA_HOME/afterbell/ unless --data names another folder.\n";

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a != "--window" && a != "--assets" && a != "--data") {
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
        } else {
            out.dataFolder = v;
        }
    }
    return true;
}
