// quorenc's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// --audio FILE.wav [--track-id N] [--audio-level L]: one sound track each, in order.
struct AudioTrackOption {
  std::string wav;
  uint32_t id = 0;
  bool idGiven = false;
  uint32_t level = 2;
};

struct Options {
  std::string input;   // a YUV4MPEG2 file, "-" for standard input, or a PNG name pattern
  std::string output;  // the movie
  uint32_t kilobits = 1500;                // --bitrate: kbit/s (the default)
  std::optional<uint64_t> size;            // --size: the whole movie's bytes, instead of a rate
  std::optional<uint32_t> maximumFrame;    // --max-frame: bytes; default 8 x the frame's target
  std::optional<uint32_t> keyInterval;     // --keyint: default 10 s of frames
  uint32_t window = 8;                     // --window: look-ahead frames, 2..64
  bool gray = false;                       // --gray
  uint32_t mode = 0;                       // --mode: display mode 0..6
  uint32_t threads = 0;                    // --threads: 1..32 (0: one per processor)
  std::optional<uint32_t> frames;          // --frames: at most this many
  uint32_t rateNumerator = 0, rateDenominator = 0;  // --rate (0: the input's, or 25 for PNG)
  bool quiet = false;                      // --quiet: no progress line, no summary
  std::vector<AudioTrackOption> audio;     // --audio
};

// Reads the arguments; ends the program with the usage text (status 0 for --help, 2 otherwise)
// or a message when they are wrong.
Options ParseOptions(int argc, char** argv);
