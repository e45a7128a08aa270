// Lines of text, names (their limit, erase, rename), appending to a log, sizes by name, sharing
// between opens, and file times.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "scratch_dir.h"
#include "system_calls.h"
#include "test_memory.h"

namespace {

using quor::test::File;
using quor::test::FileBytes;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A line comes back without its end, whether '\n', '\r\n' or '\r\r\n'; a capacity of 4 keeps 3
// characters plus the terminator, so "abcdef" splits into "abc" and "def", and the newline after
// "def" then yields an empty line.
TEST(JovFileGetLine, LinesWithoutTheirEndsCutToTheCapacity) {
  const struct {
    std::string content;
    uint32_t capacity;
    std::vector<std::string> lines;  // then the empty text at the end
  } cases[] = {
      {"one\r\ntwo\n\nthree\r\r\nlast", 64, {"one", "two", "", "three", "last"}},
      {"abcdef\nxy\n", 4, {"abc", "def", "", "xy"}},  // "def" fills the text: its end comes next
      {"ab\n", 2, {"a", "b", ""}},
      {"\r\n\r\n", 64, {"", ""}},
      {"no end", 64, {"no end"}},
  };
  quor::test::ScratchDir dir;
  for (const auto& c : cases) {
    quor::test::WriteFileBytes("lines", Bytes(c.content));
    for (int32_t capacity : quor::test::kCapacities) {
      File file(JovFileOpen(capacity, "lines", JOV_FILE_READ));
      // One '#' beyond the capacity, checked afterwards, shows that GetLine never writes at index
      // capacity.
      std::vector<char> text(c.capacity + 1, '#');
      for (const std::string& line : c.lines) {
        EXPECT_EQ(std::string(JovFileGetLine(file.get(), text.data(), c.capacity)), line) << c.content;
      }
      // At the end GetLine returns empty text, and the position has reached the whole file.
      EXPECT_EQ(std::string(JovFileGetLine(file.get(), text.data(), c.capacity)), "") << c.content;
      EXPECT_EQ(text[c.capacity], '#');
      EXPECT_EQ(JovFileGetPos(file.get()), c.content.size());
    }
  }
}

TEST(JovFileGetLine, SmallCapacitiesReadNothing) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("lines", Bytes("abc\n"));
  File file(JovFileOpen(16, "lines", JOV_FILE_READ));
  char text[2] = {'#', '#'};
  // A capacity of 1 leaves room only for the terminator, so nothing is read and text[1] stays
  // untouched; a capacity of 0 returns text itself.
  EXPECT_STREQ(JovFileGetLine(file.get(), text, 1), "");
  EXPECT_EQ(text[1], '#');
  EXPECT_EQ(JovFileGetLine(file.get(), text, 0), text);
  EXPECT_EQ(JovFileGetPos(file.get()), 0u);
}

TEST(JovFileGetLine, AFileCutShorterSinceItWasMeasuredEndsTheLineWhereItEnds) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("shrinks", Bytes("abcdefghij"));
  for (int32_t capacity : quor::test::kCapacities) {
    File file(JovFileOpen(capacity, "shrinks", JOV_FILE_READ));
    EXPECT_EQ(JovFileSize(file.get()), 10u);
    // The size was taken as 10 at open; shrinking to 3 afterwards makes GetLine stop at the real
    // end, with the terminator at index 3 and nothing beyond.
    std::filesystem::resize_file("shrinks", 3);
    std::string text(64, '#');
    EXPECT_STREQ(JovFileGetLine(file.get(), text.data(), 64), "abc");
    EXPECT_EQ(text.substr(3), '\0' + std::string(60, '#'));  // nothing stored past the bytes read
    file.reset();
    quor::test::WriteFileBytes("shrinks", Bytes("abcdefghij"));
  }
}

