// The greedy allocator over the lists of a 640x480 colour frame (4800 luma and 2400 chroma
// blocks, 2 to 32 convex points each), at budgets that take a few, half and nearly all of the
// steps, beside one pass that reads every point. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "allocation.h"

namespace {

using quor::make::Point;

struct Lists {
  std::vector<std::vector<Point>> points;
  std::vector<std::span<const Point>> spans;
  uint64_t stepBytes = 0;  // what taking every step costs
  Lists() {
    uint32_t seed = 1;
    const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int i = 0; i < 7200; ++i) {
      std::vector<Point> list;
      const unsigned n = 2 + next() % 31;
      uint32_t rate = 2048 + next() % 4096, distortion = 20000 + next() % 20000;
      double slope = 2.0 + (next() % 1000) / 100.0;
      for (unsigned k = 0; k < n; ++k) {
        list.push_back({uint8_t(k % 10), uint16_t(k), rate, distortion});
        const uint32_t step = 256 + next() % 8192;
        const uint32_t drop = std::min<uint32_t>(distortion, uint32_t(step * slope / 8));
        rate += step;
        distortion -= drop;
        slope *= 0.6 + (next() % 300) / 1000.0;  // decreasing slopes: a convex list
      }
      stepBytes += (list.back().rate - list.front().rate) / 2048;
      points.push_back(std::move(list));
    }
    spans.assign(points.begin(), points.end());
  }
};

const Lists& Frame() {
  static const Lists lists;
  return lists;
}

void BM_ReadEveryPoint(benchmark::State& state) {
  const Lists& f = Frame();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const auto& list : f.spans) {
      for (const Point& p : list) sum += p.rate + p.distortion;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Allocate(benchmark::State& state) {
  const Lists& f = Frame();
  const uint32_t budget = uint32_t(std::min<uint64_t>(f.stepBytes * state.range(0) / 100, 0xFFFFF));
  quor::make::Allocator allocator;
  std::vector<uint8_t> chosen(f.spans.size());
  for (auto _ : state) {
    allocator.Allocate(f.spans, budget, chosen);
    benchmark::DoNotOptimize(chosen.data());
  }
}

BENCHMARK(BM_ReadEveryPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Allocate)->Arg(5)->Arg(50)->Arg(95)->Unit(benchmark::kMicrosecond);

// Prints each benchmark's time as a ratio to reading every point once in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = times_["BM_ReadEveryPoint"];
    for (const auto& [name, t] : times_)
      if (base > 0) std::printf("%-32s %.2fx reading every point\n", name.c_str(), t / base);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
