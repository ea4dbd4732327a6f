// afterbell-monkey: the game played at random for a long span of game time, checked every second. See
// Monkey.h for what it does and checks, ARCHITECTURE.md for how it fits the tests.
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CrashNote.h"
#include "Monkey.h"
#include "Options.h"
#include "engine/FontEngine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#if __has_include("sdl/TtfFontEngine.h")
#include "sdl/TtfFontEngine.h"
#define AFTERBELL_MONKEY_FONTS 1
#endif

#ifndef AFTERBELL_PLACEHOLDER_ASSETS
#define AFTERBELL_PLACEHOLDER_ASSETS "assets"
#endif

namespace {

const char* const kUsage =
    "usage: afterbell-monkey [--seconds S | --hours H] [--seed N] [--window WxH] [--scene N] [--assets DIR]\n"
    "                        [--data DIR] [--script FILE] [--keep-script] [--output FILE]\n"
    "                        [--live-ceiling N] [--tour-seconds S] [--report] [--echo-log]\n"
    "Plays the game headless with seeded random input for S seconds of game time (default 3600) and checks\n"
    "it every second. It starts with a tour: after the launch, the app opens at each screen of the scene\n"
    "registry in turn, --tour-seconds each (default 30; 0 for none). The commands go to a runner script as\n"
    "they run (default monkey-seedN.sim), kept when a check fails or the run crashes, so\n"
    "`afterbell-sim --seed N --script FILE` replays it. Exit status 0: no fault; 1: a fault (its seed and\n"
    "last commands on standard error); 2: a bad command line.\n";

struct Args {
    monkey::MonkeyOptions options;
    bool dataGiven = false;
    bool report = false;
    bool echoLog = false;
    bool help = false;
};

bool parse(const std::vector<std::string>& args, Args& out, std::string& error) {
    bool scriptGiven = false;
    monkey::MonkeyOptions& o = out.options;
    const cli::OptionNames names{{"--keep-script", "--report", "--echo-log"},
                                 {"--seconds", "--hours", "--seed", "--window", "--scene", "--assets",
                                  "--data", "--script", "--output", "--live-ceiling", "--tour-seconds"}};
    bool ok = cli::walkOptions(
        args, names, out.help,
        [&](const std::string& a, const std::string& v, std::string& err) {
            if (a == "--keep-script" || a == "--report" || a == "--echo-log") {
                (a == "--keep-script" ? o.keepScript : a == "--report" ? out.report : out.echoLog) = true;
            } else if (a == "--seconds" || a == "--hours") {
                double n = 0;
                // A year of game time at the most: more is a typo.
                if (!cli::parseWhole(v, n) || !std::isfinite(n) || n <= 0 ||
                    n * (a == "--hours" ? 3600 : 1) > 86400.0 * 365) {
                    err = a + ": expected a positive number up to a year, not " + cli::excerpt(v);
                    return false;
                }
                o.seconds = a == "--hours" ? n * 3600 : n;
            } else if (a == "--seed" || a == "--window" || a == "--scene") {
                return sim::parseRunnerOption(a, v, o.runner, err);
            } else if (a == "--tour-seconds") {
                if (!cli::parseWhole(v, o.tourSeconds) || !std::isfinite(o.tourSeconds) ||
                    o.tourSeconds < 0 || o.tourSeconds > 86400) {
                    err = "--tour-seconds: expected a number of seconds from 0 to 86400, not " +
                          cli::excerpt(v);
                    return false;
                }
            } else if (a == "--live-ceiling") {
                if (!cli::parseWhole(v, o.liveCeiling) || o.liveCeiling == 0) {
                    err = "--live-ceiling: expected a positive count, not " + cli::excerpt(v);
                    return false;
                }
            } else if (v.empty()) {
                err = a + ": empty name";
                return false;
            } else if (a == "--assets") {
                o.runner.assetRoot = v;
                o.assetsGiven = true;
            } else if (a == "--data") {
                o.runner.dataFolder = v;
                out.dataGiven = true;
            } else if (a == "--script") {
                o.scriptFile = v;
                scriptGiven = true;
            } else {
                o.outputFile = v;
            }
            return true;
        },
        error);
    if (ok && !scriptGiven) o.scriptFile = "monkey-seed" + std::to_string(o.runner.seed) + ".sim";
    return ok;
}

int usageError(const std::string& message) {
    std::fputs(kUsage, stderr);
    std::fprintf(stderr, "afterbell-monkey: %s\n", message.c_str());
    return cli::kUsageError;
}

std::string makeTemporaryFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "afterbell-monkey-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

void printReport(const monkey::MonkeyReport& r, uint64_t seed, const std::optional<monkey::Fault>& fault) {
    engine::json::Writer j;
    j.beginObject().key("seed").value(seed);
    j.key("gameSeconds").value(r.gameSeconds).key("wallSeconds").value(r.wallSeconds);
    j.key("speed").value(r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0);
    j.key("commands").value(r.commands).key("restarts").value(r.restarts);
    j.key("peakLive").value(uint64_t(r.peakLive));
    j.key("rssAtTenMinutesKiB").value(int64_t(r.rssAtTenMinutesKiB));
    j.key("peakRssAtTenMinutesKiB").value(int64_t(r.peakRssAtTenMinutesKiB));
    j.key("peakRssKiB").value(int64_t(r.peakRssKiB));
    j.key("heapAfterTenMinutesKiB").value(int64_t(r.heapAfterTenMinutesKiB));
    j.key("heapAtLastEndKiB").value(int64_t(r.heapAtLastEndKiB));
    j.key("secondsWithResult").value(r.secondsWithResult).key("secondsWithPause").value(r.secondsWithPause);
    j.key("loopsStarted").value(r.loopsStarted);
    j.key("screens").beginObject();
    for (const auto& [screen, seconds] : r.screens) j.key(screen).value(seconds);
    j.endObject();
    j.key("fault");
    if (fault)
        j.value(fault->what);
    else
        j.null();
    j.endObject();
    std::printf("%s\n", j.str().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Resident memory is what the long run measures, so it should follow what the game holds. By default
    // glibc gives each picture-decoding worker (one a core) an allocator arena of its own and raises its
    // mapping threshold as large buffers are freed; the decoders' large, short-lived pixel buffers then stay
    // stranded in the arenas' heaps, and the resident size creeps up for an hour without a byte leaked
    // (an hour on 15 cores: 1.10 to 1.16 times the first ten minutes' peak; with these two settings 1.01
    // to 1.06, at the same speed). Two arenas, and buffers above 256 KiB mapped on their own and handed
    // back when freed.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The runner's local times (the trusted clock logs the boot moment) must not depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    Args args;
    args.options.runner.assetRoot = AFTERBELL_PLACEHOLDER_ASSETS;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), args, error)) return usageError(error);
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!std::filesystem::is_directory(args.options.runner.assetRoot))
        return usageError("--assets: no folder " + args.options.runner.assetRoot);
    std::string temporary;
    if (!args.dataGiven) {
        temporary = makeTemporaryFolder();
        if (temporary.empty()) {
            std::fprintf(stderr, "afterbell-monkey: cannot make a temporary data folder\n");
            return 1;
        }
        args.options.runner.dataFolder = temporary;
    }
    engine::setLogEcho(args.echoLog);
