#pragma once
// Speed goals, checked after the benchmarks have run. Each goal prints one line:
//   NAME ratio=R goal<=G holds|misses      (or goal>=G)
// A benchmark file registers its goals at start-up:
//   static const bool kGoal = bench::registerGoal("store_flush", [] {
//       return bench::secondsPerIteration("BM_StoreFlushedWrite") / 1e-3; }, "<=", 1.0);
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

// op is "<=" or ">=". The ratio is computed after every benchmark has run; a ratio that is not a number
// (its benchmark was filtered out) prints no line.
bool registerGoal(const std::string& name, std::function<double()> ratio, const std::string& op, double goal);

// Mean real time of one iteration of the named benchmark (its function name, as registered), in
// seconds; NaN when it did not run.
double secondsPerIteration(const std::string& benchmarkName);

// The options of a short benchmark compared against another on a possibly shared machine: wall time,
// repeated, means only. Use as `BENCHMARK(BM_X)->Apply(bench::repeatedWallTime);`.
inline void repeatedWallTime(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace bench
