// A window on SDL2: its window surface serves as the pixel buffer, its renderer (one at a time,
// shared by the window's textures) draws the textures.
#pragma once

#include <SDL.h>

#include <memory>

#include "jov_display.h"

namespace jov {

class SdlRenderer;

// Owns the SDL window handed to it and destroys it with itself; the pixel calls work on the window
// surface SDL keeps for that window.
class SdlWindow : public JovWindow {
 public:
  static std::unique_ptr<JovWindow> Create(JovDisplay& display, const std::string& title, int32_t w, int32_t h,
                                           JovFrame frame);
  // Takes `window` as is: only Create checks it for null before it gets here.
  SdlWindow(JovDisplay& display, SDL_Window* window) : display_(display), window_(window) {}
  ~SdlWindow() override;

  JovDisplay& Display() override { return display_; }
  JovRect Frame() const override;
  JovRect Client() const override;
  bool Visible() const override;
  void Show(bool on) override;
  void Place(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) override;
  void SetTitle(const std::string& title) override;
  void SetAlwaysOnTop(bool on) override;
  JovPixels LockPixels() override;
  void UnlockPixels() override;
  bool ShowPixels(std::span<const JovRect> areas) override;
  bool DrawPicture(const JovPixels& picture, JovRect source, JovRect destination) override;
  std::unique_ptr<JovTexture> CreateTexture(JovRenderer renderer, const JovPixelFormat& format, int32_t width,
                                            int32_t height) override;
  JovScaling Scaling(JovRenderer renderer) const override;
  bool EnterFullScreen(const JovDisplayMode& mode) override;
  void LeaveFullScreen() override;

  // The raw handle stays owned by this object.
  SDL_Window* Sdl() const { return window_; }

 private:
  // Held by reference, so the display must outlive the window.
  JovDisplay& display_;
  SDL_Window* window_;
  // The surface locked by LockPixels, or null; UnlockPixels clears it.
  SDL_Surface* locked_ = nullptr;
  // Held weakly: the window does not keep the renderer alive, and lock() yields null once no other
  // owner remains.
  std::weak_ptr<SdlRenderer> renderer_;
};

}  // namespace jov
