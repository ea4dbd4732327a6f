// The monkey's hour: one hour of game time played at random by the monkey program, in a process of its own
// so that the memory it reports is the game's and the runner's alone. Two goals come from that one run:
// the headless runner's speed (game seconds per wall second, against real time) and the memory's growth
// (the hour's peak resident size against the peak of its first ten minutes).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "Goals.h"

namespace {

constexpr double kRealTime = 1.0;  // game seconds per wall second of a device
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct HourFigures {
    double speed = kNaN;   // game seconds per wall second
    double growth = kNaN;  // peak resident size / that of the first ten minutes
};

HourFigures& figures() {
    static HourFigures f;
    return f;
}

// A number member of the monkey's one-line report; NaN when it is missing.
double member(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return kNaN;
    return std::strtod(json.c_str() + at + name.size() + 3, nullptr);
}

void BM_MonkeyHour(benchmark::State& state) {
    const std::string script = (std::filesystem::temp_directory_path() /
                                ("afterbell-monkey-bench-" + std::to_string(::getpid()) + ".sim"))
                                   .string();
    const std::string command = std::string("'") + AFTERBELL_MONKEY_PROGRAM +
                                "' --seconds 3600 --seed 1 --report --script '" + script + "'";
    for (auto _ : state) {
        std::string out;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("the monkey program could not be started");
            return;
        }
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int raw = pclose(pipe);
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
            state.SkipWithError(("the monkey's hour found a fault; its script: " + script).c_str());
            return;
        }
        const std::string report = out.substr(out.rfind("{\"seed\""));
        const double tenMinutes = member(report, "peakRssAtTenMinutesKiB");
        figures().speed = member(report, "speed") / kRealTime;
        figures().growth = tenMinutes > 0 ? member(report, "peakRssKiB") / tenMinutes : kNaN;
    }
    state.counters["game_s_per_s"] = figures().speed;
    state.counters["memory_growth"] = figures().growth;
}
BENCHMARK(BM_MonkeyHour)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

const bool kSpeedGoal = bench::registerGoal(
    "monkey_speed", [] { return figures().speed; }, ">=", 300);
const bool kMemoryGoal = bench::registerGoal(
    "monkey_memory", [] { return figures().growth; }, "<=", 1.1);

}  // namespace
