// Movies in a temporary folder and a player on the headless screen under the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "quor_clock.h"
#include "container.h"
#include "quor_art.h"
#include "jov_headless.h"
#include "movie_writer.h"
#include "player.h"

namespace quor::test {

// The demo movie (no sound) cut to its first `frames` frames.
inline std::vector<uint8_t> ShortDemo(uint32_t frames) {
  std::vector<uint8_t> movie = quor::art::DemoMovie(false);
  SetWord(movie, quor::HeaderOffset::kFrameCount, frames);
  return movie;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorplay-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    WriteFile(File(name), bytes);
    return File(name);
  }

 private:
  std::filesystem::path path_;
};

struct PlayerRun {
  explicit PlayerRun(const std::string& commandLine, quor::player::PlayerHooks hooks = {}) {
    quor::player::CommandText command = quor::player::BuildCommandText("", commandLine, "");
    settings = quor::player::ReadSwitches(command.data());
    player = std::make_unique<quor::player::Player>(display, settings, command.str(), std::move(hooks));
  }
  // Passes until `done` holds or the loop ends; false when `limit` passes were not enough.
  template <typename Done>
  bool Until(Done&& done, int limit = 200000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!player->Pass()) return done();
    }
    return false;
  }
  // Passes until the loop ends; false when `limit` passes were not enough.
  bool ToTheEnd(int limit = 200000) {
    for (int i = 0; i < limit; ++i)
      if (!player->Pass()) return true;
    return false;
  }
  void Key(int32_t character) { display.Post({JovEvent::kKey, character}); }

  quor::ManualClock clock{1000, 1};
  JovHeadlessDisplay display;
  quor::player::PlayerSettings settings;
  std::unique_ptr<quor::player::Player> player;
};

}  // namespace quor::test
