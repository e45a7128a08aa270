/*
 * Builds a movie's file image in memory. Each frame is first turned into a packet so that the
 * largest packet, each track's largest decoded size and the file's end are known. Then the header
 * and the per-track tables are written. A zero-filled frame index is reserved, and each packet is
 * appended after it while its index word is filled in.
 */
#include "movie_container.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quor::art {
namespace {

constexpr uint8_t kVersion = 'i';
// A track's format word ORs these flags over its rate, which as a uint16_t stays in the low 16
// bits below them.
constexpr uint32_t kFormatPresent = 0x80000000u, kFormat16Bit = 0x40000000u, kFormatStereo = 0x20000000u;

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SetWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t FormatWord(const SoundTrack& t) {
  return kFormatPresent | (t.sixteenBit ? kFormat16Bit : 0) | (t.stereo ? kFormatStereo : 0) | t.rate;
}

// Tracks go in order. A track with no bytes is a single zero word; otherwise it is a length word
// of 4 plus the byte count (96 bytes give 100), then the decoded size, then the bytes.
std::vector<uint8_t> Packet(size_t trackCount, const FramePacket& frame) {
  std::vector<uint8_t> packet;
  for (size_t t = 0; t < trackCount; ++t) {
    if (t >= frame.audio.size() || frame.audio[t].bytes.empty()) {
      PutWord(packet, 0);
      continue;
    }
    const AudioSection& section = frame.audio[t];
    if (section.bytes.size() % 4 != 0) throw std::invalid_argument("audio data must be whole 32-bit words");
    PutWord(packet, static_cast<uint32_t>(4 + section.bytes.size()));
    PutWord(packet, section.decodedSize);
    packet.insert(packet.end(), section.bytes.begin(), section.bytes.end());
  }
  if (frame.video.size() % 4 != 0) throw std::invalid_argument("video data must be whole 32-bit words");
  packet.insert(packet.end(), frame.video.begin(), frame.video.end());
  return packet;
}

}  // namespace

std::vector<uint8_t> BuildMovie(const MovieHeader& header, std::span<const FramePacket> frames) {
  const size_t trackCount = header.tracks.size();
  // Fixed header is 44 bytes (the magic-and-version word plus ten words), then 12 bytes per track;
  // one track and 250 frames put the index at 56 and the data at 56 + 4 * 251 = 1060.
  const size_t indexAt = 44 + 12 * trackCount;
  const size_t dataAt = indexAt + 4 * (frames.size() + 1);
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint32_t> largestDecoded(trackCount, 0);
  size_t largestPacket = 0, end = dataAt;
  for (const FramePacket& frame : frames) {
    packets.push_back(Packet(trackCount, frame));
    largestPacket = std::max(largestPacket, packets.back().size());
    end += packets.back().size();
    for (size_t t = 0; t < trackCount && t < frame.audio.size(); ++t)
      if (!frame.audio[t].bytes.empty())
        largestDecoded[t] = std::max(largestDecoded[t], frame.audio[t].decodedSize);
  }
  // Checked before anything is written, since every offset and size below is cast to 32 bits.
  if (end > std::numeric_limits<uint32_t>::max()) throw std::length_error("movie too large for 32-bit offsets");

  std::vector<uint8_t> out{'Q', 'O', 'R', kVersion};
  out.reserve(end);
  // Counts the bytes after the magic-and-version word and this word.
  PutWord(out, static_cast<uint32_t>(end - 8));
  PutWord(out, static_cast<uint32_t>(frames.size()));  // frames written
  PutWord(out, static_cast<uint32_t>(largestPacket));
  PutWord(out, static_cast<uint32_t>(frames.size()));  // frames the index was made for
  PutWord(out, header.width);
  PutWord(out, header.height);
  PutWord(out, header.rateNumerator);
  PutWord(out, header.rateDenominator);
  PutWord(out, 0);  // video flags: colour, no alpha, no display mode of its own
  PutWord(out, static_cast<uint32_t>(trackCount));
  // The track tables are stored field by field: all largest decoded sizes, then all format words,
  // then all ids.
  for (uint32_t size : largestDecoded) PutWord(out, size);
  for (const SoundTrack& t : header.tracks) PutWord(out, FormatWord(t));
  for (const SoundTrack& t : header.tracks) PutWord(out, t.id);

  out.resize(dataAt, 0);
  for (size_t i = 0; i < frames.size(); ++i) {
    // dataAt and every packet are whole words, so offsets are multiples of 4 and bit 0 is free for
    // the key flag.
    SetWord(out, indexAt + 4 * i, static_cast<uint32_t>(out.size()) | (frames[i].key ? 1u : 0u));
    out.insert(out.end(), packets[i].begin(), packets[i].end());
  }
  // The extra closing word holds the end offset, so every packet's size is the difference of two
  // neighbouring index words.
  SetWord(out, indexAt + 4 * frames.size(), static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace quor::art
