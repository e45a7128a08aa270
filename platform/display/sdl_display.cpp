// The display on SDL2's video subsystem: screen, modes, cursor, message boxes and events.
#include "sdl_display.h"

#include <cstring>

#include "sdl_formats.h"
#include "sdl_window.h"

namespace jov {

// Puts SDL2's video subsystem behind JovDisplay, always for display 0: screen and modes come from
// SDL's mode queries, message boxes from SDL's message box calls, and events from SDL's queue
// mapped to JovEvent. Open starts the video subsystem and returns null for SDL's dummy and
// offscreen drivers or when no display exists; the destructor stops the subsystem and shuts SDL
// down once nothing else is initialised. The cursor show count lives here, and only its sign
// decides whether SDL shows the cursor.
std::unique_ptr<SdlDisplay> SdlDisplay::Open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
      SDL_GetNumVideoDisplays() < 1) {
    // The subsystem was started, so it is stopped again before giving up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlDisplay>(Opened{});
}

SdlDisplay::~SdlDisplay() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last user: SDL's own helpers end too
}

std::string SdlDisplay::Name() const { return std::string("SDL2 ") + SDL_GetCurrentVideoDriver(); }

JovScreen SdlDisplay::Screen() const {
  SDL_DisplayMode mode{};
  // On failure the screen is all zeros with an empty format.
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h, FromSdl(mode.format)};
}

std::vector<JovDisplayMode> SdlDisplay::Modes() const {
  std::vector<JovDisplayMode> all;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    // Depth comes from storage bytes, so a layout stored in four bytes reports 32; modes SDL fails
    // to describe are skipped.
    if (SDL_GetDisplayMode(0, i, &m) == 0) all.push_back({m.w, m.h, uint32_t(SDL_BYTESPERPIXEL(m.format)) * 8});
  }
  return all;
}

std::unique_ptr<JovWindow> SdlDisplay::CreateWindow(const std::string& title, int32_t clientWidth,
                                                    int32_t clientHeight, JovFrame frame) {
  return SdlWindow::Create(*this, title, clientWidth, clientHeight, frame);
}

JovRect SdlDisplay::CursorArea() const {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  // The area is 32 x 32 from the global mouse position, not the cursor's real shape.
  return {x, y, 32, 32};
}

int32_t SdlDisplay::ShowCursor(bool show) {
  cursorCount_ += show ? 1 : -1;
  // The count starts at 0 (shown): one hide gives -1 and hides it; two hides then one show still
  // leave it hidden.
  SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursorCount_;
}

void SdlDisplay::MessageBox(const std::string& caption, const std::string& text, JovMessageKind kind) {
  const Uint32 flags = kind == JovMessageKind::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

bool SdlDisplay::AskYesNo(const std::string& caption, const std::string& text) {
  // Enter picks Yes (id 1) and Escape No (id 0).
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, caption.c_str(), text.c_str(), 2, buttons,
                               nullptr};
  int chosen = 0;
  // A failed call or any id other than 1 answers No.
  return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

namespace {

// Escape and both Enter keys map to fixed codes, the keypad period to '.', and other keys below
// 128 pass as their character; everything else gives 0, e.g. F1.
int32_t KeyCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_KP_PERIOD: return '.';
    default: return key > 0 && key < 128 ? key : 0;
  }
}

}  // namespace

bool SdlDisplay::NextEvent(JovEvent& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Reset for each polled event so fields of a skipped one never leak into the result.
    event = {};
    switch (e.type) {
      case SDL_QUIT: event.type = JovEvent::kQuit; return true;
      case SDL_KEYDOWN:
        event.key = KeyCharacter(e.key.keysym.sym);
        // Keys without a character are dropped and polling goes on.
        if (event.key == 0) continue;
        event.type = JovEvent::kKey;
        return true;
      case SDL_MOUSEBUTTONUP:
        event.type = JovEvent::kMouseUp;
        event.x = e.button.x;
        event.y = e.button.y;
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED: event.type = JovEvent::kExpose; return true;
          case SDL_WINDOWEVENT_MOVED:
            event.type = JovEvent::kMoved;
            // data1 and data2 hold the window's new position.
            event.x = e.window.data1;
            event.y = e.window.data2;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED: event.type = JovEvent::kFocusGained; return true;
          case SDL_WINDOWEVENT_FOCUS_LOST: event.type = JovEvent::kFocusLost; return true;
          case SDL_WINDOWEVENT_CLOSE: event.type = JovEvent::kClose; return true;
          // Other window events are skipped, like other event types below.
          default: continue;
        }
      default: continue;
    }
  }
  // The queue is empty.
  return false;
}

}  // namespace jov
