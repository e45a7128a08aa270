// Pixel conversion through its public entries: QuorConvertFrame on a one-frame movie whose
// picture and change map come from the input, and YUV_blit_32bpp / YUV_blit_32abpp on a picture
// buffer of exactly its size. Input: a quor::test::ConvertCase (tests/kit/seeds.h). Every size,
// pitch (negative ones too), offset, format code 0-15, display mode and flag bit is allowed.
//
// Each case is converted twice, with the vector routines within the QUOR_ISA cap and with the
// plain ones, into destinations surrounded by guard bytes. Checked: nothing outside the pixels
// the destination holds is written (guards, bytes past the last whole pixel of a row, the rows
// past the end), both conversions give the same bytes, and a conversion that has nothing to do
// (format 0, no changed area, a rejected call) writes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "convert/dispatch.h"
#include "movie.h"
#include "movie_writer.h"
#include "quor.h"
#include "quor_convert.h"
#include "seeds.h"

namespace {

using quor::test::ConvertCase;

constexpr int64_t kMaxWidth = 96, kMaxHeight = 64;  // coded picture (frame entry)
constexpr int64_t kMaxStride = 128;                 // luma stride and rows (blits)
constexpr int64_t kMaxPitch = 1024, kMaxRows = 150, kMaxOffset = 64;
constexpr size_t kGuard = 64;
constexpr uint8_t kFill = 0xA5;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "conversion fault: %s\n", what);
  std::abort();
}

// v moved into [lo, hi] by whole periods, so that values inside stay as they are.
int64_t Wrap(int64_t v, int64_t lo, int64_t hi) {
  const int64_t period = hi - lo + 1;
  return lo + (((v - lo) % period) + period) % period;
}

// A destination buffer with guard bytes on both sides and the runs of bytes a conversion may
// write; everything else must keep the fill byte. (The checks run on whole buffers with memset
// and memcmp, so that the target's own loops don't dominate its time.)
class Destination {
 public:
  explicit Destination(size_t extent) : bytes_(kGuard + extent + kGuard, kFill) {}
  // Allows `length` bytes at `offset` in each of `rows` rows `stride` apart.
  void AllowRows(size_t offset, int64_t rows, size_t stride, size_t length) {
    if (rows > 0 && length > 0) runs_.push_back({offset, static_cast<size_t>(rows), stride, length});
  }
  uint8_t* Start() { return bytes_.data() + kGuard; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  void CheckWrites(bool anyAllowed) const {
    const std::vector<uint8_t> untouched(bytes_.size(), kFill);
    if (!anyAllowed) {
      Check(bytes_ == untouched, "a conversion with nothing to do wrote");
      return;
    }
    std::vector<uint8_t> outside = bytes_;
    for (const Run& run : runs_)
      for (size_t r = 0; r < run.rows; ++r)
        std::memset(outside.data() + kGuard + run.offset + r * run.stride, kFill, run.length);
    Check(outside == untouched, "a byte outside the destination's pixels was written");
  }

 private:
  struct Run {
    size_t offset, rows, stride, length;
  };
  std::vector<uint8_t> bytes_;
  std::vector<Run> runs_;
};

// Samples repeated over `out`; zero without any.
void FillFrom(std::span<const uint8_t> samples, size_t& at, uint8_t* out, size_t count) {
  if (samples.empty()) return;
  for (size_t i = 0; i < count; ++i, ++at) out[i] = samples[at % samples.size()];
}

// Bytes per pixel of a format code, and the unit whole pixels come in (a YUY2 or UYVY pair).
struct PixelSize {
  size_t bytes, unit;
};
PixelSize PixelSizeOf(uint32_t code) {
  if (code == 1 || code == 2) return {3, 3};
  if (code >= 3 && code <= 6) return {4, 4};
  if (code == 13 || code == 14) return {2, 4};
  return {2, 2};
}

struct ModeShape {
  int64_t lineStep;  // destination lines per source line
  int64_t repeated;  // extra copies of each line below it
};
ModeShape ModeShapeOf(uint32_t flags) {
  switch ((flags & QUOR_CONVERT_MODE_MASK) >> 28) {
    case 1: case 4: return {2, 1};
    case 2: case 5: return {2, 0};
    default: return {1, 0};
  }
}

class Movie {
 public:
  Movie(const ConvertCase& c, uint32_t width, uint32_t height) {
    quor::test::MovieSpec spec;
    spec.version = static_cast<char>('f' + static_cast<uint8_t>(c.version - 'f') % 4);
    spec.width = width;
    spec.height = height;
    spec.videoFlags = (c.movie & ConvertCase::kMovieAlpha ? uint32_t{QUOR_VIDEO_ALPHA} : 0u) |
                      (c.movie & ConvertCase::kMovieGrayscale ? uint32_t{QUOR_VIDEO_GRAYSCALE} : 0u);
    spec.frames.resize(1);
    image_ = quor::test::BuildMovie(spec);
    const uint32_t flags = QUOR_OPEN_ALPHA | uint32_t{c.openMode % 8u} << QUOR_OPEN_DISPLAY_MODE_SHIFT;
    movie_ = QuorOpenImage(image_.data(), image_.size(), flags);
    Check(movie_ != nullptr, "a one-frame movie did not open");
  }
  ~Movie() { QuorClose(movie_); }
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;
  QuorMovie* get() { return movie_; }
  quor::Movie& internals() { return *quor::AsMovie(movie_); }

