/*
 * Collects each benchmark's mean real time per iteration while the console table prints, then, at
 * the end, prints every benchmark's time as a multiple of the baseline run that carries the same
 * label. ReportRuns feeds the timings and Finalize reads them, so the ratios appear only once the
 * whole run is over. RunWithRatios sets up the reporter within the benchmark library's usual
 * start-up and shutdown.
 */
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

namespace quor::bench {
namespace {

// Average time per iteration of each benchmark, in seconds, with its family and label.
struct Timing {
  std::string family, label;
  double seconds = 0;
  int runs = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(const Baseline& baseline) : baseline_(baseline) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Skips aggregate rows, runs stopped with SkipWithError and runs with no iterations, which
      // would divide by zero below.
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      Timing& t = timings_[r.benchmark_name()];
      // order_ keeps first-seen order, so the ratio table follows the run order rather than the
      // map's alphabetical one.
      if (t.runs == 0) order_.push_back(r.benchmark_name());
      // The family is the registered function name without its arguments, so every argument of the
      // baseline counts as a baseline.
      t.family = r.run_name.function_name;
      t.label = r.report_label;
      // Per-iteration seconds are summed over repetitions here and divided by runs when printed.
      t.seconds += r.real_accumulated_time / static_cast<double>(r.iterations);
      ++t.runs;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<const Timing*> baselines;
    for (const auto& [name, t] : timings_)
      if (t.family == baseline_.name) baselines.push_back(&t);
    std::ostream& out = GetOutputStream();
    if (baselines.empty()) {
      out << "No ratios: the baseline " << baseline_.name << " did not run.\n";
      return;
    }
    size_t width = 0;
    for (const std::string& name : order_) width = std::max(width, name.size());
    out << "\nTime per iteration as a multiple of the baseline's (" << baseline_.description << "):\n";
    for (const std::string& name : order_) {
      const Timing& t = timings_.at(name);
      const Timing* base = nullptr;
      // A baseline with the same label wins; if several match, the last one does.
      for (const Timing* b : baselines)
        if (b->label == t.label) base = b;
      if (!base && baselines.size() == 1) base = baselines.front();
      out << "  " << name << std::string(width - name.size() + 2, ' ');
      if (!base) {
        out << "(no baseline with the label \"" << t.label << "\")\n";
        continue;
      }
      char ratio[32];
      // Ratios far below 1 keep three significant digits instead of showing as 0.00.
      const double r = (t.seconds / t.runs) / (base->seconds / base->runs);
      // For example, a ratio of 0.0123 prints as 0.0123x rather than 0.01x.
      std::snprintf(ratio, sizeof ratio, r >= 0.1 ? "%8.2fx" : "%8.3gx", r);
      out << ratio << "  " << base->family << (base->label.empty() ? "" : ", " + base->label) << "\n";
    }
  }

 private:
  Baseline baseline_;
  std::map<std::string, Timing> timings_;
  std::vector<std::string> order_;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const Baseline& baseline) {
  benchmark::Initialize(&argc, argv);
  // Arguments the library didn't recognise end the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace quor::bench
