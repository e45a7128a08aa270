// Starting each movie: the next name, the one-shot settings, opening, the target size, the
// surface, the window's place and the statistics line.
#include <cstring>

#include "bitmap_font.h"
#include "jov_strings.h"
#include "player.h"
#include "quor_convert.h"
#include "stretch_size.h"
#include "texts.h"

namespace quor::player {

// savedList_ keeps the trimmed list so that each list pass can refill list_ from it.
Player::Player(JovDisplay& display, const PlayerSettings& settings, const std::string& fileList, PlayerHooks hooks)
    : display_(display), settings_(settings), hooks_(std::move(hooks)) {
  detail::Append(list_, fileList);
  Trim(list_.data());
  savedList_ = list_.str();
  statsOn_ = settings_.statistics;
  surfaceFlags_ = settings_.surfaceFlags;
}

Player::~Player() {
  CloseMovie();
  CloseSurface();
}

// Finish runs even after a failed start, so cleanup, the summary and the result 1 still happen.
int Player::Run() {
  if (!Start()) return Finish();
  while (Pass()) {
  }
  return Finish();
}

bool Player::Start() {
  const JovFrame frame = settings_.windowStyle == 0   ? JovFrame::kCaption
                         : settings_.windowStyle == 1 ? JovFrame::kBorder
                                                      : JovFrame::kNone;
  // The window starts at 32 by 32; PlaceWindow gives it its real size once the surface is known.
  window_ = display_.CreateWindow(kWindowTitle, 32, 32, frame);
  if (!window_) {
    display_.MessageBox(kWindowErrorCaption, kWindowErrorText, JovMessageKind::kError);
    result_ = 1;
    windowGone_ = true;
    return false;
  }
  if (settings_.alwaysOnTop) window_->SetAlwaysOnTop(true);
  if (settings_.hideCursor) display_.ShowCursor(false);
  const JovScreen screen = display_.Screen();
  screenWidth_ = screen.width;
  screenHeight_ = screen.height;
  // With a display mode chosen by /D, centring and stretching use that mode's size instead of the
  // desktop's.
  if (surfaceFlags_ & QUOR_SURFACE_CHANGE_MODE) {
    screenWidth_ = int32_t(settings_.modeWidth);
    screenHeight_ = int32_t(settings_.modeHeight);
    QuorSurfaceSetVideoMode(settings_.modeWidth, settings_.modeHeight, settings_.modeDepth);
  }
  return StartMovie(true);
}

// The order matters: DoubleByDecoder may double the movie's width and height, and the surface is
// opened with those sizes before the window is placed around it.
bool Player::StartMovie(bool first) {
  if (!OpenNextMovie(first)) return false;
  const TargetSize target = DoubleByDecoder();
  if (settings_.blackScreen || statsOn_) noBlackFill_ = false;
  if (!OpenSurface(target)) return false;
  PlaceWindow(first);

  const uint32_t mode = (movie_->flags & QUOR_OPEN_DISPLAY_MODE_MASK) >> QUOR_OPEN_DISPLAY_MODE_SHIFT;
  if (mode == 2 || mode == 5 || mode == 6) {  // interlaced: the left-out lines stay black
    noBlackFill_ = false;
    FillBlack();
  }
  // The first frame of every movie is converted in full.
  forceFull_ = true;
  return true;
}

bool Player::OpenNextMovie(bool first) {
  char name[JOV_TEXT_SIZE] = {};
  GetAndRemoveFirstQuoted(name, list_.data());
  // Only the first movie sets the counts. With several names /L counts passes over the list, and
  // with one name it counts repeats of that movie: "a b" with /L3 gives three list passes of one
  // play each.
  if (first) {
    const bool several = list_.text[0] != '\0';
    listLoops_ = several ? settings_.loops : 1;
    movieLoops_ = several ? 1 : settings_.loops;
  }
  // Recorded before opening, so names that fail to open are listed too.
  started_.emplace_back(name);

  if (settings_.openFlags & QUOR_OPEN_RATE_OVERRIDE && settings_.rateNumerator != -1 &&
      settings_.rateDenominator != -1)
    QuorOverrideFrameRate(uint32_t(settings_.rateNumerator), uint32_t(settings_.rateDenominator));
  if (settings_.track != 0) QuorChooseSoundTracks(1, &settings_.track);
  if (settings_.readSpeed != 0) QuorSimulateReadSpeed(settings_.readSpeed);
  if (settings_.readBuffer != -1) QuorOverrideReadBuffer(uint32_t(settings_.readBuffer));

  const MovieSource source = SourceOf(name, hooks_.programPath);
  // Movies inside the program file skip the reminder; a true answer ends the program with result
  // 1.
  if (source.kind != SourceKind::kProgram && hooks_.versionReminder()) {
    DestroyWindow();
    result_ = 1;
    return false;
  }
  OpenedMovie opened = OpenMovie(source, settings_.openFlags);
  if (opened.movie == nullptr) {
    display_.MessageBox(kErrorCaption, QuorErrorText(), JovMessageKind::kError);
    DestroyWindow();
    result_ = 1;
    return false;
  }
  movie_ = opened.movie;
  // The descriptor lives as long as the movie; CloseMovie releases it after QuorClose.
  file_ = std::move(opened.file);
  return true;
}

Player::TargetSize Player::DoubleByDecoder() {
  TargetSize target;
  target.surfaceFlags = surfaceFlags_ & ~uint32_t(QUOR_SURFACE_STRETCH_MASK);
  const uint32_t w = movie_->width, h = movie_->height;
  target.width = StretchSize(settings_.widthNumerator, settings_.widthDenominator, w, uint32_t(screenWidth_),
                             kWidthKind, target.surfaceFlags);
  target.height = StretchSize(settings_.heightNumerator, settings_.heightDenominator, h, uint32_t(screenHeight_),
                              kHeightKind, target.surfaceFlags);
  // A size of exactly twice the picture's is left to the decoder's display modes where it can.
  const bool widthDoubled = target.width == 2 * w, heightDoubled = target.height == 2 * h;
  // Applies only when the movie has no display mode of its own. A 320 by 240 picture with a target
  // of 640 by 240 takes mode 3 and becomes 640 wide; both axes doubled give mode 4 and height
  // alone gives mode 1. The stretch bits are cleared, so the surface does no stretching.
  if ((movie_->flags & QUOR_OPEN_DISPLAY_MODE_MASK) == 0 && (target.width == w || widthDoubled) &&
      (target.height == h || heightDoubled) && (widthDoubled || heightDoubled)) {
    target.surfaceFlags &= ~uint32_t(QUOR_SURFACE_STRETCH_MASK);
    const uint32_t mode = widthDoubled && heightDoubled ? 4 : widthDoubled ? 3 : 1;
    if (widthDoubled) movie_->width *= 2;
    if (heightDoubled) movie_->height *= 2;
    movie_->flags |= mode << QUOR_OPEN_DISPLAY_MODE_SHIFT;
  }
  return target;
}

bool Player::OpenSurface(const TargetSize& target) {
  // A surface kept from the previous movie is closed right after the first attempt.
  QuorSurface* surface = QuorSurfaceOpen(window_.get(), movie_->width, movie_->height, target.surfaceFlags);
  // The new surface is tried while the old one is still open; only when that fails is it tried
  // again after the old one is closed.
  if (surface_ != nullptr) {
    CloseSurface();
    if (surface == nullptr)
      surface = QuorSurfaceOpen(window_.get(), movie_->width, movie_->height, target.surfaceFlags);
  }
  if (surface == nullptr) {
    window_->Show(false);
    display_.MessageBox(kErrorCaption, QuorSurfaceGetError(), JovMessageKind::kError);
    DestroyWindow();
    CloseMovie();
    result_ = 1;
    return false;
  }
  surface_ = surface;
  // The surface holds the movie's size; the destination size is the target the picture is
  // stretched to.
  QuorSurfaceSetDestSize(surface_, int32_t(target.width), int32_t(target.height));
  return true;
}

void Player::PlaceWindow(bool first) {
  // The statistics line makes the window taller, and wider when the picture is narrower than it.
  int32_t pictureX = 0, pictureY = 0;
  int32_t clientWidth = int32_t(surface_->destWidth), clientHeight = int32_t(surface_->destHeight);
  if (statsOn_) {
    // The statistics width is the first 100 characters of the sizing text plus 8. A 400-wide line
    // over a 320-wide picture gives a client 400 wide with the picture at x (80/2)&~3 = 40.
    const int32_t lineWidth = TextWidth(std::string_view(kStatsSizingText).substr(0, 100)) + 8;
    clientHeight += kLineHeight;
    pictureY = kLineHeight;
    if (lineWidth > clientWidth) {
      pictureX = ((lineWidth - clientWidth) / 2) & ~3;
      clientWidth = lineWidth;
    }
  }
  // Where the window goes: centred by its final size, so that a window widened for the line
  // stays on the screen.
  const int32_t windowWidth = clientWidth + int32_t(surface_->borderWidth);
  const int32_t windowHeight = clientHeight + int32_t(surface_->borderHeight);
  // Only the first movie, or any movie on a black screen, takes /X and /Y or a centred place;
  // later movies keep where NextMovie found the window. A window wider than the screen starts its
  // client area at the screen's left edge, and horizontal centring is rounded down to a multiple
  // of 4.
  if (first || settings_.blackScreen) {
    x_ = settings_.x;
    y_ = settings_.y;
    if (x_ == kNotGiven)
      x_ = screenWidth_ < windowWidth ? -surface_->clientLeft : ((screenWidth_ - windowWidth) / 2) & ~3;
    if (y_ == kNotGiven) y_ = screenHeight_ < windowHeight ? -surface_->clientTop : (screenHeight_ - windowHeight) / 2;
  }
  int32_t clientX = x_ + surface_->clientLeft, clientY = y_ + surface_->clientTop;
  // QuorSurfaceAdjustPosition may move x_ and y_; the picture goes there, and the client area
  // spans the whole screen from its origin.
  if (settings_.blackScreen) {
    // The client area covers the screen; the picture sits at the aligned position.
    QuorSurfaceAdjustPosition(surface_, &x_, &y_);
    pictureX = x_;
    pictureY = y_ + (statsOn_ ? kLineHeight : 0);
    clientX = 0;
    clientY = 0;
    clientWidth = screenWidth_;
    clientHeight = screenHeight_;
  }
  if (statsOn_) statsLine_ = {0, 0, clientWidth, kLineHeight};
  window_->Place(clientX, clientY, clientWidth, clientHeight);
  window_->Show(true);
  QuorSurfaceSetPosition(surface_, pictureX, pictureY);
}

bool Player::NextMovie() {
  CloseMovie();
  // Only a single-name list repeats a movie, and that is counted in the first movie's start, so
  // every later movie plays once.
  movieLoops_ = 1;
  // Takes the window's current place, so a window the user has moved stays there for the next
  // movie.
  if (!settings_.blackScreen && window_) {
    const JovRect frame = window_->Frame();
    x_ = frame.x;
    y_ = frame.y;
  }
  return StartMovie(false);
}

void Player::CloseMovie() {
  QuorClose(movie_);
  movie_ = nullptr;
  file_.reset();
}

void Player::CloseSurface() {
  QuorSurfaceClose(surface_);
  surface_ = nullptr;
}

}  // namespace quor::player