TEST(JovFileNames, LongNamesAndBadModesAreRefused) {
  quor::test::ScratchDir dir;
  const std::size_t blocks = quor::test::LiveBlocks();
  // JOV_FILE_NAME_SIZE - 1 characters is the longest name accepted; one more is refused.
  const std::string longest(JOV_FILE_NAME_SIZE - 1, 'n');
  const std::string tooLong(JOV_FILE_NAME_SIZE, 'n');
  File created(JovFileCreate(0, longest.c_str()));
  ASSERT_TRUE(created);
  char name[JOV_FILE_NAME_SIZE];
  EXPECT_EQ(std::string(JovFileGetName(created.get(), name)), longest);
  EXPECT_EQ(std::string(name), longest);
  // With a null destination GetName hands back the file's own name field instead of copying.
  EXPECT_EQ(JovFileGetName(created.get(), nullptr), created->name);
  created.reset();

  std::filesystem::create_directory("folder");
  // The too-long name exists on disk, so its refusal comes from the length, not from a missing
  // file.
  quor::test::WriteFileBytes(tooLong, {1});
  EXPECT_EQ(JovFileCreate(0, tooLong.c_str()), nullptr);
  EXPECT_EQ(JovFileCreateWithRead(0, tooLong.c_str()), nullptr);
  EXPECT_EQ(JovFileOpen(0, tooLong.c_str(), JOV_FILE_READ), nullptr);
  EXPECT_EQ(JovFileOpen(0, longest.c_str(), 249), nullptr);
  EXPECT_EQ(JovFileOpen(0, longest.c_str(), 252), nullptr);
  EXPECT_EQ(JovFileOpen(0, nullptr, JOV_FILE_READ), nullptr);
  EXPECT_EQ(JovFileCreate(0, nullptr), nullptr);
  EXPECT_EQ(JovFileOpen(0, "missing", JOV_FILE_READ), nullptr);
  EXPECT_EQ(JovFileOpen(0, "folder", JOV_FILE_READ), nullptr);
  EXPECT_EQ(JovFileCreate(0, "folder"), nullptr);
  EXPECT_EQ(JovFileCreate(0, "no/such/folder/file"), nullptr);
  // No refused open or create leaves a block out, and the refused read open does not create
  // "missing".
  EXPECT_EQ(quor::test::LiveBlocks(), blocks);
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

// Erase returns 0 when the file is gone, 1 when there was none, and 2 for a folder or a null name,
// leaving the folder in place.
TEST(JovFileErase, DoneMissingOrRefused) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("there", {1});
  std::filesystem::create_directory("folder");
  EXPECT_EQ(JovFileErase("there"), 0);
  EXPECT_FALSE(std::filesystem::exists("there"));
  EXPECT_EQ(JovFileErase("there"), 1);
  EXPECT_EQ(JovFileErase("folder"), 2);
  EXPECT_TRUE(std::filesystem::exists("folder"));
  EXPECT_EQ(JovFileErase(nullptr), 2);
}

// Rename takes the new name first and returns 0 on a move, 1 for a missing source, and 2 when the
// new name exists, its folder is missing or a name is null; "other" always keeps its contents, so
// an existing file is never replaced.
TEST(JovFileRename, NewNameFirstNeverReplacing) {
  quor::test::ScratchDir dir;
  const struct {
    const char* newName;
    const char* existingName;
    int result;
  } cases[] = {
      {"moved", "source", 0},      {"moved", "missing", 1},          {"other", "source", 2},
      {"no/dir/x", "source", 2},   {nullptr, "source", 2},            {"moved", nullptr, 2},
  };
  for (const auto& c : cases) {
    // Each case starts with no "moved", a fresh "source" and an "other" that already exists.
    std::filesystem::remove("moved");
    quor::test::WriteFileBytes("source", Bytes("src"));
    quor::test::WriteFileBytes("other", Bytes("keep"));
    EXPECT_EQ(JovFileRename(c.newName, c.existingName), c.result)
        << (c.newName ? c.newName : "null") << " <- " << (c.existingName ? c.existingName : "null");
    EXPECT_EQ(Text(FileBytes("other")), "keep");
    EXPECT_EQ(std::filesystem::exists("source"), c.result != 0);
    if (c.result == 0) {
      EXPECT_EQ(Text(FileBytes("moved")), "src");
    }
  }
}

// LogString appends to an existing log or creates it; a null or empty text adds nothing, and a log
// in a missing folder is not created.
TEST(LogString, AppendsOrCreates) {
  quor::test::ScratchDir dir;
  LogString("log", "first ");
  EXPECT_EQ(Text(FileBytes("log")), "first ");
  LogString("log", "second\n");
  LogString("log", nullptr);
  LogString("log", "");
  EXPECT_EQ(Text(FileBytes("log")), "first second\n");
  LogString("no/such/dir/log", "x");
  EXPECT_FALSE(std::filesystem::exists("no/such/dir/log"));
  LogString(nullptr, "x");
}

// All 3000 characters are appended after the existing "start".
TEST(LogString, LongerThanItsBuffer) {
  quor::test::ScratchDir dir;
  const std::string text(3000, 'z');
  quor::test::WriteFileBytes("log", Bytes("start"));
  LogString("log", text.c_str());
  EXPECT_EQ(Text(FileBytes("log")), "start" + text);
}

TEST(JovFileSizeByName, OpenableFilesOnly) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("data", std::vector<uint8_t>(1234, 7));
  std::filesystem::create_directory("folder");
  // jovfilesize gives a file's length, and 0 for a missing file, a folder or a null name.
  EXPECT_EQ(jovfilesize("data"), 1234u);
  EXPECT_EQ(jovfilesize("missing"), 0u);
  EXPECT_EQ(jovfilesize("folder"), 0u);
  EXPECT_EQ(jovfilesize(nullptr), 0u);
}

