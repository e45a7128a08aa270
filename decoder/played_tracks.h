// The played tracks of a movie: chosen by id, each opened on the selected sound output with a
// decoded-audio ring and an audio decoder, and closed again with the movie.
#pragma once

#include <cstdint>
#include <span>

#include "movie.h"

namespace quor {

// Appends the first track of each requested id to the active list (ids not found are ignored,
// a track may be listed twice), then opens each; a track that cannot be opened or buffered is
// dropped and the movie plays without it. Returns false when a track was dropped for lack of
// memory.
bool OpenTracks(Movie& movie, std::span<const uint32_t> requested);
// Closes every active track and empties the active list.
void CloseTracks(Movie& movie);

}  // namespace quor
