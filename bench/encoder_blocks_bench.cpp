// The encoder's block stages on a 640 x 480 picture (luma and both chroma planes) of gradients,
// edges and noise moved by a few pixels: motion search, 8x8 candidates, 16x16 area candidates
// and the plane writer (every block at the middle of its list), each on one thread, beside
// decoding the written frame in the same run (the baseline every stage's time is reported as a
// multiple of). Counters: frames/s of each stage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "candidates.h"
#include "plane_writer.h"
#include "quor_video.h"
#include "ratio_reporter.h"

namespace {

using namespace quor::make;

// The data is tightly packed, width * height bytes. A View borrows the bytes and stays valid only
// while the vector is neither freed nor resized.
struct OwnedPlane {
  uint32_t width, height;
  std::vector<uint8_t> data;
  Plane View() const { return {data.data(), width, height}; }
};

// Builds a diagonal ramp whose values lie in 20..219. In a 37 x 23 checker of cells the ramp is
// inverted into 176..225, and the bottom-right quarter gets noise of -8..8, clamped to 0..255.
// shift moves the picture shift pixels across and shift / 2 pixels down, so 3 gives (3, 1).
OwnedPlane Picture(uint32_t width, uint32_t height, uint32_t seed, int shift) {
  OwnedPlane p{width, height, std::vector<uint8_t>(size_t(width) * height)};
  std::mt19937 random(seed);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const int sx = int(x) + shift, sy = int(y) + shift / 2;
      int v = (sx * 3 + sy * 2) % 200 + 20;
      if ((sx / 37 + sy / 23) % 3 == 0) v = 230 - v / 4;
      if (x > width / 2 && y > height / 2) v += int(random() % 17) - 8;
      p.data[size_t(y) * width + x] = uint8_t(std::clamp(v, 0, 255));
    }
  return p;
}

// blocks has one record per 8x8 block and areas one per 16x16 area, both in row-major order,
// matching the index i in Search, Candidates and Areas.
struct PlaneWork {
  OwnedPlane previous, source;
  std::vector<BlockRecord> blocks;
  std::vector<AreaRecord> areas;
};

// These same costs go to every block and area candidate call.
const Costs kCosts{435, 332, 1000, 13056, 2048, 2406, 1536, 896};

// Luma is 640 x 480 and each chroma plane 320 x 240. That makes 4800 and 1200 block records and
// 1200 and 300 area records. Each previous picture uses seed i, and each source uses seed i + 7
// shifted by 3.
struct FrameWork {
  std::vector<PlaneWork> planes;
  FrameWork() {
    const uint32_t sizes[3][2] = {{640, 480}, {320, 240}, {320, 240}};
    for (unsigned i = 0; i < 3; ++i) {
      const uint32_t w = sizes[i][0], h = sizes[i][1];
      planes.push_back({Picture(w, h, i, 0), Picture(w, h, i + 7, 3), std::vector<BlockRecord>(w / 8 * (h / 8)),
                        std::vector<AreaRecord>(w / 16 * (h / 16))});
    }
  }
};

// Built once and shared by every benchmark, which is why BM_BlockCandidatesKey has to restore the
// records it changes.
FrameWork& Work() {
  static FrameWork work;
  return work;
}

// Stores each block's dx and dy into its record, walking blocks in row-major order with i.
void Search(PlaneWork& p) {
  for (uint32_t y = 0, i = 0; y < p.source.height; y += 8)
    for (uint32_t x = 0; x < p.source.width; x += 8, ++i)
      SearchMotion(p.source.View(), p.previous.View(), x, y, kMotionRange, p.blocks[i].dx, p.blocks[i].dy);
}

void Candidates(PlaneWork& p, bool key = false) {
  for (uint32_t y = 0, i = 0; y < p.source.height; y += 8)
    for (uint32_t x = 0; x < p.source.width; x += 8, ++i)
      BlockCandidates(p.source.View(), p.previous.View(), x, y, key, kCosts, p.blocks[i]);
}

void Areas(PlaneWork& p) {
  for (uint32_t y = 0, i = 0; y < p.source.height; y += 16)
    for (uint32_t x = 0; x < p.source.width; x += 16, ++i)
      AreaCandidates(p.source.View(), p.previous.View(), x, y, false, kCosts, p.areas[i]);
}

// current receives the plane as written, and BM_DecodePlanes decodes into it. Every plane gets
// luma stats. The return value is the number of bytes written into output.
size_t Write(PlaneWork& p, std::vector<uint8_t>& output, std::vector<uint8_t>& current) {
  output.resize(PlaneBytesBound(p.source.width, p.source.height));
  current.resize(p.source.data.size());
  QuorPlaneStats stats;
  InitPlaneStats(stats, PlaneKind::kLuma);
  return WritePlane(p.previous.View(), output, p.blocks, p.source.View(), {current.data(), p.source.width, p.source.height},
                    false, stats);
}

