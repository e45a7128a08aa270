// A session's audio track: what the file's tables say of it, how much sound it still takes, and
// its running compression ratio.
#pragma once

#include <cstdint>

#include "quormake.h"

namespace quor::make {

struct TrackState {
  uint32_t id = 0;
  uint32_t rate = 0;
  uint32_t bits = 16;              // 8 or 16
  uint32_t channels = 1;           // 1 or 2
  uint32_t rawBytesSeen = 45;      // delivered by the callback (half of them for 8-bit tracks)
  uint32_t codedBytesMade = 10;    // compressed bytes produced
  uint32_t rateWord = 0;           // the file's second track table
  uint32_t largestPacket = 0;      // the file's first track table: most decoded bytes of a packet
  uint32_t leadBytes = 0;          // 3/4 of a second
  uint32_t bytesPerSecond = 0;     // rate x channels x 2
  uint32_t bytesLeft = 0;          // audio bytes the track may still take
  uint32_t bytesDone = 0;          // audio bytes already put into packets
  uint32_t level = 0;
  void* coder = nullptr;
  uint32_t silenceBytes = 0;       // silence before the caller's sound (mixing)
  void* userData = nullptr;
  void* savedUserData = nullptr;
  QuorMakeAudioProc audioProc = nullptr;
  QuorMakeAudioProc savedAudioProc = nullptr;
};

}  // namespace quor::make