 private:
  std::vector<uint8_t> image_;
  QuorMovie* movie_ = nullptr;
};

void ConvertFrame(const ConvertCase& c) {
  Movie movie(c, static_cast<uint32_t>(Wrap(c.width, 1, kMaxWidth)),
              static_cast<uint32_t>(Wrap(c.height, 1, kMaxHeight)));
  quor::Movie& m = movie.internals();
  // The input takes the place of the decoded picture and of the decoder's change map.
  std::span<const uint8_t> tail(c.samples);
  const size_t mapBytes = std::min<size_t>(m.blockCount, tail.size());
  std::copy_n(tail.begin(), mapBytes, m.changeMap);
  const std::span<const uint8_t> samples = tail.subspan(mapBytes);
  const size_t lumaBytes = size_t{m.lumaWidth} * m.lumaHeight;
  size_t at = 0;
  FillFrom(samples, at, m.pictures[m.frontPicture], lumaBytes + 2 * size_t{m.chromaWidth} * m.chromaHeight);
  if (m.alphaPlanes[m.frontPicture]) FillFrom(samples, at, m.alphaPlanes[m.frontPicture], lumaBytes);
  const bool changed = std::any_of(m.changeMap, m.changeMap + m.blockCount, [](uint8_t b) { return b != 0; });

  const auto pitch = static_cast<int32_t>(Wrap(c.pitch, -kMaxPitch, kMaxPitch));
  const auto rows = static_cast<int32_t>(Wrap(c.destHeight, -4, kMaxRows));
  const auto x = static_cast<int32_t>(Wrap(c.destX, -kMaxOffset, kMaxOffset));
  const auto y = static_cast<int32_t>(Wrap(c.destY, -kMaxOffset, kMaxOffset));
  const uint32_t code = c.flags & 0xF;
  const size_t rowBytes = static_cast<size_t>(std::abs(pitch));
  const size_t height = static_cast<size_t>(std::max(rows, 0));
  size_t extent = rowBytes * height;
  bool anyAllowed = code != 0 && (changed || (c.flags & QUOR_CONVERT_FORCE_FULL) || code == 15);
  if (code == 15) {
    extent += 2 * (rowBytes / 2) * (height / 2);
    anyAllowed = anyAllowed && pitch > 0;
  }

  std::vector<uint8_t> first;
  for (uint32_t extra : {0u, uint32_t{QUOR_CONVERT_NO_VECTOR}}) {
    Destination d(extent);
    if (code == 15 && pitch > 0) {
      // Luma rows and columns in pairs, then the V and U planes of half width and height.
      d.AllowRows(0, rows & ~1, rowBytes, rowBytes & ~size_t{1});
      d.AllowRows(rowBytes * height, rows / 2, rowBytes / 2, rowBytes / 2);
      d.AllowRows(rowBytes * height + (rowBytes / 2) * (height / 2), rows / 2, rowBytes / 2, rowBytes / 2);
    } else if (code != 0 && code != 15) {
      const PixelSize px = PixelSizeOf(code);
      d.AllowRows(0, rows, rowBytes, rowBytes / px.unit * px.unit);
    }
    Check(QuorConvertFrame(movie.get(), d.Start(), pitch, rows, x, y, c.flags | extra) == 0,
          "a movie without sound tracks reported a late frame");
    d.CheckWrites(anyAllowed);
    if (first.empty()) first = d.Bytes();
    else Check(first == d.Bytes(), "vector and plain routines differ");
  }
}

void Blit(const ConvertCase& c) {
  const auto stride = static_cast<uint32_t>(Wrap(c.width, 1, kMaxStride));
  const auto lumaRows = static_cast<uint32_t>(Wrap(c.height, 1, kMaxStride));
  const size_t lumaBytes = size_t{stride} * lumaRows;
  // Exactly the buffer the geometry describes, so that any read past it is caught.
  std::vector<uint8_t> picture(lumaBytes + 2 * size_t{stride / 2} * (lumaRows / 2));
  std::vector<uint8_t> alpha;
  size_t at = 0;
  FillFrom(c.samples, at, picture.data(), picture.size());
  const bool withAlpha = c.entry == ConvertCase::kBlit32Alpha && (c.movie & ConvertCase::kMovieAlpha);
  if (withAlpha) {
    alpha.resize(lumaBytes);
    FillFrom(c.samples, at, alpha.data(), alpha.size());
  }
  const auto sx = static_cast<uint32_t>(Wrap(c.sourceX, 0, kMaxStride + 8));
  const auto sy = static_cast<uint32_t>(Wrap(c.sourceY, 0, kMaxStride + 8));
  const auto w = static_cast<uint32_t>(Wrap(c.sourceWidth, 0, kMaxStride + 8));
  const auto h = static_cast<uint32_t>(Wrap(c.sourceHeight, 0, kMaxStride + 8));
  const auto pitch = static_cast<int32_t>(Wrap(c.pitch, -kMaxPitch, kMaxPitch));
  const auto x = static_cast<int32_t>(Wrap(c.destX, -kMaxOffset, kMaxOffset));
  const auto y = static_cast<int32_t>(Wrap(c.destY, -kMaxOffset, kMaxOffset));
  // Destination line k is destination + k x pitch; the rectangle's lines reach down to this one.
  const ModeShape shape = ModeShapeOf(c.flags);
  const int64_t rows = h == 0 ? 0 : std::max<int64_t>(0, y + (int64_t{h} - 1) * shape.lineStep + shape.repeated + 1);
  const size_t rowBytes = static_cast<size_t>(std::abs(pitch));
  const bool valid = uint64_t{sx} + w <= stride && uint64_t{sy} + h <= lumaRows;

  std::vector<uint8_t> first;
  for (uint32_t extra : {0u, uint32_t{QUOR_CONVERT_NO_VECTOR}}) {
    Destination d(rowBytes * static_cast<size_t>(rows));
    d.AllowRows(0, rows, rowBytes, rowBytes / 4 * 4);
    // Line 0 of a bottom-up destination is the last row in memory.
    uint8_t* line0 = d.Start() + (pitch < 0 && rows > 0 ? (rows - 1) * rowBytes : 0);
    const uint32_t flags = c.flags | extra;
    const int done = c.entry == ConvertCase::kBlit32
                         ? YUV_blit_32bpp(line0, x, y, pitch, picture.data(), sx, sy, w, h, stride, lumaRows, flags)
                         : YUV_blit_32abpp(line0, x, y, pitch, picture.data(), sx, sy, w, h, stride,
                                           lumaRows, flags, withAlpha ? alpha.data() : nullptr);
    if (!valid) Check(done == 0, "a rectangle outside the picture was accepted");
    d.CheckWrites(done != 0);
    if (first.empty()) first = d.Bytes();
    else Check(first == d.Bytes(), "vector and plain routines differ");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  YUV_init(-1);
  std::fprintf(stderr, "conversion rows: %s (best %s)\n", quor::convert::IsaName(quor::convert::ActiveIsa()),
               quor::convert::IsaName(quor::convert::BestIsa()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConvertCase c = quor::test::ReadConvertCase({data, size});
  c.entry %= 3;
  if (c.entry == ConvertCase::kFrame) ConvertFrame(c);
  else Blit(c);
  return 0;
}
