// Bit fields and numbers: how they are packed into the file, the position between bits, and
// random mixes of every operation (across buffer boundaries, direction changes and reopening)
// against a plain model of the file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bit_file_model.h"
#include "file_fixture.h"
#include "scratch_dir.h"
#include "seeds.h"

namespace {

using quor::test::File;
using quor::test::FileBytes;
using quor::test::kCapacities;

// One operation of a packing case: 'b' uses value and bits, 'y', 'w' and 'd' use only value, and
// 'a' uses neither.
struct Step {
  char kind;  // 'b' PutBits, 'y' Put8, 'w' Put16, 'd' Put32, 'a' ByteAlign
  uint32_t value;
  uint32_t bits;
};

// Dispatches a Step to the matching JovFile call; a kind outside the five listed does nothing, as
// the switch has no default.
void Apply(JovFile* file, const Step& s) {
  switch (s.kind) {
    case 'b': JovFilePutBits(file, s.value, s.bits); break;
    case 'y': JovFilePut8(file, s.value); break;
    case 'w': JovFilePut16(file, s.value); break;
    case 'd': JovFilePut32(file, s.value); break;
    case 'a': JovFileByteAlign(file); break;
  }
}

// Later fields go into higher bits: in "Put16 after 4 bits", 0x1234 lands above the low nibble 0xF
// as 0x1234F, stored low byte first as 4F 23 01.
TEST(JovFileBitPacking, FieldsFillEachByteFromItsLowestBit) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    // A final partial byte shows up padded with zero bits, as in the 17-bit case, whose last bit
    // fills a byte of its own.
    std::vector<uint8_t> bytes;  // the closed file
  } cases[] = {
      {"3 bits of 5, 5 of 0", {{'b', 5, 3}, {'b', 0, 5}}, {0x05}},
      {"4 bits of A, 4 of 3", {{'b', 0xA, 4}, {'b', 0x3, 4}}, {0x3A}},
      {"Put16 on a byte boundary", {{'w', 0x1234, 0}}, {0x34, 0x12}},
      {"Put16 after 4 bits", {{'b', 0xF, 4}, {'w', 0x1234, 0}}, {0x4F, 0x23, 0x01}},
      {"Put32 after 1 bit", {{'b', 1, 1}, {'d', 0x89ABCDEF, 0}}, {0xDF, 0x9B, 0x57, 0x13, 0x01}},
      {"Put8 after 7 bits", {{'b', 0, 7}, {'y', 0xFF, 0}}, {0x80, 0x7F}},
      {"upper bits of the value are dropped", {{'b', 0xFF, 3}, {'b', 0, 5}}, {0x07}},
      {"0 bits write nothing", {{'b', 0xFFFFFFFF, 0}}, {}},
      {"33 bits are 1", {{'b', 0xFF, 33}}, {0x01}},
      {"17 bits: two bytes, then one bit", {{'b', 0x12345, 17}}, {0x45, 0x23, 0x01}},
      {"32 bits after 3", {{'b', 0, 3}, {'b', 0xFFFFFFFF, 32}}, {0xF8, 0xFF, 0xFF, 0xFF, 0x07}},
      {"3 and 9 bits of ones", {{'b', 7, 3}, {'b', 0x1FF, 9}}, {0xFF, 0x0F}},
      {"byte align pads with zero bits", {{'b', 3, 2}, {'a', 0, 0}, {'b', 1, 1}}, {0x03, 0x01}},
  };
  quor::test::ScratchDir dir;
  for (const auto& c : cases) {
    // Each case runs at every capacity in kCapacities, so the packed bytes must come out the same
    // however the writes are buffered.
    for (int32_t capacity : kCapacities) {
      File file(JovFileCreate(capacity, "bits"));
      ASSERT_TRUE(file);
      for (const Step& s : c.steps) Apply(file.get(), s);
      // Closing writes out the last partial byte, so the file is read only after reset.
      file.reset();
      EXPECT_EQ(FileBytes("bits"), c.bytes) << c.name << ", buffer " << capacity;
    }
  }
}

TEST(JovFileBitPacking, PartialBytesCountOnlyOnceCompleted) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("two", {0xA5, 0x3C});
  for (int32_t capacity : kCapacities) {
    File reader(JovFileOpen(capacity, "two", JOV_FILE_READ));
    ASSERT_TRUE(reader);
    // 0xA5 is 10100101: its low 3 bits give 5 and the next 5 give 0x14, and the byte position
    // moves only when the 8th bit is taken.
    EXPECT_EQ(JovFileGetBits(reader.get(), 3), 0x5u);
    EXPECT_EQ(JovFileGetPos(reader.get()), 0u);
    EXPECT_EQ(JovFileBitPos(reader.get()), 3u);
    EXPECT_EQ(JovFileGetBits(reader.get(), 5), 0x14u);
    EXPECT_EQ(JovFileGetPos(reader.get()), 1u);
    EXPECT_EQ(JovFileBitPos(reader.get()), 0u);

    File fresh(JovFileOpen(capacity, "two", JOV_FILE_READ));
    EXPECT_EQ(JovFileGetBits(fresh.get(), 8), 0xA5u);
    EXPECT_EQ(JovFileGetPos(fresh.get()), 1u);

    File writer(JovFileCreate(capacity, "written"));
    JovFilePutBits(writer.get(), 1, 3);
    EXPECT_EQ(JovFileGetPos(writer.get()), 0u);
    EXPECT_EQ(JovFileBitPos(writer.get()), 3u);
    JovFilePutBits(writer.get(), 1, 5);
    EXPECT_EQ(JovFileGetPos(writer.get()), 1u);
    EXPECT_EQ(JovFileBitPos(writer.get()), 0u);
  }
}

// Every capacity with several random scripts; the first script of each capacity also seeds the
// fuzz target.
TEST(JovFileScripts, RandomMixesMatchTheModel) {
  quor::test::ScratchDir dir;
  // Here capacity is an index into kScriptCapacities, and each (index, seed) pair seeds its own
  // generator, as index * 100 + seed never repeats for seeds 1 to 6.
  for (uint32_t capacity = 0; capacity < std::size(quor::test::kScriptCapacities); ++capacity) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      std::mt19937 random(capacity * 100 + seed);
      std::vector<uint8_t> script(4000);
      for (auto& b : script) b = static_cast<uint8_t>(random());
      // The first byte is overwritten with the index, so each saved script carries its capacity
      // index in its first byte.
      script[0] = static_cast<uint8_t>(capacity);
      EXPECT_EQ(quor::test::RunBitFileScript(script, dir.Path() + "/script"), "")
          << "buffer " << quor::test::kScriptCapacities[capacity] << ", seed " << seed;
      // Only the seed-1 script of each index is saved, under a name that holds the index.
      if (seed == 1) quor::test::WriteSeed("jovfile", "capacity-" + std::to_string(capacity), script);
    }
  }
}

}  // namespace
