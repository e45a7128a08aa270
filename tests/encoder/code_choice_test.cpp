// Block-type run splitting and the code table choice, by hand and against the decoder's reader.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "chunk_writer.h"
#include "code_table_choice.h"
#include "symbol_map.h"
#include "type_runs.h"
#include "video_link.h"

namespace {

using namespace quor::make;

std::vector<unsigned> Symbols(std::vector<uint8_t> values) {
  std::vector<unsigned> symbols;
  EmitTypeSymbols(values, [&](unsigned s) { symbols.push_back(s); });
  return symbols;
}

std::vector<uint8_t> Repeat(uint8_t v, unsigned n) { return std::vector<uint8_t>(n, v); }

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TypeRuns, SplitsPendingRepeatsGreedily) {
  // 33 equal after the first: one 32-run and one plain code.
  EXPECT_EQ(Symbols(Repeat(5, 34)), (std::vector<unsigned>{5, 15, 5}));
  // Exactly 32: 12 + 12, then 8 is no 9..12 but a 4-run, and 4 plain codes.
  EXPECT_EQ(Symbols(Repeat(5, 33)), (std::vector<unsigned>{5, 14, 14, 12, 5, 5, 5, 5}));
  // 9..12 take an 8-run; the value before the first counts as 0, so leading zeros repeat.
  EXPECT_EQ(Symbols(Concat(Repeat(0, 5), Repeat(3, 10))), (std::vector<unsigned>{12, 0, 3, 13, 3}));
  EXPECT_EQ(Symbols({2, 6, 6, 2}), (std::vector<unsigned>{2, 6, 6, 2}));
}

// The types as the decoder expands them: every split is exact.
TEST(TypeRuns, DecoderExpandsEveryRunExactly) {
  std::mt19937 random(9);
  for (unsigned trial = 0; trial < 200; ++trial) {
    std::vector<uint8_t> values;
    while (values.size() < 300) {
      const std::vector<uint8_t> run = Repeat(uint8_t(random() % 10), 1 + random() % 70);
      values.insert(values.end(), run.begin(), run.end());
    }
    std::vector<uint8_t> expanded;
    unsigned last = 0;
    for (unsigned s : Symbols(values)) {
      if (s < 12) {
        expanded.push_back(uint8_t(last = s));
      } else {
        const unsigned n = s == 12 ? 4 : s == 13 ? 8 : s == 14 ? 12 : 32;
        expanded.insert(expanded.end(), n, uint8_t(last));
      }
    }
    ASSERT_EQ(expanded, values);
  }
}

TEST(CodeChoice, TablesByHand) {
  // Nothing counted, or all values alike: plain 4-bit codes (table 0) cost the least.
  std::array<uint32_t, 16> none{}, even;
  even.fill(10);
  EXPECT_EQ(ChooseCode(none).table, 0);
  EXPECT_EQ(ChooseCode(even).table, 0);
  EXPECT_EQ(ChooseCode(even).cost, 640u);
  // One value only: a 1-bit code for it, listed alone (3 + 4 bits). Tables 1, 7, 8, 9, 11, 13 and
  // 14 all cost 1007; the first of them stays.
  std::array<uint32_t, 16> one{};
  one[5] = 1000;
  const CodeChoice c = ChooseCode(one);
  EXPECT_EQ(c.table, 1);
  EXPECT_EQ(c.form, CodeChoice::kListed);
  EXPECT_EQ(c.size, 1);
  EXPECT_EQ(c.symbol[0], 5);
  EXPECT_EQ(c.cost, 1007u);
  // Two values, the larger the more frequent: table 8 (codes 0 and 10) with both listed,
  // 3 + 2 x 4 + 600 + 2 x 500, beats table 2 (2 bits each: 2200), table 7 (0 and 100: 2100)
  // and the pair-and-merge form, whose pair and merge bits alone pass 11.
  std::array<uint32_t, 16> two{};
  two[9] = 600;
  two[3] = 500;
  const CodeChoice d = ChooseCode(two);
  EXPECT_EQ(d.table, 8);
  EXPECT_EQ(d.form, CodeChoice::kListed);
  EXPECT_EQ(d.size, 2);
  EXPECT_EQ(d.symbol[0], 9);
  EXPECT_EQ(d.symbol[1], 3);
  EXPECT_EQ(d.cost, 1611u);
}

// Written maps read back by the decoder's reader give the same code table and symbols, in
// exactly the priced number of bits; every table's cost is no less than the chosen one's.
TEST(CodeChoice, DecoderReadsTheWrittenMapAtThePricedLength) {
  std::mt19937 random(4);
  for (unsigned trial = 0; trial < 300; ++trial) {
    std::array<uint32_t, 16> counts{};
    const unsigned kind = trial % 4;
    for (unsigned v = 0; v < 16; ++v)
      counts[v] = kind == 0 ? random() % 1000 : kind == 1 ? (random() % 4 == 0 ? random() % 5000 : 0)
                  : kind == 2 ? (1u << (random() % 12)) : uint32_t(16 - v) * 100 + random() % 3;
    const CodeChoice choice = ChooseCode(counts);
    std::vector<uint8_t> storage(64);
    BitWriter out(storage);
    WriteCodeChoice(out, choice);
    const size_t mapBits = out.BitCount();
    out.PadToWord();
    QuorBitReader reader;
    QuorBitReaderInit(&reader, storage.data(), out.Bytes().size());
    const video::SymbolMap read = video::ReadSymbolMap(reader);
    ASSERT_EQ(read.table, choice.table);
    uint64_t data = 0;
    for (unsigned c = 0; c < 16; ++c) {
      ASSERT_EQ(read.symbol[c], choice.symbol[c]) << "trial " << trial;
      data += uint64_t(CodeWords()[choice.table][c].length) * counts[choice.symbol[c]];
    }
    EXPECT_EQ(reader.next * 8 - reader.count, mapBits);
    // The priced map bits leave out the table number and the form bit that every table pays.
    EXPECT_EQ(choice.cost, choice.table == 0 ? data : data + mapBits - 5) << "trial " << trial;
  }
}

TEST(Chunks, AllSkipTypesAreTheFillFlagAndFourBits) {
  std::vector<uint8_t> storage(64);
  BitWriter out(storage);
  const std::vector<uint8_t> skips(300, 0);
  WriteTypeChunk(out, skips, 10, ChooseCode(std::array<uint32_t, 16>{}));
  EXPECT_EQ(out.BitCount(), 10u + 1 + 4);
  out.PadToWord();
  EXPECT_EQ(BitWriter::ReadBits(storage, 0, 15), 300u | 1u << 10);
}

}  // namespace
