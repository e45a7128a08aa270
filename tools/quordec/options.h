// quordec's command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Options {
  std::string movie;
  std::string y4m;    // -o: 4:2:0 pictures as YUV4MPEG2 ("-" for standard output)
  std::string alpha;  // --alpha: the alpha plane as a second, mono stream (with -o)
  std::string png;    // --png: a file name pattern with one frame number
  std::vector<std::pair<uint32_t, std::string>> wavs;  // --wav ID OUT.wav, repeatable
  uint32_t frames = 0;  // --frames: at most this many (0: all)
  uint32_t start = 1;   // --start: the first frame written, from 1
};

// Reads the arguments; ends the program with the usage text or a message when they are wrong.
Options ParseOptions(int argc, char** argv);
