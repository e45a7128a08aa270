// Reading and removing one switch: bare, with a number, with a fraction, with a text value.
#include <string>

#include "decimal_reader.h"
#include "jov_strings.h"
#include "switch_scan.h"
#include "text_chars.h"

namespace {

using jov::util::IsDigit;
using jov::util::kNoSwitch;

// The first switch with `letter` whose character after the letter passes `accepts`.
template <typename Accepts>
std::size_t FindSwitchWith(const char* cmdline, char letter, Accepts&& accepts) {
  std::size_t found = kNoSwitch;
  jov::util::ForEachSwitch(cmdline, [&](std::size_t at) {
    // Only the command line's character is upper-cased, so `letter` matches only when passed in
    // upper case.
    if (jov::util::ToUpperAscii(cmdline[at + 1]) == letter && accepts(cmdline + at + 2)) {
      found = at;
      return kNoSwitch;
    }
    // A switch that does not match is stepped over with its value, so nothing inside a quoted
    // value is taken for a switch.
    return jov::util::SwitchValueEnd(cmdline, at);
  });
  return found;
}

bool StartsNumber(const char* value) {
  return IsDigit(value[0]) || (value[0] == '-' && IsDigit(value[1]));
}

}  // namespace

extern "C" {

int GetSwitch(char* cmdline, char letter) {
  if (!cmdline) return 0;
  // Bare: followed by '/' or by a code of 47 or less as a signed byte (blank, end, punctuation).
  const std::size_t at = FindSwitchWith(cmdline, letter, [](const char* value) {
    // Bytes from 0x80 up count too, being negative as signed bytes; "/v5" is not bare since '5' is
    // 53, while "/v-" is.
    return value[0] == '/' || static_cast<signed char>(value[0]) <= 47;
  });
  if (at == kNoSwitch) return 0;
  // Only the intro and letter go, so "/v/w" leaves "/w".
  jov::util::EraseChars(cmdline, at, 2);
  return 1;
}

int32_t GetSwitchNum(char* cmdline, char letter, int32_t defaultValue) {
  if (!cmdline) return defaultValue;
  // The value must start with a digit, or '-' and a digit, so "/n-x" does not count.
  const std::size_t at = FindSwitchWith(cmdline, letter, StartsNumber);
  if (at == kNoSwitch) return defaultValue;
  const char* end = nullptr;
  const uint32_t value = jov::util::ReadSignedDecimal(cmdline + at + 2, &end);
  // Removes the switch through its last digit; text after the digits stays, so "/n12x" leaves "x",
  // and "/n-12" returns -12.
  jov::util::EraseChars(cmdline, at, static_cast<std::size_t>(end - (cmdline + at)));
  return static_cast<int32_t>(value);
}

int GetSwitchFractional(char* cmdline, char letter, int32_t* numerator, int32_t* denominator,
                        int32_t defaultNumerator, int32_t defaultDenominator) {
  // "/r.5" is not found, since StartsNumber needs a digit first; "/r3;4" gives 3/4.
  const std::size_t at = cmdline ? FindSwitchWith(cmdline, letter, StartsNumber) : kNoSwitch;
  if (at == kNoSwitch) {
    if (numerator) *numerator = defaultNumerator;
    if (denominator) *denominator = defaultDenominator;
    return 0;
  }
  int32_t n = 0;
  int32_t d = 1;
  const char* end = atofr(cmdline + at + 2, &n, &d);
  jov::util::EraseChars(cmdline, at, static_cast<std::size_t>(end - (cmdline + at)));
  if (numerator) *numerator = n;
  if (denominator) *denominator = d;
  return 1;
}

int GetSwitchStr(char* cmdline, char letter, char* value, const char* defaultText) {
  const std::size_t at = cmdline ? FindSwitchWith(cmdline, letter, [](const char* v) {
    // Any non-blank first character counts as a value, so a text switch never matches bare.
    return v[0] != '\0' && !jov::util::IsBlank(v[0]);
  }) : kNoSwitch;
  if (at == kNoSwitch) {
    if (value) jov::util::CopyBounded(value, defaultText ? defaultText : "");
    return 0;
  }
  const std::size_t end = jov::util::SwitchValueEnd(cmdline, at);
  std::string text(cmdline + at + 2, end - at - 2);
  // Surrounding quotes are dropped: /o"a b" yields a b; an unclosed quote loses only the opening
  // one.
  if (!text.empty() && text.front() == '"') {
    text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
  }
  // The switch leaves the command line even when `value` is null.
  jov::util::EraseChars(cmdline, at, end - at);
  if (value) jov::util::CopyBounded(value, text);
  return 1;
}

char* FindSwitch(char* cmdline) {
  const std::size_t at = jov::util::NextSwitch(cmdline, 0);
  // Points at the intro of the first switch without removing it; null when there is none.
  return at == kNoSwitch ? nullptr : cmdline + at;
}

}  // extern "C"
