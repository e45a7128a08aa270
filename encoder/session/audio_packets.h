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
void AppendAudioPacket(TrackState& state, QuorMakeSession* session, uint32_t n, const FrameRate& rate,
                       std::vector<uint8_t>& out);

}  // namespace quor::make
