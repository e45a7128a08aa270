// File-name operations: extensions, full forms, directories (and staying in them), pieces of a
// path, and temporary names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jov_strings.h"
#include "scratch_dir.h"
#include "text_buffer.h"

namespace {

using quor::test::ScratchDir;
using quor::test::TextBuffer;

// Each case gives the offset of the '.' that HasExtension points to, or -1 when it returns null; a
// '/', '\\' or ':' after the last dot ends the search, and a leading dot as in "dir/.hidden" still
// counts.
TEST(HasExtension, LastDotOfTheLastElement) {
  const struct {
    const char* path;
    int dot;  // offset of the '.', or -1
  } cases[] = {
      {"a.b.qor", 3},       {"movie.qor", 5},  {"name", -1},        {"dir.x/name", -1},
      {"dir.x\\name", -1},  {"c:name", -1},    {"/home/me/a.qor", 10}, {"", -1},
      {"dir/.hidden", 4},   {"trailing.", 8},
  };
  for (const auto& c : cases) {
    const char* dot = HasExtension(c.path);
    // The pointer becomes an offset so that a null result compares as -1, and the path is printed
    // on failure.
    EXPECT_EQ(dot ? static_cast<int>(dot - c.path) : -1, c.dot) << c.path;
  }
}

// The text gets a JOV_TEXT_SIZE buffer because ExpandFileName rewrites it in place and the full
// form is longer than the input.
std::string Full(const char* path) {
  TextBuffer buffer(path, JOV_TEXT_SIZE);
  ExpandFileName(buffer.get());
  return buffer.str();
}

// ScratchDir makes a canonical temporary directory the current one, so each expected full form can
// be built from dir.Path().
TEST(ExpandFileName, AbsoluteAndResolvedOnTheText) {
  ScratchDir dir;
  const std::string& cwd = dir.Path();
  EXPECT_EQ(Full("a/./b/../c.qor"), cwd + "/a/c.qor");  // need not exist
  EXPECT_EQ(Full("a\\b.qor"), cwd + "/a/b.qor");         // '\' separates too
  EXPECT_EQ(Full("/x//y/"), "/x/y/");                     // a trailing separator is kept
  // Any ".." above the root stays at the root.
  EXPECT_EQ(Full("/../.."), "/");
  EXPECT_EQ(Full(""), cwd);
  EXPECT_EQ(Full("sub/.."), cwd);
  // A full form that would not fit a path buffer leaves the path as it was.
  const std::string longName(JOV_TEXT_SIZE - 2, 'n');
  // This name is JOV_TEXT_SIZE - 2 characters, so the current directory in front of it cannot fit
  // the buffer.
  EXPECT_EQ(Full(longName.c_str()), longName);

  TextBuffer path("x.qor", JOV_TEXT_SIZE);
  // GetDrive returns '/' and also expands the buffer in place, as the next check shows.
  EXPECT_EQ(GetDrive(path.get()), '/');
  EXPECT_EQ(path.str(), cwd + "/x.qor");
}

// With a second argument of 0, IsDirectory only rewrites the path into its full form, trimmed and
// without a trailing separator, and the current directory never moves; with 1 it moves there only
// when the path is a directory.
TEST(IsDirectory, RewritesTheFullFormAndStaysOnlyWhenAsked) {
  ScratchDir dir;
  std::filesystem::create_directory("sub");
  dir.Touch("file.qor");
  const struct {
    const char* path;
    bool isDirectory;
    std::string rewritten;
  } cases[] = {
      {"  sub/ ", true, dir.Path() + "/sub"},
      {"sub\\..\\sub", true, dir.Path() + "/sub"},
      {"file.qor", false, dir.Path() + "/file.qor"},
      {"missing", false, dir.Path() + "/missing"},
      {"/", true, "/"},
  };
  for (const auto& c : cases) {
    TextBuffer path(c.path, JOV_TEXT_SIZE);
    EXPECT_EQ(IsDirectory(path.get(), 0) != 0, c.isDirectory) << c.path;
    EXPECT_EQ(path.str(), c.rewritten) << c.path;
    EXPECT_EQ(std::filesystem::current_path(), dir.Path()) << c.path;
  }
  TextBuffer missing("missing", JOV_TEXT_SIZE);
  // A path that is not a directory leaves the current directory alone even when moving is asked
  // for.
  EXPECT_FALSE(IsDirectory(missing.get(), 1));
  EXPECT_EQ(std::filesystem::current_path(), dir.Path());
  TextBuffer sub("sub", JOV_TEXT_SIZE);
  EXPECT_TRUE(IsDirectory(sub.get(), 1));
  EXPECT_EQ(std::filesystem::current_path(), dir.Path() + "/sub");
}

// The four flags choose which pieces of the full form are kept: drive, directory, name, extension.
// The extension starts at the last dot, so "movie.v2.qor" splits into "movie.v2" and ".qor".
TEST(GetFilePieces, RebuildsFromTheKeptPieces) {
  ScratchDir dir;
  std::filesystem::create_directory("sub.d");
  const std::string& cwd = dir.Path();
  const struct {
    const char* path;
    uint8_t drive, directory, name, extension;
    std::string result;
  } cases[] = {
      {"x/movie.v2.qor", 1, 1, 1, 1, cwd + "/x/movie.v2.qor"},
      {"x/movie.v2.qor", 0, 1, 0, 0, cwd + "/x/"},
      {"x/movie.v2.qor", 0, 0, 1, 1, "movie.v2.qor"},
      {"x/movie.v2.qor", 0, 0, 1, 0, "movie.v2"},
      {"x/movie.v2.qor", 0, 0, 0, 1, ".qor"},
      {" x/name ", 0, 0, 1, 1, "name"},
      {"sub.d", 1, 1, 1, 1, cwd + "/sub.d/"},  // a directory: never a name or extension
      {"sub.d/", 0, 0, 1, 1, ""},
      {"/", 1, 1, 1, 1, "/"},
      {"   ", 1, 1, 1, 1, "   "},            // a blank path is left alone
  };
  for (const auto& c : cases) {
    TextBuffer path(c.path, JOV_TEXT_SIZE);
    GetFilePieces(path.get(), c.drive, c.directory, c.name, c.extension);
    EXPECT_EQ(path.str(), c.result) << c.path << " " << int(c.directory) << int(c.name)
                                    << int(c.extension);
  }
}

TEST(GetTempName, NumberGroupsUnderThePrefix) {
  // Character k of the eight-character name is prefix character k while the prefix lasts, else 'A'
  // plus bits 4k..4k+3 of the number. For 0x12345678 the letters would be "IHGFEDCB"; the prefix
  // "QM" takes the first two places, which gives "QMGFEDCB".
  const struct {
    const char* directory;
    const char* prefix;
    uint32_t number;
    const char* name;
  } cases[] = {
      {"/tmp/", "QM", 0x12345678u, "/tmp/QMGFEDCB.AAA"},  // lowest 4-bit group first
      {"", "", 0, "AAAAAAAA.AAA"},
      {"d/", "", 0xFEDCBA98u, "d/IJKLMNOP.AAA"},
      {"", "LONGPREFIX", 1, "LONGPREF.AAA"},            // at most 8 characters of prefix
      {"", "abcdefgh", 0xFFFFFFFFu, "abcdefgh.AAA"},
  };
  for (const auto& c : cases) {
    TextBuffer name = quor::test::OutputBuffer();
    EXPECT_EQ(GetTempName(name.get(), c.directory, c.prefix, c.number), name.get());
    EXPECT_EQ(name.str(), c.name);
  }
  // The directory may be the output buffer itself, and a long one is cut to the buffer.
  TextBuffer same("/var/", JOV_TEXT_SIZE);
  // Directory and output may share one buffer, and the directory text still comes out whole in
  // front of the name.
  GetTempName(same.get(), same.get(), "T", 0);
  EXPECT_EQ(same.str(), "/var/TAAAAAAA.AAA");
  const std::string longDir(300, 'd');
  TextBuffer cut = quor::test::OutputBuffer();
  GetTempName(cut.get(), longDir.c_str(), "T", 0);
  // A 300-character directory fills the output to JOV_TEXT_SIZE - 1 characters, so no room is left
  // for any of the name.
  EXPECT_EQ(cut.str(), longDir.substr(0, JOV_TEXT_SIZE - 1));
}

}  // namespace
