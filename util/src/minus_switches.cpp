// Cancelling switches: a later /-X removes the earlier /X settings and itself.
#include "jov_strings.h"
#include "switch_scan.h"
#include "text_chars.h"

namespace {

using jov::util::kNoSwitch;
using jov::util::ToUpperAscii;

// Removes every switch with `letter` (its value too) that starts before `limit`; returns how
// many characters went.
std::size_t RemoveEarlier(char* cmdline, char letter, std::size_t limit) {
  std::size_t removed = 0;
  jov::util::ForEachSwitch(cmdline, [&](std::size_t at) {
    if (at >= limit - removed) return kNoSwitch;
    const std::size_t end = jov::util::SwitchValueEnd(cmdline, at);
    if (ToUpperAscii(cmdline[at + 1]) != letter) return end;
    jov::util::EraseChars(cmdline, at, end - at);
    removed += end - at;
    return at;
  });
  return removed;
}

}  // namespace

extern "C" {

void RemoveMinusSwitches(char* cmdline) {
  if (!cmdline) return;
  jov::util::ForEachSwitch(cmdline, [&](std::size_t at) {
    if (cmdline[at + 1] != '-') return jov::util::SwitchValueEnd(cmdline, at);
    const char letter = cmdline[at + 2];
    if (letter == '\0') {
      cmdline[at] = '\0';
      return kNoSwitch;
    }
    at -= RemoveEarlier(cmdline, ToUpperAscii(letter), at);
    jov::util::EraseChars(cmdline, at, 3);
    return at;
  });
}

}  // extern "C"
