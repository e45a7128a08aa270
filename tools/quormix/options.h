// quormix's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrackChange {
  enum Kind { kDrop, kReplace, kAdd } kind;
  uint32_t id = 0;
  bool idGiven = false;  // --add: --track-id followed it
  std::string wav;
  uint32_t level = 2;
};

struct MixOptions {
  std::string input, output;
  bool keep = false;  // copy the tracks as they are (for --rate alone)
  std::vector<TrackChange> changes;
  int32_t delay = 0;  // as QuorMix takes it: d >= 1 frame d, d <= -1 milliseconds
  uint32_t rateNumerator = 0, rateDenominator = 0;
  bool quiet = false;
};

// Reads the arguments; ends the program with the usage text or a message when they are wrong.
MixOptions ParseMixOptions(int argc, char** argv);
