// Style 2: a software picture in the screen's RGB layout, drawn into the window's pixel buffer
// rectangle by rectangle (scaled to the destination size) and shown rectangle by rectangle.
#include "surface.h"

namespace quor::surface {

namespace {

// Lock hands out the buffer directly and Unlock does nothing, so writes land in bytes_ and reach
// the window only when presented.
class Picture : public Presenter {
 public:
  Picture(int code, uint32_t width, uint32_t height) {
    picture_.format = FormatOfCode(code);
    picture_.pitch = PitchFor(code, width);
    picture_.width = int32_t(width);
    picture_.height = int32_t(height);
    bytes_.assign(BytesFor(code, picture_.pitch, height), 0);
    picture_.data = bytes_.data();
  }
  JovPixels Lock(Surface&) override { return picture_; }
  void Unlock(Surface&) override {}
  void Present(Surface& s, std::span<const JovRect> rects, bool) override {
    // The window's pixels stay locked while every rectangle is drawn; if they cannot be locked,
    // nothing is drawn.
    if (s.window->LockPixels().data == nullptr) return;
    std::vector<JovRect> shown;
    shown.reserve(rects.size());
    for (const JovRect& r : rects) {
      const JovRect to = DestinationOf(s, r);
      // Only rectangles that DrawPicture accepts are shown.
      if (s.window->DrawPicture(picture_, r, to)) shown.push_back(to);
    }
    s.window->UnlockPixels();
    s.window->ShowPixels(shown);
  }

 private:
  std::vector<uint8_t> bytes_;
  JovPixels picture_;
};

}  // namespace

std::unique_ptr<Presenter> OpenPicture(Surface& s, uint32_t flags) {
  const JovPixelFormat screen = s.window->Display().Screen().format;
  if (screen.bitsPerPixel <= 8) {
    SetError("256 color mode not supported.");
    return nullptr;
  }
  int code = 0;
  switch (screen.bitsPerPixel) {
    // Among 16-bit screens, a red mask of 0xF800 gives code 10 and every other layout gives code
    // 9; depths other than 16 and 24 give code 3.
    case 16: code = screen.red == 0xF800 ? 10 : 9; break;
    case 24: code = 1; break;
    default: code = 3; break;
  }
  // Locked only to check that a pixel buffer exists, then released at once.
  const JovPixels window = s.window->LockPixels();
  s.window->UnlockPixels();
  if (window.data == nullptr) {
    SetError("Unable to create DIBSection.");
    return nullptr;
  }
  auto presenter = std::make_unique<Picture>(code, s.sourceWidth, s.sourceHeight);
  // The code sits in the low bits; QUOR_SURFACE_BOUNDING is added when any stretch flag is asked
  // for.
  s.format = uint32_t(code) | ((flags & QUOR_SURFACE_STRETCH_MASK) ? QUOR_SURFACE_BOUNDING : 0);
  s.capabilities = 0xFF000000u;
  return presenter;
}

}  // namespace quor::surface
