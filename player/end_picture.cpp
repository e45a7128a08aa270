// The end picture: shown for a little over two seconds once the list is finished.
#include "end_picture.h"

#include "quor_clock.h"
#include "player.h"

namespace quor::player {

// Replaces the current movie with the built-in end picture, which repeats until kEndPictureMs have
// passed, with statistics off and no user pause; if the picture cannot be opened, or no surface
// large enough can be had, the window is destroyed instead.
void Player::OpenEndPicture() {
  const std::span<const uint8_t> image = EndPictureMovie();
  QuorMovie* picture = QuorOpenImage(image.data(), image.size(), 0);
  // The current movie is closed whether or not the picture opened.
  CloseMovie();
  if (picture == nullptr) {
    DestroyWindow();
    return;
  }
  movie_ = picture;
  endPicture_ = true;
  noBlackFill_ = false;
  FillBlack();
  movieLoops_ = -1;  // repeats until the deadline
  deadline_ = JovTimerRead() + kEndPictureMs;
  statsOn_ = false;
  userPaused_ = false;

  const uint32_t w = picture->width, h = picture->height;
  int32_t pictureX = surface_ ? surface_->pictureX : 0, pictureY = surface_ ? surface_->pictureY : 0;
  // A surface already at least as large as the picture is kept and cleared; otherwise one of the
  // picture's size is opened.
  if (surface_ == nullptr || surface_->sourceWidth < w || surface_->sourceHeight < h) {
    // A display mode smaller than the picture is given up: the mode change is dropped, its surface
    // closed and the black screen turned off, so the window is placed on the desktop below.
    if ((surfaceFlags_ & QUOR_SURFACE_CHANGE_MODE) && (settings_.modeWidth < w || settings_.modeHeight < h)) {
      surfaceFlags_ &= ~uint32_t(QUOR_SURFACE_CHANGE_MODE);
      CloseSurface();
      settings_.blackScreen = false;
    }
    // The new surface is opened before the old one is closed, and without the stretch bits.
    QuorSurface* bigger = QuorSurfaceOpen(window_.get(), w, h, surfaceFlags_ & ~uint32_t(QUOR_SURFACE_STRETCH_MASK));
    if (bigger == nullptr) {
      CloseMovie();
      DestroyWindow();
      return;
    }
    CloseSurface();
    surface_ = bigger;
    if (!settings_.blackScreen) {
      const JovScreen screen = window_->Display().Screen();
      // Centres the window on the screen, shifted by the surface's client offsets; e.g. a 1920 x
      // 1080 screen and the 224 x 252 picture give x = 848 + clientLeft and y = 414 + clientTop.
      window_->Place((screen.width - int32_t(w)) / 2 + surface_->clientLeft,
                     (screen.height - int32_t(h)) / 2 + surface_->clientTop, int32_t(surface_->sourceWidth),
                     int32_t(surface_->sourceHeight));
      pictureX = pictureY = 0;
    }
  } else {
    QuorSurfaceClear(surface_, 0);
  }
  QuorSurfaceSetDestSize(surface_, int32_t(surface_->sourceWidth), int32_t(surface_->sourceHeight));
  // Centres the picture in the surface; e.g. a 640 x 480 source and a 224 x 252 picture add 208
  // and 114.
  pictureX += int32_t(surface_->sourceWidth - w) / 2;
  pictureY += int32_t(surface_->sourceHeight - h) / 2;
  QuorSurfaceSetPosition(surface_, pictureX, pictureY);
  window_->Show(true);
  forceFull_ = true;
}

}  // namespace quor::player
