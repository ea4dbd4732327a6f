/*
 * Turns the command line into a CommandLine. The shared walk splits names from values and a
 * callback stores each one, checking folders and clock times itself and passing the rest to
 * parseRunnerOption, which other programs can call for the same options. The first bad value ends
 * the walk with its message, and fields set before it keep their new values.
 */
#include "Options.h"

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
}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // A name has to be listed here and also handled below: one that is only listed ends in
    // parseRunnerOption, which refuses it as unknown. emptyIsMissing stays false, so empty values
    // reach the callback.
    const cli::OptionNames names{
        {"--scenes"},
        {"--script", "--window", "--data", "--assets", "--seed", "--scene", "--wall", "--uptime"}};
    return cli::walkOptions(
        args, names, out.help,
        [&](const std::string& a, const std::string& v, std::string& err) {
            if (a == "--scenes") {
                out.listScenes = true;
            } else if (a == "--script") {
                out.scriptFile = v;
            } else if (a == "--data" || a == "--assets") {
                // An empty folder is refused here, while an empty --script is let through and
                // means standard input.
                if (v.empty()) {
                    err = a + ": empty folder name";
                    return false;
                }
                (a == "--data" ? out.runner.dataFolder : out.runner.assetRoot) = v;
                if (a == "--data") out.dataGiven = true;
            } else if (a == "--wall" || a == "--uptime") {
                // Whole seconds, within what the device's clocks can hold: 0 up to the year 9999.
                int64_t seconds = 0;
                // parseWhole accepts a minus sign for a signed type, so "-5" parses and the lower
                // bound has to refuse it.
                if (!cli::parseWhole(v, seconds) || seconds < 0 || seconds > kMaxClockSeconds) {
                    err = a + ": expected whole seconds from 0 to " + std::to_string(kMaxClockSeconds) +
                          ", not " + cli::excerpt(v);
                    return false;
                }
                (a == "--wall" ? out.runner.wall : out.runner.uptime) = seconds;
            } else {
                return parseRunnerOption(a, v, out.runner, err);
            }
            return true;
        },
        error);
}

bool parseRunnerOption(const std::string& name, const std::string& value, RunnerOptions& runner,
                       std::string& error) {
    if (name == "--window") {
        int w = 0, h = 0;
        if (!cli::parseWindowSize(value, w, h, error)) {
            // parseWindowSize does not know which option it reads for, so the name is put in front
            // of its message here.
            error = "--window: " + error;
            return false;
        }
        // Sides go up to 16384, which a float holds exactly.
        runner.window = engine::Size(float(w), float(h));
    } else if (name == "--seed") {
        if (!cli::parseSeed(value, runner.seed, error)) return false;
    } else if (name == "--scene") {
        int n = 0;
        if (!cli::parseWhole(value, n)) {
            error = "--scene: expected a scene number, not " + cli::excerpt(value);
            return false;
        }
        // Any int is stored, also a negative one; whether such a scene exists is not checked here
        // but shows at launch.
        runner.startScene = n;
    } else {
        error = "unknown option " + cli::excerpt(name);
        return false;
    }
    return true;
}

}  // namespace sim
