// Our own artwork as Quor movies, drawn from solid 8x8 blocks that the encoder's plane writer
// writes, and a file writer for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quor::art {

// 320 x 240 at 25 frames a second for 10 s, a key frame every 2 s: a square gliding over a
// colour gradient. With `withSound`, a 22050 Hz mono 16-bit track (id 0) plays a four-note tune
// of steady tones, each packet carrying the sound three quarters of a second ahead of its frame.
std::vector<uint8_t> DemoMovie(bool withSound = true);

// The player's end picture: a gold ring with a tail on deep blue, one key frame of 224 x 252 at
// 10 frames a second, no sound.
std::vector<uint8_t> EndPicture();

// Writes `bytes` to a new file beside `path` and renames it over `path`, so that `path` names
// either what it named before or a file with all of `bytes`, never a part of them. On failure
// the new file is removed, false is returned and `error` (when given) says why.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace quor::art
