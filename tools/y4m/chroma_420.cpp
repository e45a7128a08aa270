// Chroma of every layout as 4:2:0 planes sited between the four luma samples they belong to.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "y4m.h"

namespace quor::y4m {
namespace {

// Where the samples of a chroma plane lie along one axis, in luma sample positions: sample i at
// step * i + offset.
struct Siting {
  double step, offset;
};
// The 4:2:0 planes made here: a sample per two luma samples, halfway between them.
constexpr Siting kTarget{2, 0.5};

struct Tap {
  uint32_t first = 0;
  std::vector<float> weights;
};

// The taps of each of `count` target samples from `size` source samples: a tent as wide as the
// coarser spacing, normalised; samples beyond the plane repeat its edge.
std::vector<Tap> AxisTaps(uint32_t count, uint32_t size, Siting from) {
  const double reach = std::max(from.step, kTarget.step);
  std::vector<Tap> taps(count);
  for (uint32_t j = 0; j < count; ++j) {
    const double at = (kTarget.step * j + kTarget.offset - from.offset) / from.step;  // in source samples
    const double half = reach / from.step;
    const auto low = int64_t(std::floor(at - half)) + 1, high = int64_t(std::ceil(at + half)) - 1;
    const int64_t first = std::clamp<int64_t>(low, 0, size - 1), last = std::clamp<int64_t>(high, 0, size - 1);
    std::vector<double> w(size_t(last - first + 1), 0.0);
    double sum = 0;
    for (int64_t i = low; i <= high; ++i) {
      const double weight = std::max(0.0, 1 - std::abs(i - at) / half);
      w[size_t(std::clamp<int64_t>(i, first, last) - first)] += weight;
      sum += weight;
    }
    taps[j].first = uint32_t(first);
    for (double v : w) taps[j].weights.push_back(float(v / sum));
  }
  return taps;
}

// One chroma plane of `from` sitings resampled to `out` (width x height of the 4:2:0 plane).
void Resample(const uint8_t* plane, PlaneSize size, Siting across, Siting down, uint32_t width, uint32_t height,
              std::vector<uint8_t>& out) {
  const std::vector<Tap> h = AxisTaps(width, size.width, across), v = AxisTaps(height, size.height, down);
  std::vector<float> rows(size_t{width} * size.height);
  for (uint32_t y = 0; y < size.height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* from = plane + size_t{y} * size.width + h[x].first;
      float sum = 0;
      for (size_t k = 0; k < h[x].weights.size(); ++k) sum += h[x].weights[k] * from[k];
      rows[size_t{y} * width + x] = sum;
    }
  out.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      float sum = 0;
      for (size_t k = 0; k < v[y].weights.size(); ++k) sum += v[y].weights[k] * rows[(v[y].first + k) * width + x];
      out[size_t{y} * width + x] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
    }
}

}  // namespace

void ChromaTo420(const StreamInfo& info, std::span<const uint8_t> frame, std::vector<uint8_t>& cb,
                 std::vector<uint8_t>& cr) {
  const uint32_t width = (info.width + 1) / 2, height = (info.height + 1) / 2;
  const std::vector<PlaneSize> planes = FramePlanes(info);
  if (info.layout == Layout::kMono) {
    cb.assign(size_t{width} * height, 128);
    cr.assign(size_t{width} * height, 128);
    return;
  }
  const uint8_t* cbPlane = frame.data() + planes[0].Bytes();
  const uint8_t* crPlane = cbPlane + planes[1].Bytes();
  if (info.layout == Layout::k420Jpeg) {
    cb.assign(cbPlane, cbPlane + planes[1].Bytes());
    cr.assign(crPlane, crPlane + planes[2].Bytes());
    return;
  }
  Siting across{1, 0}, down{1, 0}, downCr{1, 0};
  switch (info.layout) {
    case Layout::k420Mpeg2: across = {2, 0}, down = downCr = {2, 0.5}; break;
    case Layout::k420PalDv: across = {2, 0}, down = {2, 1}, downCr = {2, 0}; break;
    case Layout::k411: across = {4, 0}; break;
    case Layout::k422: across = {2, 0}; break;
    default: break;  // 444 and 444alpha: every sample in place
  }
  if (info.layout != Layout::k420PalDv) downCr = down;
  Resample(cbPlane, planes[1], across, down, width, height, cb);
  Resample(crPlane, planes[2], across, downCr, width, height, cr);
}

}  // namespace quor::y4m
