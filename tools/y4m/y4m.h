// YUV4MPEG2 streams: the stream header's fields, the planes of a frame in each chroma layout, the
// reader of a stream from a seekable source, the conversion of any layout's chroma to 4:2:0
// sited between the luma samples, and the stream header line of a new stream.
//
// A stream is a header line "YUV4MPEG2" followed by fields separated by blanks (W width, H
// height, F rate as N:D, I interlacing, A pixel aspect, C chroma layout, X comments), then
// frames: each a header line "FRAME" (optionally with fields of its own) and the planes Y, Cb,
// Cr (and alpha for 444alpha), 8-bit samples, rows without padding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quor::y4m {

enum class Layout {
  k420Jpeg,   // 420jpeg (also "420" and no C field): chroma between the four luma samples
  k420Mpeg2,  // 420mpeg2: chroma beside the left luma sample, vertically between
  k420PalDv,  // 420paldv: beside the left sample; Cr on the upper row, Cb on the lower one
  k411,       // 411: a chroma sample per four luma columns, beside the leftmost
  k422,       // 422: a chroma sample per two luma columns, beside the left one
  k444,       // 444: chroma at every luma sample
  k444Alpha,  // 444alpha: 444 with an alpha plane after Cr
  kMono,      // mono: luma only
};

// The layout's name as the C field writes it ("420jpeg", "mono", ...).
const char* LayoutName(Layout layout);

struct StreamInfo {
  uint32_t width = 0, height = 0;
  uint32_t rateNumerator = 0, rateDenominator = 0;  // 0:0 when the header has no F field
  Layout layout = Layout::k420Jpeg;
};

// Streams wider or taller than this are refused.
constexpr uint32_t kLargestSide = 16384;

struct PlaneSize {
  uint32_t width = 0, height = 0;
  size_t Bytes() const { return size_t{width} * height; }
};
// The planes of one frame in stream order: Y, then Cb and Cr, then alpha.
std::vector<PlaneSize> FramePlanes(const StreamInfo& info);
size_t FrameBytes(const StreamInfo& info);

// The "YUV4MPEG2 ..." line (with its newline) of a progressive stream with square pixels.
std::string HeaderLine(const StreamInfo& info);

// Bytes to read a stream from. Sources are seekable and know their size.
class Source {
 public:
  virtual ~Source() = default;
  // Up to `to.size()` bytes; fewer only at the end of the source or on a read error.
  virtual size_t Read(std::span<uint8_t> to) = 0;
  virtual bool Seek(uint64_t position) = 0;
  virtual uint64_t Position() const = 0;
  virtual uint64_t Size() const = 0;
};

// A stream in memory, held by the caller.
class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Read(std::span<uint8_t> to) override;
  bool Seek(uint64_t position) override;
  uint64_t Position() const override { return at_; }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t at_ = 0;
};

// A stream in a seekable file opened by the caller, read from its current position; the size is
// taken when the source is made.
class FileSource final : public Source {
 public:
  explicit FileSource(std::FILE* file);
  size_t Read(std::span<uint8_t> to) override;
  bool Seek(uint64_t position) override;
  uint64_t Position() const override { return at_; }
  uint64_t Size() const override { return size_; }
  bool Seekable() const { return seekable_; }

 private:
  std::FILE* file_;
  uint64_t at_ = 0, size_ = 0;
  bool seekable_ = false;
};

// Reads a stream: its header, then frame after frame. Every failure leaves a text in Error()
// ("frame 7 is cut short (1000 of 4608 bytes)"); frames count from 1 in the texts.
class Reader {
 public:
  explicit Reader(Source& source) : source_(source) {}

  // Reads and checks the stream header. Refuses a missing or bad header, a missing, zero or too
  // large size, and layouts other than the above (such as 420p10).
  bool ReadHeader();
  const StreamInfo& Info() const { return info_; }

  // Counts the frames that follow the position of the call (just after the header), leaving the
  // position as it was: from the source's size when the first and the last frame headers are
  // plain "FRAME" lines and the size is a whole number of such frames, otherwise by walking from
  // frame header to frame header. Nothing when a frame header is damaged or the last frame is cut
  // short. (A stream whose frame headers between the first and the last carry fields can hold
  // fewer frames than a count from its size; reading it then ends early or meets a damaged frame.)
  std::optional<uint32_t> CountFrames();

  // Reads the next frame's planes (in stream order) into `frame`. False at the end of the
  // stream, with Error() empty, or when the frame is damaged or cut short, with Error() set.
  bool ReadFrame(std::vector<uint8_t>& frame);

  const std::string& Error() const { return error_; }
  // Frames read so far.
  uint32_t FramesRead() const { return framesRead_; }

 private:
  // Reads a frame header; false with the error set. `plain` tells whether it had no fields.
  bool ReadFrameHeader(uint32_t number, bool* plain);
  // Whether a plain frame header lies at `at`.
  bool LastHeaderIsPlain(uint64_t at);
  bool Fail(std::string text);

  Source& source_;
  StreamInfo info_;
  size_t frameBytes_ = 0;
  uint32_t framesRead_ = 0;
  std::string error_;
};

// Turns the chroma of a frame of `info` (planes in stream order) into the two planes of a 4:2:0
// picture, each (width + 1) / 2 x (height + 1) / 2, sited between the four luma samples they
// belong to: subsampled layouts are resampled (a tent filter as wide as the coarser of the two
// sample spacings), mono becomes neutral grey (128). For 420jpeg the planes are copied as they are.
void ChromaTo420(const StreamInfo& info, std::span<const uint8_t> frame, std::vector<uint8_t>& cb,
                 std::vector<uint8_t>& cr);

}  // namespace quor::y4m