#ifdef AFTERBELL_MONKEY_FONTS
    // The same text engine as the runner's: labels keep their sizes, so the replay lays out alike.
    engine::setFontEngine(&engine::ttfFontEngine());
#endif
    const uint64_t seed = args.options.runner.seed;
    int status = 0;
    {
        monkey::Monkey m(args.options);
        if (!m.start(error)) {
            std::fprintf(stderr, "afterbell-monkey: %s\n", error.c_str());
            status = 1;
        } else {
            const bool clean = m.run();
            const monkey::MonkeyReport r = m.report();
            if (!clean) {
                const monkey::Fault& f = *m.fault();
                char headline[1200];
                std::snprintf(headline, sizeof headline,
                              "afterbell-monkey: FAULT at %.2f s of game time (script line %llu): %s",
                              f.gameSeconds, static_cast<unsigned long long>(f.line), f.what.c_str());
                monkey::crash_note::print(STDERR_FILENO, headline);
                status = 1;
            }
            std::printf(
                "afterbell-monkey: seed %llu: %.0f s of game time in %.1f s (%.0f times real time), %llu "
                "commands, "
                "%llu restarts, %s\n",
                static_cast<unsigned long long>(seed), r.gameSeconds, r.wallSeconds,
                r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0,
                static_cast<unsigned long long>(r.commands), static_cast<unsigned long long>(r.restarts),
                clean ? "no fault" : "a fault");
            if (args.report) printReport(r, seed, m.fault());
        }
    }
    engine::setFontEngine(nullptr);
    if (!temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temporary, ec);
    }
    return status;
}
