// Failures and hostile input: a full device, a buffer that cannot be allocated, reads of short
// files, null files, and an unbuffered file turning from reading to writing between bits.
#include <gtest/gtest.h>
#include <unistd.h>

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

// /dev/full accepts the open but fails every write, so writeError becomes 1 and stays 1, while
// positions still advance: to 11 once the flush pads the 2-bit field.
TEST(JovFileWriteError, AFullDeviceSetsItForGood) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (int32_t capacity : quor::test::kCapacities) {
    File file(JovFileCreate(capacity, "/dev/full"));
    ASSERT_TRUE(file);
    const std::vector<uint8_t> bytes(10, 0x55);
    // Put counts all 10 bytes as taken at every capacity, so the failure is seen only through
    // writeError after flushing.
    EXPECT_EQ(JovFilePut(file.get(), bytes.data(), 10), 10u);
    JovFileFlush(file.get(), 0);
    EXPECT_EQ(file->writeError, 1u) << capacity;
    EXPECT_EQ(JovFileGetPos(file.get()), 10u);  // the stream goes on
    JovFilePutBits(file.get(), 3, 2);
    JovFileFlush(file.get(), 1);
    EXPECT_EQ(file->writeError, 1u);
    EXPECT_EQ(JovFileGetPos(file.get()), 11u);
  }
}

TEST(JovFileWriteError, ReadOnlyFilesRefuseWrites) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("ro", {1, 2, 3});
  File file(JovFileOpen(16, "ro", JOV_FILE_READ));
  // The put byte stands at position 0, so the next Get8 reads position 1, value 2, and writeError
  // becomes 1 only during that Get8.
  JovFilePut8(file.get(), 9);
  EXPECT_EQ(file->writeError, 0u);  // still in the buffer
  EXPECT_EQ(JovFileGet8(file.get()), 2u);
  EXPECT_EQ(file->writeError, 1u);
  file.reset();
  EXPECT_EQ(FileBytes("ro"), (std::vector<uint8_t>{1, 2, 3}));
}

// With the buffer allocation failed the open still succeeds, each Get8 costs one system read, and
// Put16 at position 2 stores 0xBBAA low byte first over bytes 2 and 3.
TEST(JovFileMemory, ABufferThatCannotBeAllocatedLeavesTheFileUnbuffered) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("data", {10, 20, 30, 40});
  const std::size_t blocks = quor::test::LiveBlocks();
  quor::test::FailAllocationAfter(1);  // the object, not the buffer
  File file(JovFileOpen(64, "data", JOV_FILE_READ_WRITE));
  ASSERT_TRUE(file);
  quor::test::ResetSystemCalls();
  EXPECT_EQ(JovFileGet8(file.get()), 10u);
  EXPECT_EQ(JovFileGet8(file.get()), 20u);
  EXPECT_EQ(quor::test::CountedSystemCalls().reads, 2);  // one each: no buffer
  JovFilePut16(file.get(), 0xBBAA);
  EXPECT_EQ(JovFileGetPos(file.get()), 4u);
  file.reset();
  EXPECT_EQ(FileBytes("data"), (std::vector<uint8_t>{10, 20, 0xAA, 0xBB}));
  // Closing returns every block the open took, so the live count is back to its start.
  EXPECT_EQ(quor::test::LiveBlocks(), blocks);

  quor::test::FailAllocationAfter(0);  // the object itself
  EXPECT_EQ(JovFileOpen(64, "data", JOV_FILE_READ), nullptr);
  // An armed failure fires once and resets to -1, so it is armed again for the create, which must
  // not leave a file behind.
  quor::test::FailAllocationAfter(0);
  EXPECT_EQ(JovFileCreate(64, "new"), nullptr);
  EXPECT_FALSE(std::filesystem::exists("new"));
  EXPECT_EQ(quor::test::LiveBlocks(), blocks);
}

// Each loop turn writes and reads one file and closes it at the end of the turn; an equal count
// afterwards means no capacity leaves a block out.
TEST(JovFileMemory, EveryBlockIsReturned) {
  quor::test::ScratchDir dir;
  const std::size_t blocks = quor::test::LiveBlocks();
  for (int32_t capacity : quor::test::kCapacities) {
    File file(JovFileCreate(capacity, "blocks"));
    JovFilePut32(file.get(), 1);
    JovFileGet8(file.get());
  }
  EXPECT_EQ(quor::test::LiveBlocks(), blocks);
}

