// QuorMix replacing one sound track of a 2000-frame movie, beside a plain copy of the same file
// (the baseline): the mixer reads and writes every byte once and codes the new track's sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "movie_writer.h"
#include "quormake.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrames = 2000;

// The movie: 2000 frames of about 6 KB of video and one 22050 Hz track, written once.
const std::string& Movie() {
  static const std::string path = [] {
    const std::string p = (fs::temp_directory_path() / ("mix-bench-" + std::to_string(::getpid()) + ".qor")).string();
    quor::test::MovieSpec spec = quor::test::PatternMovie(kFrames, 6000, 1);
    quor::test::WriteFile(p, quor::test::BuildMovie(spec));
    return p;
  }();
  return path;
}

uint32_t QUOR_CALL Tone(QuorMakeSession*, void* phase, void* buffer, uint32_t bytes) {
  auto* at = static_cast<uint64_t*>(phase);
  auto* out = static_cast<int16_t*>(buffer);
  for (uint32_t i = 0; i < bytes / 2; ++i, ++*at) out[i] = int16_t(8000 * std::sin(*at * 0.0627));
  return bytes & ~1u;
}

void BM_PlainCopy(benchmark::State& state) {
  const std::string out = Movie() + ".copy";
  for (auto _ : state) fs::copy_file(Movie(), out, fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(Movie())));
  fs::remove(out);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_MixReplacingOneTrack(benchmark::State& state) {
  const std::string out = Movie() + ".mixed";
  for (auto _ : state) {
    uint64_t phase = 0;
    QuorMakeTrack track{0, 22050, 16, 1, 2, &phase, Tone};
    if (QuorMix(Movie().c_str(), out.c_str(), 0, 0, 0, 0, 1, &track, nullptr) == 0) state.SkipWithError("mix failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(Movie())));
  fs::remove(out);
}
BENCHMARK(BM_MixReplacingOneTrack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status =
      quor::bench::RunWithRatios(argc, argv, {"BM_PlainCopy", "a plain copy of the movie's file"});
  fs::remove(Movie());
  return status;
}
