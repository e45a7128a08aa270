// The switch table: what each switch sets, and when the help is due.
#include <gtest/gtest.h>

#include <functional>

#include "command_text.h"
#include "quor.h"
#include "quor_surface.h"
#include "player_settings.h"

namespace quor::player {
namespace {

// Runs the line through the same BuildCommandText and ReadSwitches steps the player uses; when
// left is given it receives what ReadSwitches leaves in the command, which is what remains for the
// file list.
PlayerSettings Read(const std::string& line, std::string* left = nullptr) {
  CommandText command = BuildCommandText("", line, "");
  PlayerSettings s = ReadSwitches(command.data());
  if (left) *left = command.str();
  return s;
}

// holds is a predicate on the settings that are read, so each case checks only the fields its
// switch should touch.
struct SwitchCase {
  const char* line;
  std::function<bool(const PlayerSettings&)> holds;
};

// mode7 is display mode 7 moved into its field of the open flags, for the /A cases.
TEST(Switches, EachSwitchSetsItsSetting) {
  const uint32_t mode7 = 7u << QUOR_OPEN_DISPLAY_MODE_SHIFT;
  const SwitchCase cases[] = {
      {"a", [](auto& s) { return s.loops == 1 && s.x == kNotGiven && s.readBuffer == -1 && s.openFlags == 0; }},
      {"a /L3", [](auto& s) { return s.loops == 3; }},
      {"a /L", [](auto& s) { return s.loops == 0; }},
      {"a /L0", [](auto& s) { return s.loops == 0; }},
      {"a /F12.5", [](auto& s) { return s.rateNumerator == 25 && s.rateDenominator == 2 && (s.openFlags & QUOR_OPEN_RATE_OVERRIDE); }},
      {"a /F", [](auto& s) { return s.rateNumerator == 0 && s.rateDenominator == 0 && (s.openFlags & QUOR_OPEN_RATE_OVERRIDE); }},
      {"a /T5", [](auto& s) { return s.track == 5 && (s.openFlags & QUOR_OPEN_TRACK_LIST); }},
      {"a /M9000", [](auto& s) { return s.readSpeed == 9000 && (s.openFlags & QUOR_OPEN_SIMULATED_SPEED); }},
      {"a /E0", [](auto& s) { return s.readBuffer == 0 && (s.openFlags & QUOR_OPEN_READ_BUFFER); }},
      {"a /U7", [](auto& s) { return s.disabled == 7; }},
      {"a /I101", [](auto& s) { return s.windowStyle == 1 && s.alwaysOnTop; }},
      {"a /I1 /R", [](auto& s) { return s.windowStyle == 2 && s.blackScreen; }},
      {"a /z /s /q /j /c", [](auto& s) { return s.waveOut && s.summary && s.statistics && s.keepPlayingUnfocused && s.hideCursor; }},
      {"a /N /G /P /K", [](auto& s) {
         // Each of the four letter switches adds its own open flag, and nothing else reaches
         // openFlags.
         return s.openFlags == (QUOR_OPEN_NEVER_SKIP | QUOR_OPEN_NO_INITIAL_FILL | QUOR_OPEN_PRELOAD | QUOR_OPEN_NO_READ_THREAD);
       }},
      {"a /A107", [=](auto& s) { return s.openFlags == (mode7 | QUOR_OPEN_GRAYSCALE); }},
      {"a /A9", [=](auto& s) { return s.openFlags == mode7; }},
      {"a /A3", [](auto& s) { return s.openFlags == 3u << QUOR_OPEN_DISPLAY_MODE_SHIFT; }},
      {"a /X-10 /Y20", [](auto& s) { return s.x == -10 && s.y == 20; }},
      {"a /W-2 /H480", [](auto& s) { return s.widthNumerator == -2 && s.widthDenominator == 1 && s.heightNumerator == 480; }},
      {"a /D208", [](auto& s) {
         // The digits of /D208 select 640 x 480 at 32 bits and set the change-mode flag; the two
         // invalid cases below leave both the flag and the mode clear.
         return (s.surfaceFlags & QUOR_SURFACE_CHANGE_MODE) && s.modeWidth == 640 && s.modeHeight == 480 && s.modeDepth == 32;
       }},
      {"a /D14", [](auto& s) { return s.surfaceFlags == 0 && s.modeWidth == 0; }},   // no such resolution
      {"a /D701", [](auto& s) { return s.surfaceFlags == 0 && s.modeWidth == 0; }},  // no such depth
      {"a /B4", [](auto& s) { return s.surfaceFlags == 4; }},
      {"a /#77", [](auto& s) { return s.parent == 77; }},
  };
  // Besides the predicate, the leftover must still begin with the file name and form a file list,
  // which shows the switches were removed and the name was kept.
  for (const SwitchCase& c : cases) {
    std::string left;
    const PlayerSettings s = Read(c.line, &left);
    EXPECT_TRUE(c.holds(s)) << c.line;
    EXPECT_EQ(left.substr(0, 1), "a") << c.line;
    // The leftover is rebuilt into a fresh command text because IsFileList reads that buffer form.
    CommandText rest = BuildCommandText("", left, "");
    EXPECT_TRUE(IsFileList(rest.data())) << c.line << " left " << left;
  }
}

// fileList is the expected IsFileList result after the switches are read; an unknown switch such
// as /V or /!, or a line with no name, leaves no list, so help is due; dash works like slash, and
// a quoted name with a space counts as one file.
TEST(Switches, HelpIsDueForUnknownSwitchesOrNoFiles) {
  const struct {
    const char* line;
    bool fileList;
  } cases[] = {
      {"/S /L2", false},       {"movie /V", false},        {"", false},
      {"   ", false},          {"movie.qor /S", true},     {"/tmp/movies/a.qor /S", true},
      {"-S /tmp/a.qor", true}, {"\"my movie.qor\" -q", true}, {"a /! /!", false},
  };
  for (const auto& c : cases) {
    CommandText command = BuildCommandText("", c.line, "");
    // ReadSwitches has to run first, because IsFileList judges only what it leaves.
    ReadSwitches(command.data());
    EXPECT_EQ(IsFileList(command.data()), c.fileList) << c.line << " left \"" << command.str() << '"';
  }
}

}  // namespace
}  // namespace quor::player
