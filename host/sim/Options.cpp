#include "Options.h"

#include <charconv>

#include "CommandLine.h"

namespace sim {

const char* const kUsage =
    "usage: afterbell-sim [--script FILE] [--window WxH] [--data DIR] [--assets DIR] [--seed N] [--scene N]\n"
    "                     [--wall S] [--uptime S] | --scenes\n"
    "Runs the game headless from a script (standard input without --script) and prints one JSON object\n"
    "a line; --wall and --uptime set the device's clocks at the start, --scenes prints the scene\n"
    "registry instead. Commands: wait S, frames N, tap X Y, touch down|move|up|cancel ID X Y, tap-sprite "
    "NAME,\n"
    "tap-item PICTURE [N], key back|menu, background, foreground, host-pause, wall S, boot S, reboot,\n"
    "restart [SCENE], store KEY VALUE, set NAME VALUE, screenshot FILE, dump.\n";

namespace {
constexpr int64_t kMaxClockSeconds = 253402300799;  // 9999-12-31 23:59:59 UTC

template <class T>
bool parseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}
}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a == "--scenes") {
            out.listScenes = true;
            continue;
        }
        const bool takesValue = a == "--script" || a == "--window" || a == "--data" || a == "--assets" ||
                                a == "--seed" || a == "--scene" || a == "--wall" || a == "--uptime";
        if (!takesValue) {
            error = "unknown option " + cli::excerpt(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--script") {
            out.scriptFile = v;
        } else if (a == "--window") {
            int w = 0, h = 0;
            if (!cli::parseWindowSize(v, w, h, error)) {
                error = "--window: " + error;
                return false;
            }
            out.runner.window = engine::Size(float(w), float(h));
        } else if (a == "--data") {
            if (v.empty()) {
                error = "--data: empty folder name";
                return false;
            }
            out.runner.dataFolder = v;
            out.dataGiven = true;
        } else if (a == "--assets") {
            if (v.empty()) {
                error = "--assets: empty folder name";
                return false;
            }
            out.runner.assetRoot = v;
        } else if (a == "--seed") {
            if (!parseWhole(v, out.runner.seed)) {
                error = "--seed: expected a non-negative integer, not " + cli::excerpt(v);
                return false;
            }
        } else if (a == "--scene") {
            int n = 0;
            if (!parseWhole(v, n)) {
                error = "--scene: expected a scene number, not " + cli::excerpt(v);
                return false;
            }
            out.runner.startScene = n;
        } else {
            // Whole seconds, within what the device's clocks can hold: 0 up to the year 9999.
            int64_t seconds = 0;
            if (!parseWhole(v, seconds) || seconds < 0 || seconds > kMaxClockSeconds) {
                error = a + ": expected whole seconds from 0 to " + std::to_string(kMaxClockSeconds) +
                        ", not " + cli::excerpt(v);
                return false;
            }
            (a == "--wall" ? out.runner.wall : out.runner.uptime) = seconds;
        }
    }
    return true;
}

}  // namespace sim
