#pragma once
// Speed goals, checked after the benchmarks have run. Each goal prints one line:
//   NAME ratio=R goal<=G holds|misses      (or goal>=G)
// A benchmark file registers its goals at start-up:
//   static const bool kGoal = bench::registerGoal("store_flush", [] {
//       return bench::secondsPerIteration("BM_StoreFlushedWrite") / 1e-3; }, "<=", 1.0);
#include <functional>
#include <string>

namespace bench {

// op is "<=" or ">=". The ratio is computed after every benchmark has run; a ratio that is not a number
// (its benchmark was filtered out) prints no line.
bool registerGoal(const std::string& name, std::function<double()> ratio, const std::string& op, double goal);

// Mean real time of one iteration of the named benchmark (its function name, as registered), in
// seconds; NaN when it did not run.
double secondsPerIteration(const std::string& benchmarkName);

}  // namespace bench
