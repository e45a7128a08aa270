// What an open movie holds: its header and tables, each frame's index entry, and the loaded
// frame's packet split into its tracks' sections and its video. Front ends (information and
// conversion tools) read movies through these queries and never through the library's records.
#ifndef QUOR_INFO_H
#define QUOR_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "quor.h"
#include "quor_audio.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorMovieInfo {
  uint32_t version;                 // the version letter, 'f' .. 'i'
  uint32_t codedWidth, codedHeight;
  uint32_t rateNumerator;           // the file's frame rate (QuorMovie holds the playing rate)
  uint32_t rateDenominator;
  uint32_t frameCount;              // frames played
  uint32_t indexFrameCount;         // frames the index was made for
  uint32_t largestFrameSize;        // as the header gives it
  uint32_t keyFrameCount;
  uint32_t allKeyFrames;            // 1 when every played frame is a key frame
  uint64_t frameDataSize;           // bytes of the played frames' packets
  uint32_t peakDataSize;            // bytes of the busiest second
  uint32_t peakFrame;               // its first frame (1-based)
  uint32_t trackCount;
} QuorMovieInfo;
int QuorGetMovieInfo(const QuorMovie* movie, QuorMovieInfo* info);

// Track format word: bits 0-15 the sample rate, and these bits.
#define QUOR_TRACK_STEREO 0x20000000u
#define QUOR_TRACK_16BIT 0x40000000u
#define QUOR_TRACK_AUDIO 0x80000000u  // clear: the track holds no audio and is never played
#define QUOR_TRACK_RATE(format) ((format) & 0xFFFFu)

typedef struct QuorTrackInfo {
  uint32_t id;
  uint32_t format;
  uint32_t largestDecoded;  // bytes one packet of the track decodes to at most
} QuorTrackInfo;
// Track `track` (0-based, in file order); 0 when there is no such track.
int QuorGetTrackInfo(const QuorMovie* movie, uint32_t track, QuorTrackInfo* info);

typedef struct QuorFrameInfo {
  uint32_t key;         // 1 for a key frame
  uint32_t offset;      // of the packet, from the start of the movie
  uint32_t packetSize;
} QuorFrameInfo;
// Frame `frame` (1-based); 0 when there is no such frame.
int QuorGetFrameInfo(const QuorMovie* movie, uint32_t frame, QuorFrameInfo* info);

typedef struct QuorPacketSection {
  uint32_t present;        // 0: the track has nothing in this frame
  uint32_t decodedSize;    // bytes of 16-bit samples the section decodes to
  const uint8_t* audio;    // the compressed blocks
  uint32_t audioSize;
} QuorPacketSection;
// Splits the loaded frame's packet (the frame QuorMovie.currentFrame names): stores the sections
// of the first `count` tracks and the video data. Returns 0, storing nothing, when the packet
// could not be read or its sections overrun it. The pointers stay valid until the movie steps.
int QuorGetPacket(const QuorMovie* movie, QuorPacketSection* sections, uint32_t count,
                  const uint8_t** video, uint32_t* videoSize);

// Receives decoded samples; returns 0 to stop.
typedef int (*QuorSamplesProc)(void* context, const uint8_t* bytes, uint32_t count);
// Decodes a section's blocks with `decoder` and hands their samples to `deliver`, cut to the
// section's decoded size. Returns the bytes of that size that were not delivered (a damaged
// section ends early).
uint32_t QuorDecodeSection(QuorAudioDecoder* decoder, const QuorPacketSection* section,
                           QuorSamplesProc deliver, void* context);

#ifdef __cplusplus
}
#endif

#endif