enum class How { kOpen, kOpenReadWrite, kCreate, kCreateWithRead };

// Opens name in one of four ways, each with capacity 16; the final return is reached only for a
// value outside the enum.
JovFile* Start(How how, const char* name) {
  switch (how) {
    case How::kOpen: return JovFileOpen(16, name, JOV_FILE_READ);
    case How::kOpenReadWrite: return JovFileOpen(16, name, JOV_FILE_READ_WRITE);
    case How::kCreate: return JovFileCreate(16, name);
    case How::kCreateWithRead: return JovFileCreateWithRead(16, name);
  }
  return nullptr;
}

// Readers share the file and can join a CreateWithRead, while every pairing here with a create
// second, or with a plain Create first, is refused.
TEST(JovFileSharing, ReadersShareAndCreatesNeedTheFileToThemselves) {
  const struct {
    How first, second;
    bool secondOpens;
  } cases[] = {
      {How::kOpen, How::kOpen, true},
      {How::kOpen, How::kOpenReadWrite, true},
      {How::kCreateWithRead, How::kOpen, true},
      {How::kCreate, How::kOpen, false},
      {How::kOpen, How::kCreate, false},
      {How::kOpen, How::kCreateWithRead, false},
      {How::kCreateWithRead, How::kCreate, false},
      {How::kCreate, How::kCreateWithRead, false},
  };
  quor::test::ScratchDir dir;
  for (const auto& c : cases) {
    quor::test::WriteFileBytes("shared", Bytes("content"));
    File first(Start(c.first, "shared"));
    ASSERT_TRUE(first);
    File second(Start(c.second, "shared"));
    EXPECT_EQ(second != nullptr, c.secondOpens) << int(c.first) << " then " << int(c.second);
    // A refused create must not have truncated the file first.
    if (c.first == How::kOpen && !second) {
      EXPECT_EQ(Text(FileBytes("shared")), "content");  // a refused create empties nothing
    }
  }
}

TEST(JovFileSharing, AReaderFollowsAFileWhileItIsWritten) {
  quor::test::ScratchDir dir;
  File writer(JovFileCreateWithRead(64, "growing"));
  JovFilePut32(writer.get(), 0x11223344);
  JovFileFlush(writer.get(), 1);
  File reader(JovFileOpen(64, "growing", JOV_FILE_READ));
  ASSERT_TRUE(reader);
  EXPECT_EQ(JovFileGet32(reader.get()), 0x11223344u);
  // The reader meets the end after the 4 flushed bytes and gets 0; once the writer flushes 3 more,
  // the same reader takes all 3 with a single system read.
  EXPECT_EQ(JovFileGet8(reader.get()), 0u);  // the end, for now
  EXPECT_TRUE(JovFileAtEnd(reader.get()));

  const std::vector<uint8_t> more = {5, 6, 7};
  JovFilePut(writer.get(), more.data(), 3);
  JovFileFlush(writer.get(), 0);
  quor::test::ResetSystemCalls();
  for (uint8_t b : more) EXPECT_EQ(JovFileGet8(reader.get()), b);
  EXPECT_EQ(quor::test::CountedSystemCalls().reads, 1);  // still through the buffer
}

TEST(JovFileTimes, SetTimeFlushesFirstAndReadsBack) {
  quor::test::ScratchDir dir;
  // The high word of a day in 2023, in 100-ns units since 1601.
  const uint32_t high = 0x01D9'4000;
  // The high word becomes a 64-bit count with a zero low word, divided by 10^7 for seconds and
  // moved back by the 11644473600 seconds from 1601 to 1970.
  const int64_t unixSeconds = int64_t((uint64_t(high) << 32) / 10000000) - 11644473600;
  File file(JovFileCreate(4096, "dated"));
  JovFilePut32(file.get(), 1);
  JovFilePutBits(file.get(), 1, 3);
  // SetTime follows a partial byte, yet the file holds 5 bytes and keeps the set time after
  // closing: the pending data, padded byte included, is written before the time is set.
  JovFileSetTime(file.get(), high);
  EXPECT_EQ(JovFileGetTime(file.get()), high);
  file.reset();  // nothing left to write, so the time stays
  struct stat info {};
  ASSERT_EQ(::stat("dated", &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, unixSeconds);
  EXPECT_EQ(info.st_atim.tv_sec, unixSeconds);
  EXPECT_EQ(info.st_size, 5);

  File again(JovFileOpen(0, "dated", JOV_FILE_READ));
  EXPECT_EQ(JovFileGetTime(again.get()), high);
}

}  // namespace
