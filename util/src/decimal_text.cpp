// Decimal numbers written and read: u32toa, atou32, CommaNum.
#include <string>

#include "decimal_reader.h"
#include "jov_strings.h"
#include "text_chars.h"

namespace jov::util {

uint32_t ReadSignedDecimal(const char* text, const char** end) {
  const char* p = text;
  // The standard reader's white space: space, tab, line feed, vertical tab, form feed, return.
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t value = 0;
  while (IsDigit(*p)) value = value * 10u + static_cast<uint32_t>(*p++ - '0');
  // `end` lands on the first character that is not a digit, after any sign, even when no digit
  // followed it.
  if (end) *end = p;
  // The result is unsigned; read as int32_t, a negative text comes back negative: "-5" gives 0 - 5
  // = 4294967291, which is -5 as a signed 32-bit number.
  return negative ? 0u - value : value;
}

}  // namespace jov::util

extern "C" {

char* u32toa(char* text, uint32_t value) {
  if (!text) return nullptr;
  // Values with the top bit set are written as negative int32_t numbers, so 4294967291 prints as
  // "-5"; the pointer returned is the new terminator.
  const bool negative = value >= 0x80000000u;
  uint32_t magnitude = negative ? 0u - value : value;
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude);
  char* out = text;
  if (negative) *out++ = '-';
  while (count) *out++ = digits[--count];
  *out = '\0';
  return out;
}

uint32_t atou32(const char* text) { return text ? jov::util::ReadSignedDecimal(text) : 0; }

void CommaNum(char* text, uint32_t value) {
  if (!text) return;
  const std::string digits = std::to_string(value);
  char* out = text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that leaves a multiple of three digits after it: for 1234567
    // (7 digits) at i = 1 and i = 4, giving "1,234,567".
    if (i && (digits.size() - i) % 3 == 0) *out++ = ',';
    *out++ = digits[i];
  }
  *out = '\0';
}

}  // extern "C"