// Runs once: search, then candidates, then each block's chosen point is set to the middle of its
// list, for example index 2 of 5. The benchmarks run one at a time, so the plain static flag is
// enough.
void Prepare() {
  static bool done = false;
  if (done) return;
  for (PlaneWork& p : Work().planes) {
    Search(p);
    Candidates(p);
    for (BlockRecord& b : p.blocks) b.chosen = b.list.points[b.list.count / 2];
  }
  done = true;
}

// With kIsRate the iteration count is divided by the run's time. One iteration covers all three
// planes, so the result is frames/s.
void Rate(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MotionSearch(benchmark::State& state) {
  Prepare();
  for (auto _ : state)
    for (PlaneWork& p : Work().planes) Search(p);
  Rate(state);
}

void BM_BlockCandidates(benchmark::State& state) {
  Prepare();
  for (auto _ : state)
    for (PlaneWork& p : Work().planes) Candidates(p);
  Rate(state);
}

// A key frame's blocks: no skip, residue, inter or motion points.
void BM_BlockCandidatesKey(benchmark::State& state) {
  // The records are copied before the key-frame passes and put back afterwards, so later
  // benchmarks still see the prepared records.
  Prepare();
  std::vector<PlaneWork>& planes = Work().planes;
  std::vector<std::vector<BlockRecord>> kept;
  for (PlaneWork& p : planes) kept.push_back(p.blocks);
  for (auto _ : state)
    for (PlaneWork& p : planes) Candidates(p, true);
  for (size_t i = 0; i < planes.size(); ++i) planes[i].blocks = kept[i];
  Rate(state);
}

void BM_AreaCandidates(benchmark::State& state) {
  Prepare();
  for (auto _ : state)
    for (PlaneWork& p : Work().planes) Areas(p);
  Rate(state);
}

void BM_WritePlanes(benchmark::State& state) {
  Prepare();
  std::vector<uint8_t> output, current;
  size_t bytes = 0;
  for (auto _ : state) {
    // Reset at the start of each iteration, so the counter shows the bytes of one frame, not a
    // total.
    bytes = 0;
    for (PlaneWork& p : Work().planes) bytes += Write(p, output, current);
  }
  Rate(state);
  state.counters["bytes/frame"] = double(bytes);
}

// The baseline: decoding the three written planes.
void BM_DecodePlanes(benchmark::State& state) {
  // The planes are written once, before timing, and each iteration decodes only those fixed bytes.
  Prepare();
  struct Written {
    std::vector<uint8_t> bytes, previous, plane;
    uint32_t width, height;
  };
  std::vector<Written> written;
  for (PlaneWork& p : Work().planes) {
    std::vector<uint8_t> output, current;
    // The buffer is cut from the size bound down to the bytes actually written.
    output.resize(Write(p, output, current));
    written.push_back({output, p.previous.data, current, p.source.width, p.source.height});
  }
  uint32_t sizes[QUOR_STREAM_COUNT];
  // Sized for the 640-pixel width of the widest plane, and reused for all three planes.
  QuorStreamSizes(640, sizes);
  std::vector<std::vector<uint8_t>> storage;
  QuorStreamBuffers streams{};
  for (unsigned i = 0; i < QUOR_STREAM_COUNT; ++i) {
    storage.emplace_back(sizes[i], 0);
    streams.buffer[i] = storage.back().data();
    streams.size[i] = sizes[i];
  }
  // Holds 640 / 16 * (480 / 16) + 1 = 1201 bytes.
  std::vector<uint8_t> map(640 / 16 * (480 / 16) + 1);
  for (auto _ : state)
    for (Written& w : written) {
      // Luma is decoded with scale 1, and the half-size chroma planes with 2.
      const uint32_t scale = w.width == 640 ? 1 : 2;
      QuorDecodePlane(w.plane.data(), w.previous.data(), w.width, w.height, w.width, w.height, w.bytes.data(),
                      w.bytes.size(), map.data(), scale, &streams, 0);
    }
  Rate(state);
}

BENCHMARK(BM_DecodePlanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockCandidatesKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlanes)->Unit(benchmark::kMillisecond);

}  // namespace

// Every stage's time is reported as a multiple of BM_DecodePlanes in the same run.
int main(int argc, char** argv) {
  return quor::bench::RunWithRatios(argc, argv, {"BM_DecodePlanes", "decoding the same three written planes"});
}
