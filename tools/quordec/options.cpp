/*
 * Turns quordec's arguments into Options, read left to right. Each option takes the next argument
 * as its value, the first bare argument (or a lone "-") becomes the movie, and a second bare
 * argument brings up the usage text. Numbers go through ReadNumber. Wrong input ends the program
 * through Fail or Usage, so a caller only ever gets Options with a movie and at least one output.
 */
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "output_file.h"

namespace {

// Exit status 2 keeps usage errors apart from Fail's status 1.
[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: quordec MOVIE.qor [-o OUT.y4m] [--alpha ALPHA.y4m] [--png PATTERN]\n"
               "               [--wav ID OUT.wav]... [--frames N] [--start N]\n");
  std::exit(2);
}

// A whole decimal number up to 2^32 - 1 (from 1 when `positive`), or nothing.
bool ReadNumber(const char* text, bool positive, uint32_t& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(text, &end, 10);
  // strtoul alone would turn "-1" into a huge value and "" into 0, so both are checked for here;
  // *end must be the terminator, so "12x" stops at 'x' and is refused.
  if (errno || !end || *end || text[0] == '-' || text[0] == 0 || v > 0xFFFFFFFFul) return false;
  if (positive && v == 0) return false;
  value = uint32_t(v);
  return true;
}

uint32_t Count(const char* text, const char* option) {
  uint32_t v = 0;
  if (!ReadNumber(text, true, v)) Fail(std::string(option) + " needs a whole number from 1, not \"" + text + "\"");
  return v;
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // value() advances i, so the loop does not read an option's value again as an argument.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "-o") {
      o.y4m = value();
    } else if (arg == "--alpha") {
      o.alpha = value();
    } else if (arg == "--frames") {
      o.frames = Count(value(), "--frames");
    } else if (arg == "--png") {
      o.png = value();
    } else if (arg == "--wav") {
      const char* id = value();
      uint32_t v = 0;
      if (!ReadNumber(id, false, v)) Fail(std::string("--wav needs a track id, not \"") + id + "\"");
      // This second value() reads the file name after the id: "--wav 2 out.wav" gives (2,
      // "out.wav").
      o.wavs.emplace_back(v, value());
    } else if (arg == "--start") {
      o.start = Count(value(), "--start");
    } else if (arg == "-h" || arg == "--help") {
      Usage();
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      Fail("unknown option " + arg);
    } else if (o.movie.empty()) {
      o.movie = arg;
    } else {
      Usage();
    }
  }
  // With no movie, or no -o, --png or --wav, there is nothing to do.
  if (o.movie.empty() || (o.y4m.empty() && o.png.empty() && o.wavs.empty())) Usage();
  if (!o.alpha.empty() && o.y4m.empty()) Fail("--alpha goes with -o");
  return o;
}
