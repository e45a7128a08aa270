/*
 * Reads quormix's arguments into MixOptions in one pass from left to right, ending the program on
 * the first mistake with status 2. --drop, --replace and --add append track changes in the order
 * given, each with the audio level in force at that point. --track-id changes the --add just
 * before it. Checks that need every argument (the two names, and whether there is anything to do)
 * run after the pass.
 */
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Usage(int status) {
  // Status 0, from --help, prints on standard output; status 2 prints on standard error.
  std::fprintf(status ? stderr : stdout,
               "usage: quormix IN.qor OUT.qor [--keep] [--drop ID] [--replace ID FILE.wav]\n"
               "               [--add FILE.wav [--track-id N]] [--audio-level L]\n"
               "               [--delay-frames N | --delay-ms N] [--rate NUM/DEN] [--quiet]\n"
               "\n"
               "Copies a movie with its sound tracks kept, dropped, replaced or added; the pictures\n"
               "are copied byte for byte. OUT.qor may be IN.qor.\n"
               "  --keep               keep every track as it is (with --rate alone)\n"
               "  --drop ID            leave out the track with this id\n"
               "  --replace ID F.wav   the track with this id gets the sound of F.wav\n"
               "  --add F.wav          a new track with the sound of F.wav (its rate and channels);\n"
               "    --track-id N       its id (default: the lowest id not in use)\n"
               "  --audio-level L      how coarsely the following new sound is coded (0 finest; 2)\n"
               "  --delay-frames N     new sound starts N frames after the movie\n"
               "  --delay-ms N         new sound starts N milliseconds after the movie\n"
               "  --rate NUM/DEN       a new frame rate (new sound is timed for it)\n");
  std::exit(status);
}

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "quormix: %s\n", text.c_str());
  std::exit(2);
}

uint32_t Number(const char* text, const char* option, uint32_t most = 0xFFFFFFFFu) {
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(text, &end, 10);
  // strtoul would turn "-1" into a huge value, so a leading minus is refused outright. An empty
  // string, trailing characters, ERANGE and values above most fail too.
  if (errno || !end || *end || text[0] == '-' || text[0] == 0 || v > most)
    Fail(std::string(option) + " needs a whole number, not \"" + text + "\"");
  return uint32_t(v);
}

}  // namespace

MixOptions ParseMixOptions(int argc, char** argv) {
  MixOptions o;
  // The level is a running setting: in "--add a.wav --audio-level 0 --add b.wav", a.wav is coded
  // at level 2 and b.wav at level 0. A level given after the last change has no effect.
  uint32_t level = 2;
  bool delayGiven = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--keep") {
      o.keep = true;
    } else if (arg == "--drop") {
      o.changes.push_back({TrackChange::kDrop, Number(value(), "--drop"), true, {}, level});
    } else if (arg == "--replace") {
      // The id is read before the file name, taking the next two arguments in turn.
      const uint32_t id = Number(value(), "--replace");
      o.changes.push_back({TrackChange::kReplace, id, true, value(), level});
    } else if (arg == "--add") {
      o.changes.push_back({TrackChange::kAdd, 0, false, value(), level});
    } else if (arg == "--track-id") {
      // Allowed only straight after an --add that has no id yet.
      if (o.changes.empty() || o.changes.back().kind != TrackChange::kAdd || o.changes.back().idGiven)
        Fail("--track-id goes after --add");
      o.changes.back().id = Number(value(), "--track-id");
      o.changes.back().idGiven = true;
    } else if (arg == "--audio-level") {
      level = Number(value(), "--audio-level", 100);
    } else if (arg == "--delay-frames" || arg == "--delay-ms") {
      if (delayGiven) Fail("one delay at most");
      delayGiven = true;
      // Capped at 0x7FFFFFFE so that N + 1 still fits in int32_t.
      const uint32_t n = Number(value(), arg.c_str(), 0x7FFFFFFE);
      // Frames are stored as N + 1, with 0 kept as 0, and milliseconds as -N: --delay-frames 3
      // gives 4, and --delay-ms 40 gives -40.
      o.delay = arg == "--delay-frames" ? (n == 0 ? 0 : int32_t(n) + 1) : -int32_t(n);
    } else if (arg == "--rate") {
      const std::string text = value();
      const size_t slash = text.find('/');
      o.rateNumerator = Number(text.substr(0, slash).c_str(), "--rate");
      // "30000/1001" gives 30000 over 1001; "25" has no slash, so the denominator is 1.
      o.rateDenominator = slash == std::string::npos ? 1 : Number(text.substr(slash + 1).c_str(), "--rate");
      if (!o.rateNumerator || !o.rateDenominator) Fail("--rate needs a frame rate such as 25 or 30000/1001");
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage(0);
    } else if (arg.size() > 1 && arg[0] == '-') {
      Fail("unknown option " + arg);
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) Usage(2);
  o.input = names[0];
  o.output = names[1];
  // A delay alone does not count as something to do.
  if (o.changes.empty() && !o.keep && !o.rateNumerator) Fail("nothing to do: give --drop, --replace, --add, --keep or --rate");
  return o;
}
