/*
 * Draws quorenc's progress line and builds its closing summary from a frame count, a frame rate
 * and the steady-clock time since construction. Update redraws the line over itself with a
 * carriage return. Finish ends the line with a newline before the summary, and the destructor does
 * the same if Finish was never reached.
 */
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

std::string Clock(double seconds) {
  // Rounds to the nearest second: 59.6 becomes "1:00" and 3725 becomes "1:02:05".
  const auto s = uint64_t(seconds + 0.5);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", (unsigned long long)(s / 3600),
                               (unsigned long long)(s / 60 % 60), (unsigned long long)(s % 60));
  else std::snprintf(text, sizeof text, "%llu:%02llu", (unsigned long long)(s / 60), (unsigned long long)(s % 60));
  return text;
}

// Groups of three digits: 1,234,567.
std::string Grouped(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose remaining count is a multiple of three; in "1234567"
    // that is before the 2 and the 5.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

Progress::Progress(uint32_t frames, double rate, bool shown)
    : frames_(frames), rate_(rate), shown_(shown && ::isatty(STDERR_FILENO)) {}

Progress::~Progress() { EndLine(); }

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
}

void Progress::EndLine() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}

void Progress::Update(uint32_t written, uint64_t bytes) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // last_ starts at began_, so nothing is drawn in the first quarter second.
  if (now - last_ < std::chrono::milliseconds(250)) return;
  last_ = now;
  const double seconds = Seconds();
  const double speed = seconds > 0 ? written / seconds : 0;
  // Bytes per frame times frames per second: 62,500 bytes over 10 frames at 25 frames/s gives 1250
  // kbit/s.
  const double kilobits = written ? bytes * 8.0 * rate_ / written / 1000 : 0;
  // The trailing spaces cover what is left of a longer earlier line.
  std::fprintf(stderr, "\rframe %u/%u, %.1f frames/s, %.0f kbit/s, %s left   ", std::min(written + 1, frames_), frames_,
               speed, kilobits, speed > 0 ? Clock((frames_ - written) / speed).c_str() : "?");
  std::fflush(stderr);
  drawn_ = true;
}

std::string Progress::Finish(const std::string& output, uint32_t frames, uint64_t bytes) {
  EndLine();
  const double seconds = Seconds();
  char text[512];
  std::snprintf(text, sizeof text, "%s: %u frames, %s bytes, %.0f kbit/s average, %.1f s, %.1f frames/s",
                output.c_str(), frames, Grouped(bytes).c_str(), frames ? bytes * 8.0 * rate_ / frames / 1000 : 0.0,
                seconds, seconds > 0 ? frames / seconds : 0.0);
  return text;
}
