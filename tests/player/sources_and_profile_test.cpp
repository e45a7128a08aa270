// Movie names and where they lead, the INI profile and the version reminder.
#include <gtest/gtest.h>

#include <fstream>

#include "movie_source.h"
#include "player_fixture.h"
#include "profile.h"
#include "texts.h"
#include "version_reminder.h"

namespace quor::player {
namespace {

// Each name is resolved against the program path "/self": a name whose last component has no dot
// gets ".qor" appended, one with its own extension keeps it, a leading colon means an offset
// inside the program itself, and a bar splits a file path from the offset of a movie embedded in
// that file.
TEST(MovieSource, NamesChooseFileProgramOrEmbedded) {
  const struct {
    const char* name;
    SourceKind kind;
    const char* path;
    uint64_t offset;
  } cases[] = {
      {"movie", SourceKind::kFile, "movie.qor", 0},
      {"movie.avi", SourceKind::kFile, "movie.avi", 0},
      {"/home/my.movies/intro", SourceKind::kFile, "/home/my.movies/intro.qor", 0},  // dot in a folder only
      {":4096", SourceKind::kProgram, "/self", 4096},
      {"/data/pack.bin|123", SourceKind::kEmbedded, "/data/pack.bin", 123},
  };
  // Streaming the name after each expectation shows which case failed.
  for (const auto& c : cases) {
    const MovieSource s = SourceOf(c.name, "/self");
    EXPECT_EQ(s.kind, c.kind) << c.name;
    EXPECT_EQ(s.path, c.path) << c.name;
    EXPECT_EQ(s.offset, c.offset) << c.name;
  }
}

// The pack holds 777 filler bytes before a three-frame demo movie, so opening at offset 777
// succeeds only when the offset is honoured.
TEST(MovieSource, EmbeddedMoviesOpenAtTheirOffsetAndMissingFilesSayWhy) {
  quor::test::TempFolder folder;
  std::vector<uint8_t> pack(777, 0xAB);
  const std::vector<uint8_t> movie = quor::test::ShortDemo(3);
  pack.insert(pack.end(), movie.begin(), movie.end());
  const std::string path = folder.Write("pack.bin", pack);

  // The program path may be empty here because the bar form names its own file.
  OpenedMovie opened = OpenMovie(SourceOf(path + "|777", ""), 0);
  ASSERT_NE(opened.movie, nullptr) << QuorErrorText();
  // 320 is the demo movie's width, so this confirms the header was read from the embedded copy.
  EXPECT_EQ(opened.movie->width, 320u);
  EXPECT_TRUE(opened.file.Valid());
  QuorClose(opened.movie);

  // Offset 0 of the pack lands on filler bytes, where no movie header is found.
  EXPECT_EQ(OpenMovie(SourceOf(path + "|0", ""), 0).movie, nullptr);  // no movie there
  // A missing file and a missing program give different error texts, so a caller can tell which of
  // the two paths failed.
  EXPECT_EQ(OpenMovie(SourceOf(folder.File("none.bin") + "|0", ""), 0).movie, nullptr);
  EXPECT_STREQ(QuorErrorText(), kFileErrorText);
  EXPECT_EQ(OpenMovie(SourceOf(":0", folder.File("none")), 0).movie, nullptr);
  EXPECT_STREQ(QuorErrorText(), kExeErrorText);
}

// Only the temporary root exists, so the first Write must succeed although the cfg folder is not
// there yet.
TEST(Profile, KeysAreReadWrittenAndOtherLinesKept) {
  quor::test::TempFolder folder;
  const std::string path = folder.File("cfg/jov.ini");
  const Profile profile(path);
  // Before the file exists, Read returns the given default.
  EXPECT_EQ(profile.Read(kProfileSection, "QuorQuickPlay", "none", 256), "none");
  ASSERT_TRUE(profile.Write(kProfileSection, "QuorQuickPlay", "/L2 a.qor"));
  {
    // A second section with a same-named key is appended by hand; the writes and reads that follow
    // must neither disturb it nor confuse it with the first section.
    std::ofstream more(path, std::ios::app);
    more << "[Other]\nQuorQuickPlay=elsewhere\n";
  }
  ASSERT_TRUE(profile.Write(kProfileSection, "LastVersionCheckDate", "2024-05-01"));
  ASSERT_TRUE(profile.Write("Other", "Key", "v"));
  // Key lookup ignores case.
  EXPECT_EQ(profile.Read(kProfileSection, "quorquickplay", "", 256), "/L2 a.qor");
  // The size argument cuts the value, here to its first three characters.
  EXPECT_EQ(profile.Read(kProfileSection, "QuorQuickPlay", "", 3), "/L2");
  EXPECT_EQ(profile.Read(kProfileSection, "LastVersionCheckDate", "", 15), "2024-05-01");
  // Sections are kept apart: the same key gives each section's own value.
  EXPECT_EQ(profile.Read("Other", "QuorQuickPlay", "", 256), "elsewhere");
  EXPECT_EQ(profile.Read("Other", "Key", "", 256), "v");
}

// Two months back keeps the day number even when the target month is shorter, so the result can
// name a day that month lacks; a week back borrows from the previous month's length.
TEST(VersionReminder, DatesAroundMonthAndYearEnds) {
  EXPECT_EQ(FormatDate(TwoMonthsBefore({2024, 1, 31})), "2023-11-31");  // same day number
  EXPECT_EQ(FormatDate(TwoMonthsBefore({2024, 5, 10})), "2024-03-10");
  EXPECT_EQ(FormatDate(WeekBefore({2024, 5, 10})), "2024-05-03");
  // Crossing into a 30-day month: 3 - 7 + 30 gives 26.
  EXPECT_EQ(FormatDate(WeekBefore({2024, 5, 3})), "2024-04-26");
  EXPECT_EQ(FormatDate(WeekBefore({2024, 1, 7})), "2023-12-30");
}

// The first action answers the question and counts it, the second records each page opened, and
// the third ignores its number.
TEST(VersionReminder, AsksAtMostOnceAWeekAndYesEndsTheProgram) {
  quor::test::TempFolder folder;
  const Profile profile(folder.File("jov.ini"));
  int asked = 0;
  bool answer = false;
  std::vector<std::string> opened;
  const ReminderActions actions{[&](const std::string& caption, const std::string& text) {
                                  EXPECT_EQ(caption, kVersionCaption);
                                  EXPECT_EQ(text, kVersionQuestion);
                                  ++asked;
                                  return answer;
                                },
                                [&](const std::string& url) { opened.push_back(url); }, [](uint32_t) {}};
  // With no stored check date the reminder asks, and it stores the day it asked whatever the
  // answer.
  EXPECT_FALSE(RunVersionReminder({2024, 5, 20}, profile, actions));  // never checked: asks, No
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(profile.Read(kProfileSection, "LastVersionCheckDate", "", 15), "2024-05-20");
  // Six days after the stored date is still within the week, so nothing is asked.
  EXPECT_FALSE(RunVersionReminder({2024, 5, 26}, profile, actions));  // within the week
  EXPECT_EQ(asked, 1);
  answer = true;
  // Once the week has passed it asks again, and a yes opens the version page and returns true.
  EXPECT_TRUE(RunVersionReminder({2024, 5, 28}, profile, actions));
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], WebRoot() + "/scripts/quorver.asp?ver=1.2i");
  // A fresh profile on a day close to the build date is not asked at all.
  EXPECT_FALSE(RunVersionReminder({2002, 2, 20}, Profile(folder.File("fresh.ini")), actions));  // soon after the build
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace quor::player
