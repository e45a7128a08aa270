// The benchmarks' figures as ratios to a baseline measured in the same run: after the usual table,
// each benchmark's time per iteration as a multiple of its baseline's. Absolute times vary from
// machine to machine and from run to run; the ratios are what the benchmarks report.
#pragma once

#include <string>

namespace quor::bench {

// A benchmark of the same program that every other one is compared with. A benchmark's baseline
// is the baseline's run with the same label (benchmark::State::SetLabel), or its only run.
struct Baseline {
  std::string name;         // the baseline benchmark's name, as registered
  std::string description;  // what it measures, e.g. "memcpy of the same bytes"
};

// Runs the benchmarks chosen on the command line (the usual --benchmark_* switches) and prints
// the ratios. Returns the program's exit status.
int RunWithRatios(int argc, char** argv, const Baseline& baseline);

}  // namespace quor::bench
