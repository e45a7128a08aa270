// The headless display: the memory screen, its modes, messages and events.
#include <cstdio>

#include "jov_headless.h"
#include "pixel_codec.h"

namespace {

// Picks the pixel layout for a mode whose depth differs from the configured screen's; 8 bits gets
// no colour masks, and any depth other than 8, 16 or 24 falls back to kJovXrgb8888.
JovPixelFormat FormatOfDepth(uint32_t bits) {
  switch (bits) {
    case 8: return {0, 8, 0, 0, 0, 0};
    case 16: return kJovRgb565;
    case 24: return {0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
    default: return kJovXrgb8888;
  }
}

}  // namespace

JovHeadlessDisplay::JovHeadlessDisplay(JovHeadlessConfig config) : config_(std::move(config)) { RestoreMode(); }

JovHeadlessDisplay::~JovHeadlessDisplay() = default;

// Pixels are stored row-major, one word each, `current_.width` apart; points off the screen read
// as 0, the same value a freshly cleared screen holds.
uint32_t JovHeadlessDisplay::RgbAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= current_.width || y >= current_.height) return 0;
  return pixels_[size_t(y) * size_t(current_.width) + size_t(x)];
}

void JovHeadlessDisplay::Store(int32_t x, int32_t y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= current_.width || y >= current_.height) return;
  // Only the low 24 bits are kept, so RgbAt never returns a set top byte.
  pixels_[size_t(y) * size_t(current_.width) + size_t(x)] = rgb & 0xFFFFFF;
}

void JovHeadlessDisplay::NoteShown(JovRect area) {
  // Areas are clipped to the current screen, and ones left empty are not recorded.
  area = jov::Intersect(area, {0, 0, current_.width, current_.height});
  if (area.width > 0 && area.height > 0) shown_.push_back(area);
}

std::vector<JovDisplayMode> JovHeadlessDisplay::Modes() const {
  // The configured screen comes first, so a request matching it and a listed mode takes the
  // screen's own format.
  std::vector<JovDisplayMode> all{{config_.screen.width, config_.screen.height, config_.screen.format.bitsPerPixel}};
  all.insert(all.end(), config_.modes.begin(), config_.modes.end());
  return all;
}

bool JovHeadlessDisplay::SetMode(const JovDisplayMode& mode) {
  for (const JovDisplayMode& m : Modes()) {
    if (m.width != mode.width || m.height != mode.height) continue;
    // A requested depth of 0 accepts the first listed mode of that size, whatever its depth.
    if (mode.bitsPerPixel != 0 && m.bitsPerPixel != mode.bitsPerPixel) continue;
    current_ = {m.width, m.height,
                m.bitsPerPixel == config_.screen.format.bitsPerPixel ? config_.screen.format : FormatOfDepth(m.bitsPerPixel)};
    // A successful mode change always clears the whole screen to 0.
    pixels_.assign(size_t(m.width) * size_t(m.height), 0);
    return true;
  }
  return false;
}

void JovHeadlessDisplay::RestoreMode() {
  current_ = config_.screen;
  pixels_.assign(size_t(current_.width) * size_t(current_.height), 0);
}

void JovHeadlessDisplay::MessageBox(const std::string& caption, const std::string& text, JovMessageKind) {
  messages_.emplace_back(caption, text);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool JovHeadlessDisplay::AskYesNo(const std::string& caption, const std::string& text) {
  MessageBox(caption, text, JovMessageKind::kInformation);
  return config_.answerYes;
}

bool JovHeadlessDisplay::NextEvent(JovEvent& event) {
  if (events_.empty()) return false;
  // Events come out first in, first out.
  event = events_.front();
  events_.erase(events_.begin());
  return true;
}
