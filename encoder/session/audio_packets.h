// A session's audio tracks: their states made from the host's descriptions, and one audio packet
// per track per frame, pulled through the track's callback and compressed by its coder.
#pragma once

#include <cstdint>
#include <vector>

#include "quormake.h"
#include "track_state.h"

namespace quor::make {

struct FrameRate;

// Fills `state` from `track` for a movie of `frames` frames at `rate`; false when the track
// cannot be coded (a rate of 0 or above 65535, or no memory for its coder).
bool SetUpTrack(TrackState& state, const QuorMakeTrack& track, uint32_t frames, const FrameRate& rate);
void ReleaseTrack(TrackState& state);

// Appends track `state`'s packet of frame n (the audio due up to frame n's start plus the
// 3/4-second lead) to `out`: a size word, and when not empty the decoded byte count and blocks.
// The track's sound is its silence lead first, then what its audio proc delivers when asked
// with `session` (a session, or the mixer's progress record) and the track's user data.
void AppendAudioPacket(TrackState& state, QuorMakeSession* session, uint32_t n, const FrameRate& rate,
                       std::vector<uint8_t>& out);

// The silence lead of a track added by the mixer for an audio delay: d >= 1 starts the sound at
// frame d, d <= -1 after -d milliseconds; whole 16-bit stereo sample pairs (a multiple of 4).
uint32_t SilenceLead(const TrackState& state, int32_t delay, const FrameRate& rate);

}  // namespace quor::make
