/*
 * Turns quorenc's arguments into an Options value, ending the program on any mistake instead of
 * returning an error. Arguments are read in one pass from left to right. Each option that takes a
 * value uses up the next argument, and anything left that does not start with a dash, a lone "-"
 * included, is a file name. --track-id and --audio-level attach to the most recent --audio, so
 * their order matters. Checks that need every argument (the two names, --bitrate against --size,
 * unique track ids) run after the pass.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: quorenc INPUT OUTPUT.qor [--bitrate KBITS | --size BYTES] [--max-frame BYTES] [--keyint N]\n"
    "               [--window N] [--gray] [--mode M] [--threads N] [--frames N] [--rate N[:D]] [--quiet]\n"
    "               [--audio FILE.wav [--track-id N] [--audio-level L]]...\n"
    "\n"
    "INPUT is a YUV4MPEG2 file, '-' for a YUV4MPEG2 stream on standard input (a pipe is held in a\n"
    "temporary file until it ends, since the movie's frame count is written first), or a numbered\n"
    "PNG sequence such as frame%04d.png (numbered from 0 or 1 on, up to the first number missing).\n"
    "4:2:0 streams go into the encoder as they are; 420mpeg2, 420paldv, 411, 422, 444 and 444alpha\n"
    "are resampled to 4:2:0, and mono makes a grayscale movie.\n"
    "\n"
    "  --bitrate KBITS   data rate in kbit/s (default 1500); each frame's target is its share\n"
    "  --size BYTES      aim the whole movie at this size instead (per frame: BYTES / frames)\n"
    "  --max-frame BYTES the most a frame's video may take (default 8 x its target)\n"
    "  --keyint N        a key frame at least every N frames (default: every 10 seconds; 0: the first only)\n"
    "  --window N        frames the encoder looks ahead, 2..64 (default 8)\n"
    "  --gray            a grayscale movie\n"
    "  --mode M          display mode 0..6 stored in the movie\n"
    "  --threads N       encoder threads, 1..32 (default: one per processor)\n"
    "  --frames N        at most N frames\n"
    "  --rate N[:D]      frames per second (default: the stream's; 25 for PNG sequences)\n"
    "  --quiet           no progress line and no summary\n"
    "  --audio FILE.wav  a sound track from a PCM WAV file (its rate and channels), repeatable\n"
    "    --track-id N    the track's id (default: the track's number, from 0)\n"
    "    --audio-level L how coarsely the track's sound is coded (0 finest; default 2)\n"
    "\n"
    "The movie is written as OUTPUT.qor.tmp and renamed over OUTPUT.qor when complete; a damaged\n"
    "input frame, an encoding failure or an interrupt throws it away.\n";

// Status 0, which only --help uses, prints the text on standard output; any other status prints it
// on standard error.
[[noreturn]] void Usage(int status) {
  std::fputs(kUsage, status == 0 ? stdout : stderr);
  std::exit(status);
}

[[noreturn]] void Wrong(const std::string& text) {
  std::fprintf(stderr, "quorenc: %s\n", text.c_str());
  std::exit(2);
}

// Accepts only whole decimal text inside [lowest, highest]. from_chars takes no sign for an
// unsigned type, so "-1" fails; "12x" fails because end stops short of the text's end; a value
// past uint64_t fails with an error code. For example, Number("--window", "65", 2, 64) exits with
// "--window takes a number from 2 to 64, not \"65\"".
uint64_t Number(std::string_view name, std::string_view text, uint64_t lowest, uint64_t highest) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    Wrong(std::string(name) + " takes a number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
          ", not \"" + std::string(text) + "\"");
  return value;
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string> names;
  bool rateGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The lambda advances i, so its value is never seen again as an option or a name; an option
    // given last with no value exits with a message.
    const auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) Wrong(std::string(arg) + " needs a value");
      return argv[++i];
    };
    // --help exits at once with status 0, even when later arguments would be wrong.
    if (arg == "--help" || arg == "-h") Usage(0);
    else if (arg == "--bitrate") {
      o.kilobits = uint32_t(Number(arg, value(), 1, 1000000));
      // Only an explicit --bitrate counts against --size; the default kilobits value does not.
      rateGiven = true;
    } else if (arg == "--size") o.size = Number(arg, value(), 1, UINT32_MAX);
    else if (arg == "--max-frame") o.maximumFrame = uint32_t(Number(arg, value(), 1, UINT32_MAX));
    else if (arg == "--keyint") o.keyInterval = uint32_t(Number(arg, value(), 0, UINT32_MAX));
    else if (arg == "--window") o.window = uint32_t(Number(arg, value(), 2, 64));
    else if (arg == "--gray") o.gray = true;
    else if (arg == "--mode") o.mode = uint32_t(Number(arg, value(), 0, 6));
    else if (arg == "--threads") o.threads = uint32_t(Number(arg, value(), 1, 32));
    else if (arg == "--frames") o.frames = uint32_t(Number(arg, value(), 1, UINT32_MAX));
    else if (arg == "--rate") {
      const std::string_view text = value();
      // Splits at the first colon: "30000:1001" gives 30000 over 1001, while "25" has no colon, so
      // substr takes the whole text and the denominator is 1. An empty side, as in ":5", fails in
      // Number.
      const size_t colon = text.find(':');
      o.rateNumerator = uint32_t(Number(arg, text.substr(0, colon), 1, UINT32_MAX));
      o.rateDenominator =
          colon == std::string_view::npos ? 1 : uint32_t(Number(arg, text.substr(colon + 1), 1, UINT32_MAX));
    } else if (arg == "--quiet") o.quiet = true;
    else if (arg == "--audio") o.audio.push_back({std::string(value()), uint32_t(o.audio.size()), false, 2});
    else if (arg == "--track-id" || arg == "--audio-level") {
      if (o.audio.empty()) Wrong(std::string(arg) + " goes after --audio");
      AudioTrackOption& track = o.audio.back();
      if (arg == "--track-id") {
        // A second --track-id for the same --audio is refused, while a repeated --audio-level
        // replaces the earlier one.
        if (track.idGiven) Wrong("--track-id given twice for " + track.wav);
        track.id = uint32_t(Number(arg, value(), 0, UINT32_MAX));
        track.idGiven = true;
      } else {
        track.level = uint32_t(Number(arg, value(), 0, 100));
      }
    }
    else if (arg.size() > 1 && arg[0] == '-') Wrong("unknown option " + std::string(arg) + " (see --help)");
    else names.emplace_back(arg);
  }
  // Exactly two names are needed, input then output; any other count prints the usage with status
  // 2.
  if (names.size() != 2) Usage(2);
  if (rateGiven && o.size) Wrong("--bitrate and --size cannot be given together");
  // Compares each pair once. A default id can clash with a given one: "--audio a.wav --audio b.wav
  // --track-id 0" gives both tracks id 0 and is refused here.
  for (size_t i = 0; i < o.audio.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (o.audio[i].id == o.audio[j].id) Wrong("two sound tracks with id " + std::to_string(o.audio[i].id));
  o.input = names[0];
  o.output = names[1];
  return o;
}
