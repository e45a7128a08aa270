// Reading a stream: the header line and its fields, the frame count, and frame after frame.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "y4m.h"

namespace quor::y4m {
namespace {

constexpr std::string_view kMagic = "YUV4MPEG2";
constexpr std::string_view kFrame = "FRAME";
// Header lines longer than this (comments included) are refused.
constexpr size_t kLongestLine = 4096;

// Takes the whole text as an unsigned decimal, and zero is allowed here. A sign, trailing text or
// overflow gives nothing.
std::optional<uint32_t> Number(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Ratio {
  uint32_t numerator, denominator;
};
// "25:1" gives 25/1. Without a colon, as in "25", the field is refused, while a zero denominator
// passes.
std::optional<Ratio> RatioField(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto n = Number(text.substr(0, colon)), d = Number(text.substr(colon + 1));
  if (!n || !d) return std::nullopt;
  return Ratio{*n, *d};
}

// "420" stands for 420jpeg. Names are matched through LayoutName, so parsing and writing agree;
// "420p10" matches nothing.
std::optional<Layout> LayoutField(std::string_view text) {
  if (text == "420") return Layout::k420Jpeg;
  for (Layout l : {Layout::k420Jpeg, Layout::k420Mpeg2, Layout::k420PalDv, Layout::k411, Layout::k422, Layout::k444,
                   Layout::k444Alpha, Layout::kMono})
    if (text == LayoutName(l)) return l;
  return std::nullopt;
}

// A printable copy of a field for messages, cut to a sensible length.
std::string Shown(std::string_view text) {
  std::string out;
  // Bytes outside printable ASCII become '?', and text longer than 40 is cut with "..." appended.
  for (char c : text.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  return text.size() > 40 ? out + "..." : out;
}

}  // namespace

// Returns false so that callers can write `return Fail(...)`.
bool Reader::Fail(std::string text) {
  error_ = std::move(text);
  return false;
}

bool Reader::ReadHeader() {
  std::array<uint8_t, kMagic.size()> magic{};
  if (source_.Read(magic) != magic.size() || std::memcmp(magic.data(), kMagic.data(), kMagic.size()) != 0)
    return Fail("not a YUV4MPEG2 stream (it does not start with \"YUV4MPEG2\")");
  std::string line;
  // The rest of the line is read a byte at a time up to the newline, so the source is left at the
  // first frame header. The length check comes before the append, so 4096 bytes after the magic is
  // the most accepted.
  for (;;) {
    uint8_t c = 0;
    if (source_.Read({&c, 1}) != 1) return Fail("the stream header is cut short");
    if (c == '\n') break;
    if (line.size() == kLongestLine) return Fail("the stream header is longer than 4096 bytes");
    line += char(c);
  }
  // After the magic the line must be empty or start with a blank, so "YUV4MPEG2X" is refused.
  if (!line.empty() && line[0] != ' ') return Fail("not a YUV4MPEG2 stream (\"YUV4MPEG2\" is followed by other text)");
  bool hasWidth = false, hasHeight = false;
  // Resetting gives each call the defaults: 420jpeg and rate 0:0.
  info_ = {};
  std::string_view rest = line;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string_view field = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    // Consecutive blanks make empty fields, which are skipped. A repeated letter overrides the
    // earlier field.
    if (field.empty()) continue;
    const std::string_view value = field.substr(1);
    switch (field[0]) {
      case 'W':
      case 'H': {
        const auto n = Number(value);
        if (!n) return Fail("bad field \"" + Shown(field) + "\" in the stream header");
        (field[0] == 'W' ? info_.width : info_.height) = *n;
        (field[0] == 'W' ? hasWidth : hasHeight) = true;
        break;
      }
      case 'F': {
        const auto r = RatioField(value);
        if (!r) return Fail("bad frame rate \"" + Shown(field) + "\" in the stream header");
        info_.rateNumerator = r->numerator;
        info_.rateDenominator = r->denominator;
        break;
      }
      case 'C': {
        const auto l = LayoutField(value);
        if (!l)
          return Fail("unsupported chroma layout \"" + Shown(field) +
                      "\" (supported: 420jpeg, 420mpeg2, 420paldv, 411, 422, 444, 444alpha, mono; 8-bit samples)");
        info_.layout = *l;
        break;
      }
      default: break;  // interlacing, pixel aspect, comments and unknown fields change nothing here
    }
  }
  if (!hasWidth || !hasHeight) return Fail("the stream header gives no picture size (W and H)");
  if (info_.width == 0 || info_.height == 0) return Fail("the picture size is zero");
  if (info_.width > kLargestSide || info_.height > kLargestSide)
    return Fail("the picture is too large (" + std::to_string(info_.width) + " x " + std::to_string(info_.height) +
                "; at most 16384 on a side)");
  // Every frame of the stream takes this many bytes after its header.
  frameBytes_ = FrameBytes(info_);
  return true;
}

bool Reader::ReadFrameHeader(uint32_t number, bool* plain) {
  const std::string frame = "frame " + std::to_string(number);
  std::array<uint8_t, kFrame.size() + 1> head{};
  const size_t got = source_.Read(head);
  // Only the bytes that arrived are compared, so a short read of wrong bytes reports "does not
  // start" before "cut short". The sixth byte then decides: '\n' means plain, a blank means fields
  // that are skipped up to the newline.
  if (std::memcmp(head.data(), kFrame.data(), std::min(got, kFrame.size())) != 0)
    return Fail(frame + " does not start with \"FRAME\"");
  if (got < head.size()) return Fail(frame + " is cut short in its header");
  *plain = head.back() == '\n';
  if (*plain) return true;
  if (head.back() != ' ') return Fail(frame + " does not start with \"FRAME\"");
  for (size_t length = 0;; ++length) {
    uint8_t c = 0;
    if (source_.Read({&c, 1}) != 1) return Fail(frame + " is cut short in its header");
    if (c == '\n') return true;
    if (length == kLongestLine) return Fail(frame + " has a header longer than 4096 bytes");
  }
}

// Moves the source's position; CountFrames restores it afterwards.
bool Reader::LastHeaderIsPlain(uint64_t at) {
  std::array<uint8_t, kFrame.size() + 1> head{};
  return source_.Seek(at) && source_.Read(head) == head.size() &&
         std::memcmp(head.data(), "FRAME\n", head.size()) == 0;
}

std::optional<uint32_t> Reader::CountFrames() {
  error_.clear();
  const uint64_t start = source_.Position(), size = source_.Size();
  // With 460800-byte frames a plain frame takes 460806 bytes, so 4608060 bytes after the header
  // count as 10 frames.
  const uint64_t plainFrame = kFrame.size() + 1 + frameBytes_;
  uint64_t count = 0;
  bool plain = false;
  if (start >= size) {
    count = 0;
  } else if (ReadFrameHeader(1, &plain) && plain && (size - start) % plainFrame == 0 &&
             LastHeaderIsPlain(size - plainFrame)) {
    count = (size - start) / plainFrame;
  } else {
    // Walks from header to header; every frame must be whole.
    error_.clear();  // the first header is read again
    for (uint64_t at = start; at < size; ++count) {
      // The number only names the frame in messages and stops at UINT32_MAX.
      const auto number = uint32_t(std::min<uint64_t>(count + 1, UINT32_MAX));
      if (!source_.Seek(at)) Fail("the stream cannot be read");
      else if (ReadFrameHeader(number, &plain) && size - source_.Position() < frameBytes_)
        Fail("frame " + std::to_string(number) + " is cut short (" + std::to_string(size - source_.Position()) +
             " of " + std::to_string(frameBytes_) + " bytes)");
      if (!error_.empty()) break;
      // Steps past this frame's header, whatever its length, and its planes.
      at = source_.Position() + frameBytes_;
    }
  }
  // The first error is kept; a failed restore is reported only when nothing failed before.
  if (!source_.Seek(start) && error_.empty()) Fail("the stream cannot be read");
  if (count > UINT32_MAX && error_.empty()) Fail("the stream has more than 4294967295 frames");
  if (!error_.empty()) return std::nullopt;
  return uint32_t(count);
}

bool Reader::ReadFrame(std::vector<uint8_t>& frame) {
  // Cleared so that the end of the stream returns false with Error() empty.
  error_.clear();
  if (source_.Position() >= source_.Size()) return false;
  const uint32_t number = framesRead_ + 1;
  bool plain = false;
  if (!ReadFrameHeader(number, &plain)) return false;
  const uint64_t left = source_.Size() - source_.Position();
  // Checked before the frame's memory is taken, so that a damaged size costs nothing.
  if (left < frameBytes_)
    return Fail("frame " + std::to_string(number) + " is cut short (" + std::to_string(left) + " of " +
                std::to_string(frameBytes_) + " bytes)");
  frame.resize(frameBytes_);
  const size_t got = source_.Read(frame);
  if (got != frameBytes_)
    return Fail("frame " + std::to_string(number) + " is cut short (" + std::to_string(got) + " of " +
                std::to_string(frameBytes_) + " bytes)");
  // Counted only for a whole frame, so a frame that fails keeps its number in the message.
  ++framesRead_;
  return true;
}

}  // namespace quor::y4m
