// A window on SDL2: placement, its window surface as pixel buffer, pictures drawn into it, and
// full-screen display modes.
#include "sdl_window.h"

#include <vector>

#include "sdl_formats.h"

namespace jov {

// Creates the window hidden, with a caption only for JovFrame::kCaption and borderless for any
// other frame, lets SDL choose the position, and raises any width or height below 1 to 1; returns
// nullptr when SDL cannot create it.
std::unique_ptr<JovWindow> SdlWindow::Create(JovDisplay& display, const std::string& title, int32_t w, int32_t h,
                                             JovFrame frame) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (frame != JovFrame::kCaption) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        w > 0 ? w : 1, h > 0 ? h : 1, flags);
  if (window == nullptr) return nullptr;
  return std::make_unique<SdlWindow>(display, window);
}

// Any lock on the window surface is released first, because SDL frees that surface together with
// the window.
SdlWindow::~SdlWindow() {
  UnlockPixels();
  SDL_DestroyWindow(window_);
}

// The client area's position and size as SDL reports them, in screen coordinates.
JovRect SdlWindow::Client() const {
  JovRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.width, &r.height);
  return r;
}

// Grows the client rectangle by the border sizes, so with no border sizes known the frame equals
// the client; e.g. client (100, 80, 640 x 480) with borders top 30 and 4 elsewhere gives (96, 50,
// 648 x 514).
JovRect SdlWindow::Frame() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);  // 0s where unknown
  const JovRect c = Client();
  return {c.x - left, c.y - top, c.width + left + right, c.height + top + bottom};
}

bool SdlWindow::Visible() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

void SdlWindow::Show(bool on) {
  if (on)
    SDL_ShowWindow(window_);
  else
    SDL_HideWindow(window_);
}

// Sizes are raised to at least 1, as in Create.
void SdlWindow::Place(int32_t x, int32_t y, int32_t w, int32_t h) {
  SDL_SetWindowPosition(window_, x, y);
  SDL_SetWindowSize(window_, w > 0 ? w : 1, h > 0 ? h : 1);
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void SdlWindow::SetAlwaysOnTop(bool on) { SDL_SetWindowAlwaysOnTop(window_, on ? SDL_TRUE : SDL_FALSE); }

// Drops any earlier lock so that locked_ holds one surface at most, and locks only a surface SDL
// says must be locked; returns an empty JovPixels when there is no surface or the lock fails,
// otherwise the surface's own memory and layout.
JovPixels SdlWindow::LockPixels() {
  UnlockPixels();
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return {};
  locked_ = s;
  return {static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h, FromSdl(s->format->format)};
}

// Does nothing when no surface is held, so it can run from the destructor and from LockPixels
// unconditionally.
void SdlWindow::UnlockPixels() {
  if (locked_ != nullptr && SDL_MUSTLOCK(locked_)) SDL_UnlockSurface(locked_);
  locked_ = nullptr;
}

// Each area is clipped to the surface and areas wholly outside it are dropped; an empty span, or
// one whose areas all miss, copies nothing and still reports true.
bool SdlWindow::ShowPixels(std::span<const JovRect> areas) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) return false;
  std::vector<SDL_Rect> rects;
  const SDL_Rect whole{0, 0, s->w, s->h};
  for (JovRect a : areas) {
    const SDL_Rect r = ToSdl(a);
    SDL_Rect cut;
    if (SDL_IntersectRect(&r, &whole, &cut)) rects.push_back(cut);
  }
  if (rects.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0;
}

// Wraps the picture's memory in a temporary SDL surface that points at it, copies `source` of it
// into `destination` on the window surface, and frees the wrapper; fails when there is no window
// surface, no picture data or no SDL format for the picture.
bool SdlWindow::DrawPicture(const JovPixels& picture, JovRect source, JovRect destination) {
  SDL_Surface* to = SDL_GetWindowSurface(window_);
  const Uint32 format = ToSdl(picture.format);
  if (to == nullptr || picture.data == nullptr || format == SDL_PIXELFORMAT_UNKNOWN) return false;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data, picture.width, picture.height,
                                                         int(picture.format.bitsPerPixel), picture.pitch, format);
  if (from == nullptr) return false;
  // With blending off the picture's pixels replace the window's instead of being mixed by alpha.
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Rect src = ToSdl(source), dst = ToSdl(destination);
  // Equal sizes take a plain blit; any other pair of sizes is stretched by SDL_BlitScaled.
  const bool done = (src.w == dst.w && src.h == dst.h ? SDL_BlitSurface(from, &src, to, &dst)
                                                       : SDL_BlitScaled(from, &src, to, &dst)) == 0;
  SDL_FreeSurface(from);
  return done;
}

// Every renderer gets all four flags set on both axes, since DrawPicture stretches to any
// destination size.
JovScaling SdlWindow::Scaling(JovRenderer) const {
  const JovAxisScaling any{true, true, true, true};
  return {any, any};
}

// Tries the modes of the display the window is on, in SDL's order, that match width and height
// and, when bitsPerPixel is not 0, bytes per pixel times 8 (a 4-byte format counts as 32 bits);
// the first mode that both sets and goes full screen wins, otherwise false.
bool SdlWindow::EnterFullScreen(const JovDisplayMode& wanted) {
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w != wanted.width || m.h != wanted.height) continue;
    if (wanted.bitsPerPixel != 0 && uint32_t(SDL_BYTESPERPIXEL(m.format)) * 8 != wanted.bitsPerPixel) continue;
    if (SDL_SetWindowDisplayMode(window_, &m) != 0) continue;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) return true;
  }
  return false;
}

// Flag 0 returns the window to windowed mode.
void SdlWindow::LeaveFullScreen() { SDL_SetWindowFullscreen(window_, 0); }

}  // namespace jov
