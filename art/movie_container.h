// The movie container: header, track tables, frame index and one packet per frame, each packet
// holding every track's audio section ahead of the frame's video data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quor::art {

struct SoundTrack {
  uint16_t rate = 22050;  // Hz
  bool stereo = false;
  bool sixteenBit = true;
  uint32_t id = 0;
};

struct MovieHeader {
  uint32_t width = 0, height = 0;
  uint32_t rateNumerator = 25, rateDenominator = 1;
  std::vector<SoundTrack> tracks;
};

// One track's audio in one frame: whole audio blocks and the bytes of samples they yield. A
// section without bytes is written as "nothing in this frame".
struct AudioSection {
  uint32_t decodedSize = 0;
  std::vector<uint8_t> bytes;
};

struct FramePacket {
  bool key = false;
  std::vector<AudioSection> audio;  // by track; tracks past its end have nothing in this frame
  std::vector<uint8_t> video;       // whole 32-bit words
};

// The file image of a finished movie (version i, no alpha, colour). Throws std::invalid_argument
// for audio or video data that is not whole 32-bit words (packets must start at even offsets,
// bit 0 of an index word being the key-frame flag) and std::length_error for a movie too large
// for 32-bit offsets.
std::vector<uint8_t> BuildMovie(const MovieHeader& header, std::span<const FramePacket> frames);

}  // namespace quor::art
