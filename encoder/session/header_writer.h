// The file's fixed parts: the header, the three track tables and the frame index, written when
// the session starts and rewritten at every checkpoint.
#pragma once

#include <cstdint>

namespace quor::make {

struct Session;

inline constexpr uint32_t kCheckpointBytes = 200000;
inline constexpr uint32_t kCheckpointMilliseconds = 60000;

// The header ("QORi", size, frames written, largest frame, frames announced, size, rate, flags,
// track count), the track tables and the index (all zero), at the file's start.
void WriteHeader(Session& session);

// Rewrites the words that change as frames are written (file size - 8, frames written, largest
// frame), the track tables and the index; the file position is kept.
void PatchHeader(Session& session);

}  // namespace quor::make
