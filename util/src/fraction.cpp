// Exact decimal fractions: atofr and the reduction by the greatest common divisor.
#include <cstdint>
#include <numeric>

#include "jov_strings.h"
#include "text_chars.h"

namespace {

struct Ratio {
  uint32_t numerator = 0;
  uint32_t denominator = 1;
};

// A zero in either part skips the reduction: 0/10 stays 0/10.
void Reduce(Ratio& r) {
  if (r.numerator == 0 || r.denominator == 0) return;
  const uint32_t divisor = std::gcd(r.numerator, r.denominator);
  r.numerator /= divisor;
  r.denominator /= divisor;
}

// digits[.digits], read as one integer over 10 to the number of digits after the point; both
// wrap modulo 2^32.
Ratio ReadDecimal(const char*& p) {
  Ratio r;
  while (jov::util::IsDigit(*p)) r.numerator = r.numerator * 10u + static_cast<uint32_t>(*p++ - '0');
  // "2.50" reads as 250 over 100 and is reduced to 5/2.
  if (*p == '.') {
    ++p;
    while (jov::util::IsDigit(*p)) {
      r.numerator = r.numerator * 10u + static_cast<uint32_t>(*p++ - '0');
      r.denominator *= 10u;
    }
  }
  Reduce(r);
  return r;
}

}  // namespace

extern "C" {

void GCDNums(int32_t* numerator, int32_t* denominator) {
  if (!numerator || !denominator) return;
  // Both values are reduced as unsigned 32-bit numbers.
  Ratio r{static_cast<uint32_t>(*numerator), static_cast<uint32_t>(*denominator)};
  Reduce(r);
  *numerator = static_cast<int32_t>(r.numerator);
  *denominator = static_cast<int32_t>(r.denominator);
}

const char* atofr(const char* text, int32_t* numerator, int32_t* denominator) {
  Ratio value;
  const char* p = text;
  // A text that does not start with a digit, '.' or '-' yields 0/1, and the pointer returned is
  // the text itself.
  if (p && (jov::util::IsDigit(*p) || *p == '.' || *p == '-')) {
    const bool negative = *p == '-';
    if (negative) ++p;
    value = ReadDecimal(p);
    // A ';' followed by a digit divides by a second decimal: "1.5;2" is 3/2 times 1/2, that is
    // 3/4.
    if (p[0] == ';' && jov::util::IsDigit(p[1])) {
      ++p;
      const Ratio divisor = ReadDecimal(p);
      value = {value.numerator * divisor.denominator, value.denominator * divisor.numerator};
      Reduce(value);
    }
    if (negative) value.numerator = 0u - value.numerator;
    // A zero divisor ends up as denominator 1: "1;0" gives 1/0, which Reduce leaves as it is and
    // this turns into 1/1.
    if (value.denominator == 0) value.denominator = 1;
  }
  if (numerator) *numerator = static_cast<int32_t>(value.numerator);
  if (denominator) *denominator = static_cast<int32_t>(value.denominator);
  // Points just past the last character taken, for the caller to go on from there.
  return p;
}

}  // extern "C"