TEST(JovFileShortFiles, ReadsDeliverWhatIsThereAndStayInside) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("short", {0x11, 0x22, 0x33});
  const struct {
    const char* name;
    // Bits taken with GetBits before the read under test; 0 takes none.
    uint32_t skipBits;  // read first
    char read;          // 'n' GetNB, 'g' Get, 'd' Get32, 'b' GetBits(32)
    uint32_t count;     // bytes asked
    uint32_t delivered;
    std::vector<uint8_t> bytes;  // 'n' and 'g'
    uint32_t value;              // 'd' and 'b'
    uint32_t position;
    // In "Get across 4 bits" the low 4 bits of 0x11 are skipped, so bytes come out shifted: 0x21
    // and 0x32 from 0x11 0x22 0x33, leaving 0x3 unread and the position at the partly read byte 2.
    uint32_t tail;  // 32 bits read then: what is left
  } cases[] = {
      {"GetNB past the end", 0, 'n', 10, 3, {0x11, 0x22, 0x33}, 0, 3, 0},
      {"Get across 4 bits", 4, 'g', 5, 2, {0x21, 0x32}, 0, 2, 0x3},
      {"Get32 of 3 bytes", 0, 'd', 4, 0, {}, 0x332211, 3, 0},
      {"Get32 after 4 bits", 4, 'd', 4, 0, {}, 0x33221, 3, 0},
      {"32 bits after 20", 20, 'b', 4, 0, {}, 0x3, 3, 0},
      {"GetNB of nothing", 0, 'n', 0, 0, {}, 0, 0, 0x332211},
  };
  for (const auto& c : cases) {
    for (int32_t capacity : quor::test::kCapacities) {
      File file(JovFileOpen(capacity, "short", JOV_FILE_READ));
      JovFileGetBits(file.get(), c.skipBits);
      // The vector is exactly count bytes, so a read storing more than asked would go past it.
      std::vector<uint8_t> out(c.count);  // exactly as large as asked
      switch (c.read) {
        case 'n': EXPECT_EQ(JovFileGetNB(file.get(), out.data(), c.count), c.delivered) << c.name; break;
        case 'g': EXPECT_EQ(JovFileGet(file.get(), out.data(), c.count), c.delivered) << c.name; break;
        case 'd': EXPECT_EQ(JovFileGet32(file.get()), c.value) << c.name; break;
        case 'b': EXPECT_EQ(JovFileGetBits(file.get(), 32), c.value) << c.name; break;
      }
      if (c.read == 'n' || c.read == 'g') {
        out.resize(c.delivered);
        EXPECT_EQ(out, c.bytes) << c.name;
      }
      EXPECT_EQ(JovFileGetPos(file.get()), c.position) << c.name << ", buffer " << capacity;
      // Whatever came before, a 32-bit read then ends exactly at the end: position 3, no partial
      // byte, AtEnd true.
      EXPECT_EQ(JovFileGetBits(file.get(), 32), c.tail) << c.name;
      EXPECT_EQ(JovFileGetPos(file.get()), 3u) << c.name;
      EXPECT_EQ(JovFileBitPos(file.get()), 0u) << c.name;
      EXPECT_TRUE(JovFileAtEnd(file.get())) << c.name;
    }
  }
}

// A null file reads as empty and at its end, writes take nothing, Put16 and PutBits return the
// value given, GetName gives null, and the calls without a result must simply return.
TEST(JovFileNullFiles, AnswerZeroAndDoNothing) {
  uint8_t bytes[4] = {};
  char text[8] = "x";
  EXPECT_EQ(JovFileGetPos(nullptr), 0u);
  EXPECT_EQ(JovFileSetPos(nullptr, 5), 0u);
  EXPECT_EQ(JovFileSize(nullptr), 0u);
  EXPECT_TRUE(JovFileAtEnd(nullptr));
  EXPECT_FALSE(JovFileIsInBuffer(nullptr, 0));
  EXPECT_EQ(JovFileBitPos(nullptr), 0u);
  EXPECT_EQ(JovFileGetNB(nullptr, bytes, 4), 0u);
  EXPECT_EQ(JovFileGet(nullptr, bytes, 4), 0u);
  EXPECT_EQ(JovFileGet32(nullptr), 0u);
  EXPECT_EQ(JovFileGetBits(nullptr, 7), 0u);
  EXPECT_STREQ(JovFileGetLine(nullptr, text, sizeof text), "");
  EXPECT_EQ(JovFilePutNB(nullptr, bytes, 4), 0u);
  EXPECT_EQ(JovFilePut(nullptr, bytes, 4), 0u);
  EXPECT_EQ(JovFilePut16(nullptr, 9), 9u);
  EXPECT_EQ(JovFilePutBits(nullptr, 9, 4), 9u);
  EXPECT_EQ(JovFileGetName(nullptr, text), nullptr);
  EXPECT_EQ(JovFileGetTime(nullptr), 0u);
  JovFileByteAlign(nullptr);
  JovFileAlign(nullptr, 4);
  JovFileFlush(nullptr, 1);
  JovFileSetTime(nullptr, 1);
  JovFileClose(nullptr);
}

// A partly read byte counts as not passed: writing starts on it, buffered or not.
TEST(JovFileDirections, WritingAfterPartOfAByteRewritesThatByte) {
  quor::test::ScratchDir dir;
  for (int32_t capacity : quor::test::kCapacities) {
    quor::test::WriteFileBytes("turn", {0xFF, 0xFF, 0xFF});
    File file(JovFileOpen(capacity, "turn", JOV_FILE_READ_WRITE));
    EXPECT_EQ(JovFileGetBits(file.get(), 3), 7u);
    // The 3 bits read leave byte 0 unpassed, so 0x5A replaces all of byte 0 and the position
    // becomes 1; the next 2 bits then start byte 1, which ends up 0x01.
    JovFilePutBits(file.get(), 0x5A, 8);
    EXPECT_EQ(JovFileGetPos(file.get()), 1u);
    JovFilePutBits(file.get(), 1, 2);
    EXPECT_EQ(JovFileGet8(file.get()), 0xFFu);  // the padded byte 1 is passed
    EXPECT_EQ(JovFileGetPos(file.get()), 3u);
    file.reset();
    EXPECT_EQ(FileBytes("turn"), (std::vector<uint8_t>{0x5A, 0x01, 0xFF})) << capacity;
  }
}

}  // namespace
