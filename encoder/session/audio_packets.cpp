/*
 * Builds each audio track's state and codes its per-frame packets. SetUpTrack derives the rate
 * word, byte rate, lead and total length, and creates the coder. AppendAudioPacket then feeds that
 * coder until the bytes due by the frame are done, and ReleaseTrack frees it. The coder's input
 * comes first from the silence lead, then from the audio proc, then from silence padding while the
 * track's length lasts. SilenceLead turns a delay into lead bytes.
 */
#include "audio_packets.h"

#include <algorithm>
#include <cstring>

#include "frame_budget.h"
#include "quor_audiocoder.h"

namespace quor::make {
namespace {

namespace coder = quor::audiocoder;

// Writes the word little-endian.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void SetWord(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

bool SetUpTrack(TrackState& s, const QuorMakeTrack& t, uint32_t frames, const FrameRate& rate) {
  if (t.rate == 0 || t.rate > 0xFFFF) return false;
  s = {};
  s.id = t.id;
  s.rate = t.rate;
  s.bits = t.bits == 16 ? 16 : 8;
  s.channels = t.channels == 2 ? 2 : 1;
  // The rate goes in the low bits and the top bit is always set. Two further bits mark 16-bit and
  // stereo.
  s.rateWord = t.rate + 0x80000000u + (s.bits == 16 ? 0x40000000u : 0) + (s.channels == 2 ? 0x20000000u : 0);
  // Counts two bytes per channel whatever the sample size; for example, 22050 Hz stereo is 88200
  // bytes per second, with a lead of 66150.
  s.bytesPerSecond = t.rate * s.channels * 2;
  s.leadBytes = s.bytesPerSecond * 3 / 4;
  // The movie's duration in audio bytes, rounded up to a multiple of 4.
  const uint64_t length = uint64_t(s.bytesPerSecond) * frames * rate.denominator / rate.numerator;
  // The cap keeps the length within 32 bits and still a multiple of 4.
  s.bytesLeft = uint32_t(std::min<uint64_t>((length + 3) & ~uint64_t(3), 0xFFFFFFFCu));
  s.level = t.level;
  s.userData = t.userData;
  s.audioProc = t.audioProc;
  s.coder = coder::Create(t.rate, s.channels);
  return s.coder != nullptr;
}

void ReleaseTrack(TrackState& s) {
  coder::Release(static_cast<coder::Coder*>(s.coder));
  s.coder = nullptr;
}

void AppendAudioPacket(TrackState& s, QuorMakeSession* session, uint32_t n, const FrameRate& rate,
                       std::vector<uint8_t>& out) {
  // For example, at 88200 bytes per second, frame 30 of a 30/1 movie is due 88200 + 66150 = 154350
  // bytes.
  const uint64_t due = uint64_t(s.bytesPerSecond) * n * rate.denominator / rate.numerator + s.leadBytes;
  const size_t start = out.size();
  // This is a placeholder size word, patched once the packet is complete.
  PutWord(out, 0);
  if (due <= s.bytesDone || s.bytesLeft == 0) return;  // an empty packet: the size word 0
  PutWord(out, 0);
  const uint32_t before = s.bytesDone;
  auto* c = static_cast<coder::Coder*>(s.coder);
  bool ended = false;
  do {
    const std::span<uint8_t> area = coder::InputArea(c);
    const uint32_t asked = uint32_t(area.size());
    uint32_t got = std::min(s.silenceBytes, asked);
    std::memset(area.data(), 0, got);
    s.silenceBytes -= got;
    // The proc's return is clamped to what was asked, so an overlong count cannot overrun the
    // input area.
    if (got < asked && s.audioProc)
      got += std::min(s.audioProc(session, s.userData, area.data() + got, asked - got), asked - got);
    // A source that ends early is filled with silence while the track's length lasts.
    if (got < asked && s.bytesLeft > got) {
      const uint32_t fill = std::min(asked, s.bytesLeft);
      std::memset(area.data() + got, 0, fill - got);
      got = fill;
    }
    ended = got < asked;
    // For 8-bit tracks only half the coder's input bytes are counted.
    s.rawBytesSeen += s.bits == 8 ? got / 2 : got;
    const coder::CompressedBlock block = coder::Compress(c, s.level, got);
    s.codedBytesMade += uint32_t(block.bytes.size());
    // Hours of sound would overflow the counts; their ratio is all that is used.
    if (s.rawBytesSeen > 0x7FFFFFFFu) {
      s.rawBytesSeen /= 2;
      s.codedBytesMade /= 2;
    }
    out.insert(out.end(), block.bytes.begin(), block.bytes.end());
    // Capped by bytesLeft, so bytesDone never passes the track's length.
    const uint32_t decoded = std::min(block.decodedBytes, s.bytesLeft);
    s.bytesDone += decoded;
    s.bytesLeft -= decoded;
  } while (s.bytesDone < due && s.bytesLeft > 0 && !ended);
  // Once the source has ended, the track is over and later packets are empty.
  if (ended) s.bytesLeft = 0;
  // The size word counts everything after itself: the decoded-count word plus the blocks.
  SetWord(out, start, uint32_t(out.size() - start - 4));
  const uint32_t decoded = s.bytesDone - before;
  SetWord(out, start + 4, decoded);
  s.largestPacket = std::max(s.largestPacket, decoded);
}

uint32_t SilenceLead(const TrackState& s, int32_t delay, const FrameRate& rate) {
  uint64_t bytes = 0;
  // Delay 1 gives no lead and delay d gives d-1 frames of silence; delay 0 also gives none.
  if (delay >= 1)
    bytes = uint64_t(s.bytesPerSecond) * uint32_t(delay - 1) * rate.denominator / rate.numerator;
  else if (delay <= -1)
    bytes = uint64_t(s.bytesPerSecond) * (uint64_t(-int64_t(delay))) / 1000;
  // Clearing the low two bits rounds down to whole 4-byte sample pairs.
  return uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu)) & ~3u;
}

}  // namespace quor::make
