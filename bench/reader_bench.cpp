// Stepping through a 2000-frame movie through the read-ahead ring and the read worker, beside
// reading the same packets with plain read() calls, the baseline of the ratios printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "movie.h"
#include "movie_writer.h"
#include "ratio_reporter.h"

namespace {

// Writes a 2000-frame movie to a per-process temporary file and reads its frame index back from
// the same bytes, so the plain reads use the packet boundaries the reader sees.
struct Fixture {
  std::string path;
  std::vector<uint32_t> offsets;  // packet offsets, frame count + 1 of them
  Fixture() {
    quor::test::MovieSpec spec = quor::test::PatternMovie(2000, 6000, 2);
    const auto bytes = quor::test::BuildMovie(spec);
    path = (std::filesystem::temp_directory_path() / ("quor-reader-bench-" + std::to_string(::getpid()) + ".qor")).string();
    quor::test::WriteFile(path, bytes);
    // The index follows the 44-byte header and three tables of one 32-bit word per track, so with
    // one track it starts at 56.
    const size_t indexAt = 44 + 12 * spec.tracks.size();
    // Clearing bit 0 drops the key-frame mark and leaves the packet's byte offset.
    for (size_t i = 0; i <= spec.frames.size(); ++i) offsets.push_back(quor::test::GetWord(bytes, indexAt + 4 * i) & ~1u);
  }
  ~Fixture() { std::filesystem::remove(path); }
};

Fixture& Movie() {
  static Fixture fixture;
  return fixture;
}

void BM_PlainRead(benchmark::State& state) {
  Fixture& f = Movie();
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    ::lseek(fd, f.offsets[0], SEEK_SET);
    for (size_t i = 0; i + 1 < f.offsets.size(); ++i) {
      const size_t n = f.offsets[i + 1] - f.offsets[i];
      // One read per packet, of exactly its size, into a 1 MiB buffer; a short read marks the
      // benchmark as failed.
      if (::read(fd, buffer.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("short read");
      benchmark::DoNotOptimize(buffer[n - 1]);
    }
    ::close(fd);
  }
  // Counts the bytes from the first packet's start to the last packet's end, the same figure the
  // reader benchmarks use, so their rates compare.
  state.SetBytesProcessed(int64_t(state.iterations()) * (f.offsets.back() - f.offsets.front()));
}

void BM_QuorReader(benchmark::State& state, uint32_t flags) {
  Fixture& f = Movie();
  for (auto _ : state) {
    QuorMovie* m = QuorOpen(f.path.c_str(), flags);
    if (!m) {
      state.SkipWithError(QuorErrorText());
      // After a failed open the benchmark stops and reports the library's error text.
      break;
    }
    const quor::Movie& in = *quor::AsMovie(m);
    // Steps frameCount - 1 times and touches the last byte of each frame's data, so the step's
    // work can't be dropped.
    for (uint32_t i = 1; i < m->frameCount; ++i) {
      QuorStepFrame(m);
      benchmark::DoNotOptimize(in.frameData[in.frameSize - 1]);
    }
    QuorClose(m);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (f.offsets.back() - f.offsets.front()));
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuorReader, ring_and_worker, 0u)->Unit(benchmark::kMillisecond);
// The same stepping with the no-read-thread and preload flags, each compared with the plain reads.
BENCHMARK_CAPTURE(BM_QuorReader, ring_without_worker, uint32_t(QUOR_OPEN_NO_READ_THREAD))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuorReader, preloaded, uint32_t(QUOR_OPEN_PRELOAD))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quor::bench::RunWithRatios(argc, argv, {"BM_PlainRead", "plain read() calls of the same packets"});
}
