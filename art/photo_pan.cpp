// The camera over a photograph: the view of each frame and the picture resampled from it.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "quor_photo_pan.h"

namespace quor::art {
namespace {

// The view's width, as a share of the largest view that fits, at the first and last frame.
constexpr double kFirstZoom = 0.85, kLastZoom = 0.55;
// Where the view's centre lies within the range it may take without leaving the photograph
// (0 = left or top, 1 = right or bottom), at the first and last frame.
constexpr double kFirstX = 0.15, kLastX = 0.85, kFirstY = 0.65, kLastY = 0.35;

// The cubic convolution kernel with a = -0.5 (Catmull-Rom): support [-2, 2], exact on lines.
double Cubic(double d) {
  d = std::abs(d);
  if (d < 1) return (1.5 * d - 2.5) * d * d + 1;
  if (d < 2) return ((-0.5 * d + 2.5) * d - 4) * d + 2;
  return 0;
}

// The taps of one picture pixel along one axis: the first photograph sample and the weights of
// it and its successors, which sum to 1.
struct Taps {
  uint32_t first = 0;
  std::vector<float> weights;
};

// Taps of every picture pixel along an axis of `count` picture pixels whose centre lies at
// photograph coordinate `centre`, `scale` photograph pixels per picture pixel, over `size`
// photograph samples. Samples beyond the photograph repeat its edge; the kernel is widened by
// the scale when the photograph is reduced, so that each picture pixel averages what it covers.
std::vector<Taps> AxisTaps(uint32_t count, double centre, double scale, uint32_t size) {
  const double widen = std::max(1.0, scale);
  const double reach = 2 * widen;
  std::vector<Taps> taps(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Sample centres sit at whole coordinates: photograph pixel k covers [k - 0.5, k + 0.5).
    const double at = centre + (i + 0.5 - count / 2.0) * scale - 0.5;
    const auto low = static_cast<int64_t>(std::ceil(at - reach));
    const auto high = static_cast<int64_t>(std::floor(at + reach));
    const int64_t first = std::clamp<int64_t>(low, 0, size - 1);
    const int64_t last = std::clamp<int64_t>(high, 0, size - 1);
    std::vector<double> w(size_t(last - first + 1), 0.0);
    double sum = 0;
    for (int64_t k = low; k <= high; ++k) {
      const double weight = Cubic((k - at) / widen);
      w[size_t(std::clamp<int64_t>(k, first, last) - first)] += weight;
      sum += weight;
    }
    taps[i].first = uint32_t(first);
    taps[i].weights.resize(w.size());
    for (size_t k = 0; k < w.size(); ++k) taps[i].weights[k] = float(w[k] / sum);
  }
  return taps;
}

uint8_t ToByte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

PhotoPan::PhotoPan(RgbPicture photo, uint32_t width, uint32_t height, uint32_t frames)
    : photo_(std::move(photo)), width_(width), height_(height), frames_(frames) {
  if (photo_.width == 0 || photo_.height == 0 || photo_.pixels.size() != size_t{photo_.width} * photo_.height * 3)
    throw std::invalid_argument("PhotoPan: the photograph has no pixels");
  if (width == 0 || height == 0 || frames == 0) throw std::invalid_argument("PhotoPan: an empty picture or no frames");
}

PhotoPan::View PhotoPan::ViewOf(uint32_t frame) const {
  const double t = frames_ > 1 ? double(std::min(frame, frames_ - 1)) / (frames_ - 1) : 0.0;
  // Eased in and out: the camera starts and stops without a jolt.
  const double e = t * t * (3 - 2 * t);
  const double fit = std::min(double(photo_.width) / width_, double(photo_.height) / height_);
  // The zoom moves evenly on a logarithmic scale, as a zoom lens turned steadily looks.
  const double scale = fit * kFirstZoom * std::pow(kLastZoom / kFirstZoom, e);
  // The centre moves within the range that the largest view of the move leaves, so that it moves
  // steadily one way while every view stays inside the photograph.
  const double largest = fit * std::max(kFirstZoom, kLastZoom);
  const auto place = [e](double size, double view, double from, double to) {
    const double lowest = view / 2, highest = size - view / 2;
    return lowest + (highest - lowest) * (from + (to - from) * e);
  };
  return {place(photo_.width, width_ * largest, kFirstX, kLastX),
          place(photo_.height, height_ * largest, kFirstY, kLastY), scale};
}

void PhotoPan::Render(uint32_t frame, std::span<uint8_t> rgb) const {
  if (rgb.size() < size_t{width_} * height_ * 3) throw std::invalid_argument("PhotoPan::Render: buffer too small");
  const View view = ViewOf(frame);
  const std::vector<Taps> across = AxisTaps(width_, view.centreX, view.scale, photo_.width);
  const std::vector<Taps> down = AxisTaps(height_, view.centreY, view.scale, photo_.height);
  // The photograph columns that the horizontal taps reach.
  const uint32_t firstColumn = across.front().first;
  const uint32_t lastColumn = across.back().first + uint32_t(across.back().weights.size()) - 1;
  const size_t columns = lastColumn - firstColumn + 1;
  std::vector<float> row(columns * 3);
  const size_t stride = size_t{photo_.width} * 3;
  for (uint32_t y = 0; y < height_; ++y) {
    // Vertical pass into one row of photograph columns, then the horizontal pass from it.
    std::fill(row.begin(), row.end(), 0.0f);
    const Taps& v = down[y];
    for (size_t k = 0; k < v.weights.size(); ++k) {
      const uint8_t* from = photo_.pixels.data() + (v.first + k) * stride + size_t{firstColumn} * 3;
      const float w = v.weights[k];
      for (size_t i = 0; i < row.size(); ++i) row[i] += w * from[i];
    }
    uint8_t* to = rgb.data() + size_t{y} * width_ * 3;
    for (uint32_t x = 0; x < width_; ++x) {
      const Taps& h = across[x];
      const float* from = row.data() + size_t(h.first - firstColumn) * 3;
      float r = 0, g = 0, b = 0;
      for (size_t k = 0; k < h.weights.size(); ++k) {
        r += h.weights[k] * from[3 * k];
        g += h.weights[k] * from[3 * k + 1];
        b += h.weights[k] * from[3 * k + 2];
      }
      to[3 * x] = ToByte(r);
      to[3 * x + 1] = ToByte(g);
      to[3 * x + 2] = ToByte(b);
    }
  }
}

}  // namespace quor::art
