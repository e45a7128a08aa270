// Windows and textures of the headless display: pixel buffers in memory, composited into the
// memory screen when shown.
#include <algorithm>
#include <cstring>

#include "jov_headless.h"
#include "pixel_codec.h"

namespace {

using jov::Intersect;

// Gives the headless display its windows and renderer textures as pixel buffers in vectors, which
// reach the memory screen only through the display's Store and NoteShown. LockPixels makes a
// window's buffer lazily in the current screen layout and rebuilds it whenever the client size or
// screen format differs, so ShowPixels and DrawPicture fail until the first lock. A texture holds
// a reference to its window and a zeroed block of its own layout; Present blacks out the client
// area, then scales the block into it. Full screen swaps the client rectangle for the mode's size
// and keeps the windowed one for LeaveFullScreen. Row pitches are rounded up to multiples of four
// bytes, e.g. width 5 at 3 bytes is 15, stored as 16.
int32_t AlignedPitch(int32_t width, uint32_t bytes) { return (width * int32_t(bytes) + 3) & ~3; }

// YV12 needs room for its two chroma planes after the luma rows, so its size comes from the shared
// layout; other layouts are plain rows, e.g. pitch 12 by 5 rows is 60 bytes.
size_t BlockBytes(const JovPixelFormat& format, int32_t pitch, int32_t height) {
  if (format.fourcc == kJovYV12) return JovYv12(pitch, height).size;
  return size_t(pitch) * size_t(height);
}

class HeadlessWindow;

class HeadlessTexture : public JovTexture {
 public:
  HeadlessTexture(HeadlessWindow& window, JovPixelFormat format, int32_t width, int32_t height)
      : window_(window) {
    block_.format = format;
    block_.width = width;
    block_.height = height;
    // Widths are rounded to even so chroma pairs stay whole: YV12 width 5 gets pitch 6 (chroma
    // rows of 3 bytes); RGB565 width 5 becomes 6 pixels, 12 bytes; 24-bit width 3 becomes 4
    // pixels, 12 bytes.
    block_.pitch = format.fourcc == kJovYV12 ? (width + 1) & ~1 : AlignedPitch((width + 1) & ~1, format.BytesPerPixel());
    bytes_.assign(BlockBytes(format, block_.pitch, height), 0);
    // block_.data points into bytes_, so bytes_ must never be resized after construction.
    block_.data = bytes_.data();
  }
  JovPixelFormat Format() const override { return block_.format; }
  bool Upload(const JovPixels& picture, JovRect area) override;
  bool Present(JovRect destination) override;

 private:
  HeadlessWindow& window_;
  std::vector<uint8_t> bytes_;
  JovPixels block_;
};

class HeadlessWindow : public JovWindow {
 public:
  HeadlessWindow(JovHeadlessDisplay& display, int32_t width, int32_t height, JovFrame frame)
      : display_(display) {
    const JovHeadlessConfig& c = display.Config();
    // A bordered window uses the bottom size for its top edge; with the default settings a
    // captioned window has 3, 22, 3, 3 and a bordered one 3, 3, 3, 3.
    if (frame != JovFrame::kNone) {
      left_ = c.frameLeft;
      right_ = c.frameRight;
      bottom_ = c.frameBottom;
      top_ = frame == JovFrame::kCaption ? c.frameTop : c.frameBottom;
    }
    // The client starts inset by the frame so that the frame's corner lies at the screen origin;
    // sizes below 1 become 1.
    client_ = {left_, top_, std::max(width, 1), std::max(height, 1)};
  }
  JovDisplay& Display() override { return display_; }
  JovHeadlessDisplay& Headless() { return display_; }
  JovRect Frame() const override {
    // Frame grows the client by the frame sizes, e.g. client {3, 22, 640, 480} with a caption
    // gives {0, 0, 646, 505}.
    return {client_.x - left_, client_.y - top_, client_.width + left_ + right_, client_.height + top_ + bottom_};
  }
  JovRect Client() const override { return client_; }
  bool Visible() const override { return visible_; }
  void Show(bool on) override { visible_ = on; }
  void Place(int32_t x, int32_t y, int32_t w, int32_t h) override { client_ = {x, y, std::max(w, 1), std::max(h, 1)}; }
  void SetTitle(const std::string&) override {}

