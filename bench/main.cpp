// Runs the registered benchmarks, then prints one line per speed goal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "Goals.h"

namespace bench {
namespace {

struct Goal {
    std::string name;
    std::function<double()> ratio;
    std::string op;
    double goal;
};

std::vector<Goal>& goals() {
    static std::vector<Goal> list;
    return list;
}

std::map<std::string, double>& timings() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Prints as usual and keeps the time per iteration of every benchmark that ran.
class TimingReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so the goal lines read cleanly through a pipe.
    TimingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            // With repetitions, the mean stands for the benchmark; otherwise its single run does.
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (!single && !mean) continue;
            timings()[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

bool registerGoal(const std::string& name, std::function<double()> ratio, const std::string& op,
                  double goal) {
    goals().push_back(Goal{name, std::move(ratio), op, goal});
    return true;
}

double secondsPerIteration(const std::string& benchmarkName) {
    auto it = timings().find(benchmarkName);
    return it == timings().end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const bench::Goal& g : bench::goals()) {
        const double r = g.ratio();
        if (std::isnan(r)) {
            std::fprintf(stderr, "%s: its benchmark did not run\n", g.name.c_str());
            continue;
        }
        const bool holds = g.op == ">=" ? r >= g.goal : r <= g.goal;
        std::printf("%s ratio=%.3g goal%s%g %s\n", g.name.c_str(), r, g.op.c_str(), g.goal,
                    holds ? "holds" : "misses");
    }
    return 0;
}
