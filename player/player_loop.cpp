// The playback loop: events, waiting, presenting frames, the end of each movie and the summary.
#include <algorithm>
#include <cstdio>

#include "bitmap_font.h"
#include "quor_clock.h"
#include "player.h"
#include "quor_convert.h"
#include "texts.h"
#include "version_reminder.h"

namespace quor::player {

bool Player::Pass() {
  Pump();
  if (windowGone_) return false;
  // A wait of 1 adds one unit to the sleep budget instead of presenting, unless playback is being
  // ended (quit_ 1), so that Esc acts at once. A skip or an ended playback closes out the movie,
  // and any other answer presents a frame.
  const int wait = QuorShouldWait(movie_);
  if (wait == 1 && quit_ != 1) {
    budget_ += 1;
  } else if (skip_ || quit_ == 1) {
    EndOfMovie();
  } else {
    Present();
  }
  if (windowGone_) return false;

  // While paused by the user, or unfocused without /J, each turn adds 5 more units so the loop
  // idles instead of spinning.
  if (userPaused_ || (!hasFocus_ && !settings_.keepPlayingUnfocused)) budget_ += 5;
  // Sleeps at most 10 units a turn and charges the time the timer actually measured. Oversleeping
  // leaves the budget negative: a budget of 3 whose sleep took 4 ends at -1. The floor of -100
  // keeps one long stall from suppressing later sleeps for long.
  if (budget_ > 0) {
    const uint32_t before = JovTimerRead();
    quor::Sleep(uint32_t(std::min(budget_, 10)));
    budget_ -= int32_t(JovTimerRead() - before);
    budget_ = std::max(budget_, -100);
  }
  // The signed difference keeps the deadline test right across a wrap of the timer. With no movie
  // open, or after Esc on the end picture (quit_ 2), the window goes at once.
  if (endPicture_ && (int32_t(JovTimerRead() - deadline_) > 0 || movie_ == nullptr || quit_ == 2)) DestroyWindow();
  return !windowGone_;
}

// Drains every pending event, but stops as soon as one of them destroys the window, so nothing is
// handled after a close.
void Player::Pump() {
  JovEvent event;
  while (!windowGone_ && display_.NextEvent(event)) Handle(event);
}

void Player::Handle(const JovEvent& event) {
  switch (event.type) {
    case JovEvent::kQuit:
    case JovEvent::kClose: DestroyWindow(); break;
    case JovEvent::kKey: Key(event.key); break;
    case JovEvent::kFocusGained:
      // Regaining focus restores the user's own pause state rather than always unpausing.
      if (!settings_.keepPlayingUnfocused) QuorSetPaused(movie_, userPaused_ ? 1 : 0);
      hasFocus_ = true;
      break;
    case JovEvent::kFocusLost:
      if (!settings_.keepPlayingUnfocused) QuorSetPaused(movie_, 1);
      hasFocus_ = false;
      break;
    case JovEvent::kExpose: Paint(); break;
    case JovEvent::kMoved:
      if (surface_ != nullptr) QuorSurfaceSetPosition(surface_, surface_->pictureX, surface_->pictureY);
      break;
    case JovEvent::kMouseUp:
      if (endPicture_) hooks_.openUrl(WebRoot() + "/" + kClickQuery);
      break;
    case JovEvent::kNone: break;
  }
}

// Enter unpauses without clearing userPaused_. Present then pauses again after the next frame, so
// while the user's pause is on, Enter lets a single frame through.
void Player::Key(int32_t character) {
  const uint32_t off = settings_.disabled;
  switch (character) {
    case ' ':
      if (off & kDisablePause) return;
      userPaused_ = !userPaused_;
      QuorSetPaused(movie_, userPaused_ ? 1 : 0);
      return;
    case 13:
      if (off & kDisablePause) return;
      QuorSetPaused(movie_, 0);
      return;
    case '.':
      if ((off & kDisableSkip) || endPicture_) return;
      skip_ = true;
      return;
    case 27:
      if (off & kDisableQuit) return;
      // Emptying the list and setting listLoops_ to 1 send EndOfMovie straight to the summary and
      // the end picture. Unpausing lets the next Pass get there.
      listLoops_ = 1;
      list_.text[0] = '\0';
      if (endPicture_) {
        quit_ = 2;
      } else {
        quit_ = 1;
        QuorGetStats(movie_, &summary_);
      }
      QuorSetPaused(movie_, 0);
      return;
    default: return;
  }
}

bool Player::WindowPixelsUsable() const {
  // Texture styles draw through the renderer, which shows the picture on black by itself and
  // must not share the window with its pixel buffer.
  return window_ && (surface_ == nullptr || surface_->style <= 2);
}

// Clears only width times bytes per pixel in each row, never the pitch padding. It unlocks even
// when the lock gave no pixels, but shows the window only when it did.
void Player::FillBlack() {
  if (!WindowPixelsUsable()) return;
  const JovPixels pixels = window_->LockPixels();
  if (pixels.data != nullptr) {
    for (int32_t y = 0; y < pixels.height; ++y)
      std::fill_n(pixels.data + ptrdiff_t(y) * pixels.pitch, size_t(pixels.width) * pixels.format.BytesPerPixel(),
                  uint8_t{0});
  }
  window_->UnlockPixels();
  if (pixels.data != nullptr) {
    const JovRect all{0, 0, pixels.width, pixels.height};
    window_->ShowPixels({&all, 1});
  }
}

// An expose marks the next conversion as full, so the whole frame is rewritten rather than only
// the changed parts. Statistics are redrawn only once a frame has been shown.
void Player::Paint() {
  if (!noBlackFill_) FillBlack();
  forceFull_ = true;
  if (surface_ != nullptr) QuorSurfaceBlitRects(surface_, nullptr, 1);
  if (statsOn_ && movie_ != nullptr && movie_->lastFrame > 0) DrawStatistics();
}

void Player::Present() {
  if (movie_ == nullptr) return;
  // After the first presented frame, later exposes clear the window to black first.
  noBlackFill_ = false;
  QuorDecodeFrame(movie_);
  if (surface_ != nullptr) {
    // When the lock fails, no conversion happens and forceFull_ stays set, so the next frame that
    // does lock rewrites everything.
    if (QuorSurfaceLock(surface_)) {
      QuorConvertFrame(movie_, surface_->pixels, surface_->pitch, int32_t(surface_->sourceHeight), 0, 0,
                       surface_->format | (forceFull_ ? QUOR_CONVERT_FORCE_FULL : 0u));
      forceFull_ = false;
      QuorSurfaceUnlock(surface_);
    }
    QuorSurfaceBlitRects(surface_, movie_->rects, QuorChangedRects(movie_, surface_->format));
  }
  ++presented_;
  if (movie_->stopped) {
    // A read error or a damaged frame: nothing more of this movie will come.
    skip_ = true;
  } else if (movie_->currentFrame >= int32_t(movie_->frameCount) && --movieLoops_ == 0) {
    skip_ = true;  // the last frame stays until the next would be due
  } else {
    QuorStepFrame(movie_);
  }
  if (statsOn_) DrawStatistics();
  if (userPaused_) QuorSetPaused(movie_, 1);
}

void Player::DrawStatistics() {
  QuorRecentStats recent{};
  QuorGetRecentStats(movie_, &recent, 0);
  const std::string text = StatisticsLine(recent);
  if (!WindowPixelsUsable()) {
    window_->SetTitle(text);  // texture styles: the line goes into the caption instead
    return;
  }
  const JovPixels pixels = window_->LockPixels();
  DrawTextLine(pixels, statsLine_, text, 0xFFFF00, 0x000000);
  window_->UnlockPixels();
  if (pixels.data != nullptr) window_->ShowPixels({&statsLine_, 1});
}

// A movie that fails to start has already destroyed the window, so Pass ends the loop after
// NextMovie returns.
void Player::EndOfMovie() {
  skip_ = false;
  quit_ = 0;
  QuorSetPaused(movie_, 1);
  if (list_.text[0] != '\0') {
    NextMovie();
    return;
  }
  // The list is refilled from the trimmed saved copy while list passes remain. An endless count of
  // 0 decrements past zero and never stops.
  if (--listLoops_ != 0) {
    list_.text[0] = '\0';
    detail::Append(list_, savedList_);
    NextMovie();
    return;
  }
  QuorGetStats(movie_, &summary_);
  OpenEndPicture();
}

// Only hides the window and marks it gone; the window object is released in Finish.
void Player::DestroyWindow() {
  windowGone_ = true;
  if (window_) window_->Show(false);
}

int Player::Finish() {
  std::string text;
  // The text is built before anything closes, because the surface facts come from the open
  // surface. It is only built with /S and at least one decoded frame.
  if (settings_.summary && summary_.framesDecoded != 0) {
    SurfaceFacts facts;
    if (surface_ != nullptr)
      facts = {QuorSurfaceStyleName(surface_), surface_->screenWidth, surface_->screenHeight, surface_->screenBits};
    text = SummaryText(summary_, facts);
  }
  CloseMovie();
  CloseSurface();
  window_.reset();
  if (settings_.hideCursor) display_.ShowCursor(true);
  if (!text.empty()) {
    if (display_.Headless()) {
      std::fputs(kSummaryCaption, stdout);
      std::fputs("\n", stdout);
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
    } else {
      quor::Sleep(10);
      display_.MessageBox(kSummaryCaption, text, JovMessageKind::kInformation);
    }
  }
  return result_;
}

}  // namespace quor::player