  JovPixels LockPixels() override {
    // Without window pixels the result has null data, which makes ShowPixels and DrawPicture
    // return false.
    if (!display_.Config().windowPixels) return {};
    const JovPixelFormat format = display_.Screen().format;
    // The screen format changes with SetMode, so entering full screen also yields a fresh buffer
    // on the next lock.
    if (pixels_.width != client_.width || pixels_.height != client_.height || !(pixels_.format == format)) {
      // A new buffer, as a real window gets one after a resize or a mode change.
      pixels_.format = format;
      pixels_.width = client_.width;
      pixels_.height = client_.height;
      pixels_.pitch = AlignedPitch(client_.width, format.BytesPerPixel());
      // The new buffer starts black; earlier contents are dropped, so callers must take data from
      // each lock rather than keep an old pointer.
      std::vector<uint8_t> fresh(size_t(pixels_.pitch) * size_t(client_.height), 0);
      bytes_.swap(fresh);
      pixels_.data = bytes_.data();
    }
    return pixels_;
  }
  void UnlockPixels() override {}
  bool ShowPixels(std::span<const JovRect> areas) override {
    // No buffer exists before the first successful LockPixels.
    if (pixels_.data == nullptr) return false;
    for (JovRect a : areas) {
      a = Intersect(a, {0, 0, pixels_.width, pixels_.height});
      // A hidden window neither composites nor records anything, yet the call still reports
      // success.
      if (a.width <= 0 || a.height <= 0 || !visible_) continue;
      for (int32_t y = a.y; y < a.y + a.height; ++y)
        for (int32_t x = a.x; x < a.x + a.width; ++x)
          display_.Store(client_.x + x, client_.y + y, jov::ReadRgb(pixels_, x, y));
      // The recorded rectangle is the clipped area moved into screen coordinates.
      display_.NoteShown({client_.x + a.x, client_.y + a.y, a.width, a.height});
    }
    return true;
  }
  bool DrawPicture(const JovPixels& picture, JovRect source, JovRect destination) override {
    if (pixels_.data == nullptr || picture.data == nullptr) return false;
    // Only the source is clipped here; the buffer rectangle passed as the last argument bounds the
    // pixels written.
    source = Intersect(source, {0, 0, picture.width, picture.height});
    jov::ForEachScaled(source, destination, {0, 0, pixels_.width, pixels_.height},
                       [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
                         jov::WriteRgb(pixels_, x, y, jov::ReadRgb(picture, sx, sy));
                       });
    return true;
  }

  std::unique_ptr<JovTexture> CreateTexture(JovRenderer renderer, const JovPixelFormat& format, int32_t width,
                                            int32_t height) override {
    const JovHeadlessConfig& c = display_.Config();
    // Mirrors a real renderer refusing: no direct access, a non-positive size or a disabled
    // renderer kind all give null.
    if (!c.directAccess || width <= 0 || height <= 0) return nullptr;
    const bool accelerated = renderer == JovRenderer::kAccelerated;
    if (!(accelerated ? c.acceleratedRenderer : c.softwareRenderer)) return nullptr;
    // Plain layouts are taken only when equal to the screen's; FourCC layouts only by the
    // accelerated renderer and only when listed, so YUY2 on the software renderer gives null.
    const bool known = format.fourcc == 0
                           ? format == display_.Screen().format
                           : accelerated && std::ranges::find(c.acceleratedFourccs, format.fourcc) != c.acceleratedFourccs.end();
    if (!known) return nullptr;
    return std::make_unique<HeadlessTexture>(*this, format, width, height);
  }
  JovScaling Scaling(JovRenderer renderer) const override {
    return renderer == JovRenderer::kAccelerated ? display_.Config().acceleratedScaling : display_.Config().softwareScaling;
  }

  bool EnterFullScreen(const JovDisplayMode& mode) override {
    if (!display_.SetMode(mode)) return false;
    // Only the first entry saves the windowed rectangle, so switching between full-screen modes
    // still returns to the original window.
    if (!fullScreen_) windowed_ = client_;
    fullScreen_ = true;
    client_ = {0, 0, mode.width, mode.height};
    return true;
  }
  void LeaveFullScreen() override {
    // Leaving when not full screen is a no-op, so RestoreMode is never called without a matching
    // SetMode.
    if (!fullScreen_) return;
    display_.RestoreMode();
    client_ = windowed_;
    fullScreen_ = false;
  }

