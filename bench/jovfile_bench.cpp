// JovFile reading and writing a 4 MiB file byte by byte, in 32-bit numbers, in 5-bit fields and
// in 4 KiB blocks through a 64 KiB buffer, beside plain read() and write() calls of 64 KiB
// summing or producing the same bytes. Ratios to those baselines are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "jov_file.h"

namespace {

// 4 << 20 = 4194304 bytes, the size of the input file and of every file the writing benchmarks
// produce.
constexpr uint32_t kFileSize = 4 << 20;
// 64 KiB serves both as JovFile's buffer size and as the chunk of the plain read() and write()
// baselines, so both sides move data in the same amounts.
constexpr int32_t kBuffer = 64 << 10;

// Holds two temporary paths named after the process id: the input, written once here, and the
// output that every writing benchmark overwrites.
struct Fixture {
  std::string path;
  std::string output;
  Fixture() {
    const auto folder = std::filesystem::temp_directory_path();
    const std::string pid = std::to_string(::getpid());
    path = (folder / ("jovfile-bench-" + pid)).string();
    output = (folder / ("jovfile-bench-out-" + pid)).string();
    std::vector<uint8_t> bytes(kFileSize);
    // A fixed seed gives the same 4 MiB of bytes in every run.
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    JovFile* file = JovFileCreate(kBuffer, path.c_str());
    JovFilePutNB(file, bytes.data(), kFileSize);
    JovFileClose(file);
  }
  ~Fixture() {
    std::remove(path.c_str());
    std::remove(output.c_str());
  }
};

// Builds the fixture on the first call and returns the same one afterwards, so the input is
// written once per process and removed at exit.
Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_PlainRead(benchmark::State& state) {
  std::vector<uint8_t> chunk(kBuffer);
  for (auto _ : state) {
    const int fd = ::open(Data().path.c_str(), O_RDONLY);
    uint32_t sum = 0;
    // Reads until read() returns 0 at end of file or a negative error, summing every byte so the
    // reads can't be optimised away.
    for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0;) {
      for (ssize_t i = 0; i < got; ++i) sum += chunk[i];
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// Reads the whole file with `read`, called until the position reaches the end.
template <typename Read>
void ReadAll(benchmark::State& state, Read&& read) {
  for (auto _ : state) {
    // Each iteration opens the file afresh, so opening and filling the first buffer are part of
    // the measured time.
    JovFile* file = JovFileOpen(kBuffer, Data().path.c_str(), JOV_FILE_READ);
    uint32_t sum = 0;
    while (JovFileGetPos(file) < kFileSize - 4) sum += read(file);
    JovFileClose(file);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_Get8(benchmark::State& state) { ReadAll(state, JovFileGet8); }
void BM_Get32(benchmark::State& state) { ReadAll(state, JovFileGet32); }
void BM_GetBits5(benchmark::State& state) {
  ReadAll(state, [](JovFile* f) { return JovFileGetBits(f, 5); });
}
void BM_GetBlocks(benchmark::State& state) {
  ReadAll(state, [](JovFile* f) {
    uint8_t block[4096];
    uint32_t sum = 0;
    // JovFileGet's return is taken as the number of bytes delivered, and only those are summed, up
    // to 4096 per call.
    for (uint32_t i = 0, n = JovFileGet(f, block, sizeof block); i < n; ++i) sum += block[i];
    return sum;
  });
}

void BM_PlainWrite(benchmark::State& state) {
  std::vector<uint8_t> chunk(kBuffer);
  for (auto _ : state) {
    const int fd = ::open(Data().output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    uint32_t value = 0;
    for (uint32_t done = 0; done < kFileSize; done += kBuffer) {
      // Fills each chunk with a counter that wraps at 256, so the baseline also has to produce its
      // bytes.
      for (auto& b : chunk) b = static_cast<uint8_t>(value++);
      if (::write(fd, chunk.data(), chunk.size()) != kBuffer) state.SkipWithError("short write");
    }
    ::close(fd);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// Writes `count` items with `write`.
template <typename Write>
void WriteAll(benchmark::State& state, uint32_t count, Write&& write) {
  for (auto _ : state) {
    JovFile* file = JovFileCreate(kBuffer, Data().output.c_str());
    // The item number i is the value written, and each benchmark picks count so that the file
    // comes to about 4 MiB.
    for (uint32_t i = 0; i < count; ++i) write(file, i);
    JovFileClose(file);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_Put8(benchmark::State& state) { WriteAll(state, kFileSize, JovFilePut8); }
// 4194304 / 4 = 1048576 32-bit numbers make 4 MiB.
void BM_Put32(benchmark::State& state) { WriteAll(state, kFileSize / 4, JovFilePut32); }
void BM_PutBits5(benchmark::State& state) {
  // 4194304 * 8 / 5 = 6710886 fields of 5 bits, which is 33554430 bits, two bits short of 4 MiB.
  WriteAll(state, kFileSize * 8 / 5, [](JovFile* f, uint32_t i) { JovFilePutBits(f, i, 5); });
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetBits5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutBits5)->Unit(benchmark::kMillisecond);

// Prints each reading benchmark's time as a ratio to the plain reads of the same run, and each
// writing one to the plain writes.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Keeps only iteration runs, not aggregates such as means; a later run with the same name
    // replaces the earlier time.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, t] : times_) {
      // rfind(prefix, 0) == 0 tests for a prefix: BM_Get* and BM_PlainRead count as reading, and
      // every other name, BM_Put* included, as writing.
      const bool reading = name.rfind("BM_Get", 0) == 0 || name == "BM_PlainRead";
      // A baseline that didn't run reads as 0 through operator[], and the check below then prints
      // nothing for its group; the baselines themselves print 1.00x.
      const double base = times_[reading ? "BM_PlainRead" : "BM_PlainWrite"];
      if (base > 0) std::printf("%-16s %6.2fx the plain %s\n", name.c_str(), t / base, reading ? "reads" : "writes");
    }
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
