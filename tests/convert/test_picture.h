// A decoded picture with the decoder's plane geometry, and destination buffers, for the tests.
#ifndef QUOR_TESTS_CONVERT_TEST_PICTURE_H
#define QUOR_TESTS_CONVERT_TEST_PICTURE_H

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "seeds.h"

namespace quor::test {

class TestPicture {
 public:
  TestPicture(uint32_t width, uint32_t height, bool withAlpha = false)
      : width_(width), height_(height) {
    const uint32_t chromaWidth = ((width + 1) / 2 + 7) / 8 * 8;
    const uint32_t chromaRows = ((height + 1) / 2 + 7) / 8 * 8;
    stride_ = 2 * chromaWidth;
    rows_ = 2 * chromaRows;
    buffer_.assign(size_t{stride_} * rows_ + 2 * size_t{chromaWidth} * chromaRows, 0);
    if (withAlpha) alpha_.assign(size_t{stride_} * rows_, 0);
    map_.assign(size_t{stride_ / 16} * (rows_ / 16) + 1, 1);
    map_.back() = 0;
  }

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Stride() const { return stride_; }
  uint32_t Rows() const { return rows_; }
  uint32_t ChromaStride() const { return stride_ / 2; }
  uint32_t BlocksPerRow() const { return stride_ / 16; }
  uint8_t* Buffer() { return buffer_.data(); }
  uint8_t* Luma() { return buffer_.data(); }
  uint8_t* Plane1() { return Luma() + size_t{stride_} * rows_; }
  uint8_t* Plane2() { return Plane1() + size_t{ChromaStride()} * (rows_ / 2); }
  uint8_t* Alpha() { return alpha_.empty() ? nullptr : alpha_.data(); }
  uint8_t* Map() { return map_.data(); }

  uint8_t& Y(uint32_t x, uint32_t y) { return Luma()[size_t{y} * stride_ + x]; }
  uint8_t& P1(uint32_t cx, uint32_t cy) { return Plane1()[size_t{cy} * ChromaStride() + cx]; }
  uint8_t& P2(uint32_t cx, uint32_t cy) { return Plane2()[size_t{cy} * ChromaStride() + cx]; }

  // Every sample random, alpha too.
  void Randomize(uint32_t seed) {
    std::mt19937 rng(seed);
    for (auto& b : buffer_) b = static_cast<uint8_t>(rng());
    for (auto& b : alpha_) b = static_cast<uint8_t>(rng());
  }

  // Every sample of each plane the same value.
  void Fill(uint8_t y, uint8_t p1, uint8_t p2, uint8_t a = 0) {
    std::memset(Luma(), y, size_t{stride_} * rows_);
    std::memset(Plane1(), p1, size_t{ChromaStride()} * (rows_ / 2));
    std::memset(Plane2(), p2, size_t{ChromaStride()} * (rows_ / 2));
    for (auto& b : alpha_) b = a;
  }

  // This picture as an input of the conversion fuzz target (tests/kit/seeds.h) for one of its
  // entries; the caller adds the call's arguments. The frame entry's movie has this coded size
  // and the change map; the blits take the plane geometry.
  quor::test::ConvertCase SeedCase(uint8_t entry = quor::test::ConvertCase::kFrame) const {
    quor::test::ConvertCase c;
    c.entry = entry;
    const bool frame = entry == quor::test::ConvertCase::kFrame;
    c.width = static_cast<uint16_t>(frame ? width_ : stride_);
    c.height = static_cast<uint16_t>(frame ? height_ : rows_);
    c.movie = alpha_.empty() ? 0 : quor::test::ConvertCase::kMovieAlpha;
    if (frame) c.map.assign(map_.begin(), map_.end() - 1);  // without the terminator
    c.samples = buffer_;
    c.samples.insert(c.samples.end(), alpha_.begin(), alpha_.end());
    return c;
  }

  ConvertSource Source() {
    ConvertSource s;
    s.luma = Luma();
    s.plane1 = Plane1();
    s.plane2 = Plane2();
    s.alpha = Alpha();
    s.lumaStride = stride_;
    s.lumaRows = rows_;
    s.width = width_;
    s.height = height_;
    s.changeMap = map_.data();
    s.blocksPerRow = BlocksPerRow();
    return s;
  }

 private:
  uint32_t width_, height_, stride_ = 0, rows_ = 0;
  std::vector<uint8_t> buffer_, alpha_, map_;
};

// Hands ConvertPicture(picture, pitch, rows, x, y, flags) to the conversion fuzz target as
// QuorConvertFrame on a movie of the picture.
inline void SeedFrame(const std::string& name, const TestPicture& picture, uint32_t flags,
                      int32_t pitch, int32_t rows, int32_t x, int32_t y) {
  quor::test::ConvertCase c = picture.SeedCase();
  c.flags = flags;
  c.pitch = static_cast<int16_t>(pitch);
  c.destHeight = static_cast<int16_t>(rows);
  c.destX = static_cast<int16_t>(x);
  c.destY = static_cast<int16_t>(y);
  quor::test::WriteConvertSeed(name, c);
}

// A destination of exactly rows x pitch bytes (so that the sanitizer sees any overrun), filled
// with a sentinel.
struct Surface {
  static constexpr uint8_t kSentinel = 0xA5;
  Surface(uint32_t pitchBytes, uint32_t rowCount)
      : pitch(pitchBytes), rows(rowCount), bytes(size_t{pitchBytes} * rowCount, kSentinel) {}
  uint8_t* Row(uint32_t r) { return bytes.data() + size_t{r} * pitch; }
  uint32_t pitch, rows;
  std::vector<uint8_t> bytes;
};

}  // namespace quor::test

#endif