 private:
  JovHeadlessDisplay& display_;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  JovRect client_;
  JovRect windowed_;
  bool visible_ = false;
  bool fullScreen_ = false;
  std::vector<uint8_t> bytes_;
  JovPixels pixels_;
};

bool HeadlessTexture::Upload(const JovPixels& picture, JovRect area) {
  // The picture must have exactly the texture's layout; its size may differ, and copying is
  // clipped to the smaller of the two.
  if (picture.data == nullptr || !(picture.format == block_.format)) return false;
  const bool yv12 = block_.format.fourcc == kJovYV12;
  const bool pairs = block_.format.fourcc == kJovYUY2 || block_.format.fourcc == kJovUYVY;
  if (yv12 || pairs) {  // whole chroma samples: widen the area to even edges
    const int32_t x1 = area.x + area.width, y1 = area.y + area.height;
    // E.g. x 3, width 4 (right edge 7) becomes x 2, width 6, covering pixels 2 to 7.
    area.x &= ~1;
    area.width = ((x1 + 1) & ~1) - area.x;
    if (yv12) {
      area.y &= ~1;
      area.height = ((y1 + 1) & ~1) - area.y;
    }
  }
  // Clipping follows the widening, so an odd picture width can still cut the last chroma pair
  // short.
  area = Intersect(area, {0, 0, std::min(picture.width, block_.width), std::min(picture.height, block_.height)});
  // An area empty after clipping copies nothing but is not an error.
  if (area.width <= 0 || area.height <= 0) return true;
  const uint32_t bytes = block_.format.BytesPerPixel();
  // Copies luma rows for YV12 or whole packed rows otherwise; x is even for YUY2 and UYVY, so
  // pairs are never split.
  for (int32_t y = area.y; y < area.y + area.height; ++y)
    std::memcpy(block_.data + size_t(y) * block_.pitch + size_t(area.x) * bytes,
                picture.data + size_t(y) * picture.pitch + size_t(area.x) * bytes, size_t(area.width) * bytes);
  if (yv12) {
    const JovYv12Layout to = JovYv12(block_.pitch, block_.height), from = JovYv12(picture.pitch, picture.height);
    // One chroma row serves two luma rows; rows run from y / 2 to the rounded-up end, e.g. y 0,
    // height 5 copies chroma rows 0 to 2.
    for (int32_t y = area.y / 2; y < (area.y + area.height + 1) / 2; ++y) {
      const size_t t = size_t(y) * size_t(block_.pitch / 2) + size_t(area.x / 2);
      const size_t f = size_t(y) * size_t(picture.pitch / 2) + size_t(area.x / 2);
      const size_t n = size_t(area.width + 1) / 2;
      // The V plane lies before the U plane, and both use the same offset within their planes.
      std::memcpy(block_.data + to.v + t, picture.data + from.v + f, n);
      std::memcpy(block_.data + to.u + t, picture.data + from.u + f, n);
    }
  }
  return true;
}

bool HeadlessTexture::Present(JovRect destination) {
  // Presenting into a hidden window changes nothing and still succeeds.
  if (!window_.Visible()) return true;
  const JovRect client = window_.Client();
  JovHeadlessDisplay& screen = window_.Headless();
  // Blacking the whole client first keeps stale pixels out of the border around a destination
  // smaller than the client.
  for (int32_t y = 0; y < client.height; ++y)
    for (int32_t x = 0; x < client.width; ++x) screen.Store(client.x + x, client.y + y, 0);
  jov::ForEachScaled({0, 0, block_.width, block_.height}, destination, {0, 0, client.width, client.height},
                     [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
                       screen.Store(client.x + x, client.y + y, jov::ReadRgb(block_, sx, sy));
                     });
  // The recorded rectangle is the destination clipped to the client, moved into screen
  // coordinates.
  const JovRect shown = Intersect(destination, {0, 0, client.width, client.height});
  if (shown.width > 0 && shown.height > 0)
    screen.NoteShown({client.x + shown.x, client.y + shown.y, shown.width, shown.height});
  return true;
}

}  // namespace

// The title is ignored; headless windows have none to show.
std::unique_ptr<JovWindow> JovHeadlessDisplay::CreateWindow(const std::string&, int32_t clientWidth,
                                                            int32_t clientHeight, JovFrame frame) {
  return std::make_unique<HeadlessWindow>(*this, clientWidth, clientHeight, frame);
}
