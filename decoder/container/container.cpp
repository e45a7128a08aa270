/*
 * Parses the movie header and checks, stage by stage, that the tables, frame index and first
 * packet fit both the header and the bytes actually present. From the index it then derives the
 * whole-number frame rate and the busiest second of data. Each check returns null or an error
 * text, so a caller stops at the first text it gets; ParseHeader must succeed before its Header
 * feeds the other checks.
 */
#include "container.h"

#include <algorithm>

#include "quor_bytes.h"

namespace quor {

const char* ParseHeader(std::span<const uint8_t> bytes, Header& h) {
  using At = HeaderOffset;
  const uint8_t* p = bytes.data();
  const uint8_t* magic = p + At::kMagic;
  // The magic is checked before the length, so short input that doesn't start with QOR is reported
  // as not a Quor file.
  if (bytes.size() < At::kMagic + 4 || magic[0] != 'Q' || magic[1] != 'O' || magic[2] != 'R' ||
      magic[3] < 'f' || magic[3] > 'i')
    return kErrorNotQuor;
  if (bytes.size() < kHeaderSize) return kErrorShortHeader;
  h.version = static_cast<char>(magic[3]);
  h.fileSizeLess8 = LoadLe32(p + At::kFileSizeLess8);
  h.frameCount = LoadLe32(p + At::kFrameCount);
  h.largestFrameSize = LoadLe32(p + At::kLargestFrameSize);
  h.indexFrameCount = LoadLe32(p + At::kIndexFrameCount);
  h.width = LoadLe32(p + At::kWidth);
  h.height = LoadLe32(p + At::kHeight);
  h.rateNumerator = LoadLe32(p + At::kRateNumerator);
  h.rateDenominator = LoadLe32(p + At::kRateDenominator);
  h.videoFlags = LoadLe32(p + At::kVideoFlags);
  h.trackCount = LoadLe32(p + At::kTrackCount);
  if (h.frameCount == 0) return kErrorNoFrames;
  if (h.frameCount > h.indexFrameCount) return kErrorFrameCount;
  if (h.width == 0 || h.height == 0 || h.width > kMaxCodedSize || h.height > kMaxCodedSize)
    return kErrorPictureSize;
  // Both parts take part in divisions of the schedule; the whole rate sizes the histories.
  if (h.rateNumerator == 0 || h.rateDenominator == 0 ||
      WholeRate(h.rateNumerator, h.rateDenominator) > kMaxWholeRate)
    return kErrorFrameRate;
  return nullptr;
}

const char* CheckLayout(const Header& h, uint64_t available) {
  const uint64_t end = std::min<uint64_t>(h.DataEnd(), available);
  // The first packet starts after an index of indexFrameCount + 1 words: one track and 2000 index
  // frames put it at 44 + 12 + 8004 = 8060.
  if (h.FirstPacketOffset() > end) return kErrorTables;
  return nullptr;
}

const char* CheckIndex(const Header& h, std::span<const uint32_t> index, uint64_t available,
                       uint32_t& largestPacket) {
  if (index.size() < size_t(h.frameCount) + 1) return kErrorIndex;
  // Starting from the first packet's offset means no index word may point into the header, tables
  // or index.
  uint64_t previous = h.FirstPacketOffset();
  uint32_t largest = 0;
  for (uint32_t i = 0; i <= h.frameCount; ++i) {
    const uint64_t offset = PacketOffset(index[i]);
    // Offsets may repeat, which gives a zero-byte packet, but they never go back or past the
    // declared data end.
    if (offset < previous || offset > h.DataEnd()) return kErrorIndex;
    if (i > 0) {
      const uint64_t size = offset - previous;
      if (size > h.largestFrameSize) return kErrorIndex;
      largest = std::max(largest, static_cast<uint32_t>(size));
    }
    previous = offset;
  }
  // Only the first frame's packet has to lie within the bytes present.
  if (PacketOffset(index[1]) > available) return kErrorNoFrameData;
  largestPacket = largest;
  return nullptr;
}

uint32_t WholeRate(uint32_t numerator, uint32_t denominator) {
  if (denominator == 0) return 1;
  // Rounds to nearest in 64 bits: 30000 / 1001 gives (30000 + 500) / 1001 = 30, and a result of 0,
  // as for 1 / 3, becomes 1.
  const uint32_t r = static_cast<uint32_t>((uint64_t(numerator) + denominator / 2) / denominator);
  return r ? r : 1;
}

PeakData FindPeakData(std::span<const uint32_t> index, uint32_t frameCount, uint32_t r) {
  PeakData peak;
  // The mean bytes per r frames, taken from the whole span of packets.
  const uint32_t average = static_cast<uint32_t>(
      uint64_t(uint32_t(index[frameCount] - index[0])) * r / frameCount);
  if (frameCount <= r) {  // frame count - r < 1
    peak.bytesPerSecond = average;
    return peak;
  }
  // Each window of r consecutive frames is one second; with 2000 frames and r = 30 the windows
  // start at frames 0 through 1969. The strict comparison keeps the earliest of equally busy
  // windows.
  for (uint32_t i = 0; i < frameCount - r; ++i) {
    const uint32_t bytes = index[i + r] - index[i];
    if (bytes > peak.bytesPerSecond) {
      peak.bytesPerSecond = bytes;
      peak.startFrame = i;
    }
  }
  // Falls back to the mean when every window is empty.
  if (peak.bytesPerSecond == 0) peak.bytesPerSecond = average;
  return peak;
}

bool AllKeyFrames(std::span<const uint32_t> index, uint32_t frameCount) {
  // Checks only the words of the played frames, not the final end word.
  for (uint32_t i = 0; i < frameCount; ++i)
    if (!IsKeyFrame(index[i])) return false;
  return true;
}

}  // namespace quor
