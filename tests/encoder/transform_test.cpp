// The forward multipliers, the forward transform with quantisation, and the coefficient and
// residue codings, each checked against the decoder's own tables and readers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "coefficient_coding.h"
#include "forward_transform.h"
#include "video_link.h"

namespace {

using namespace quor::make;

constexpr double kS[16] = {1, 4.0 / 3, 5.0 / 3, 2, 8.0 / 3, 7.0 / 2, 4, 5, 6, 8, 12, 17, 22, 28, 34, 44};
constexpr int kIntraM[64] = {16, 16, 16, 19, 16, 19, 22, 22, 22, 22, 26, 24, 26, 22, 22, 27, 27, 27, 26, 26, 26, 29,
                             29, 29, 27, 27, 27, 26, 34, 34, 34, 29, 29, 29, 27, 27, 37, 34, 34, 32, 32, 29, 29, 38,
                             37, 35, 35, 34, 35, 40, 40, 40, 38, 38, 48, 48, 46, 46, 58, 56, 56, 69, 69, 83};
constexpr int kInterM[64] = {16, 17, 17, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 22,
                             22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23, 24, 24, 24, 25, 24, 24, 24, 25,
                             26, 26, 26, 26, 25, 27, 27, 27, 27, 27, 28, 28, 28, 28, 30, 30, 30, 31, 31, 33};

double A(int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16); }

TEST(ForwardTables, FollowTheFormulaWithTheListedExceptions) {
  struct Exception {
    bool intra;
    unsigned q, i;
    uint32_t value;
  };
  const Exception exceptions[] = {{true, 0, 39, 950144}, {true, 1, 2, 300955},  {true, 1, 15, 608903},
                                  {true, 4, 31, 334358}, {true, 5, 8, 78544},   {true, 9, 31, 111453},
                                  {false, 0, 5, 593149}, {false, 1, 59, 646425}, {false, 3, 54, 511438}};
  for (const bool intra : {true, false}) {
    for (unsigned q = 0; q < 16; ++q)
      for (unsigned i = 0; i < 64; ++i) {
        const int m = intra ? kIntraM[i] : kInterM[i];
        uint32_t expected = uint32_t(std::llround(8388608.0 / (kS[q] * m * A(int(i / 8)) * A(int(i % 8)))));
        for (const Exception& e : exceptions)
          if (e.intra == intra && e.q == q && e.i == i) {
            EXPECT_EQ(e.value, expected + 1) << "exception " << q << "," << i;
            expected = e.value;
          }
        const uint32_t f = (intra ? kIntraForward : kInterForward)[q][i];
        ASSERT_EQ(f, expected) << (intra ? "intra" : "inter") << " q" << q << " position " << i;
        // The inverse of the dequantisation entry: the product is 2^35 to within the two roundings.
        const double t = (intra ? video::kIntraQuant : video::kInterQuant)[q][i];
        EXPECT_NEAR(double(f) * t / 34359738368.0, 1.0, 1.5 / f + 1.5 / t) << q << "," << i;
      }
  }
}

// Quantising at q = 0 and running the decoder's inverse gives back the input to within a few
// levels (modulo 256), also for the strongest edges, whose products overflow 32 bits.
TEST(ForwardTransform, InvertsTheDecodersTransformOnExtremeBlocks) {
  std::mt19937 random(7);
  for (unsigned trial = 0; trial < 40; ++trial) {
    uint8_t block[64], prediction[64];
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned kind = trial % 4;
      block[i] = kind == 0   ? ((i / 8 + i % 8) % 2 ? 255 : 0)  // checkerboard
                 : kind == 1 ? (i % 8 < 4 ? 0 : 255)            // vertical edge
                 : kind == 2 ? uint8_t(random() & 1 ? 255 : 0)
                             : uint8_t(random());
      prediction[i] = uint8_t(255 - block[i]);  // residuals of +-255
    }
    int32_t input[64];
    int64_t transform[64];
    int16_t coefficients[64];
    uint8_t rebuilt[64];
    for (unsigned i = 0; i < 64; ++i) input[i] = block[i];
    ForwardDct(input, transform);
    Quantise(transform, kIntraForward[0], coefficients);
    video::IdctPut(rebuilt, 8, coefficients, 0, false);
    // Outputs wrap modulo 256 (a 255 that rings one above reads back as 0): compare wrapped.
    for (unsigned i = 0; i < 64; ++i)
      ASSERT_LE(std::abs(int8_t(uint8_t(rebuilt[i] - block[i]))), 3) << "intra trial " << trial << " at " << i;

    for (unsigned i = 0; i < 64; ++i) input[i] = int32_t(block[i]) - prediction[i];
    ForwardDct(input, transform);
    Quantise(transform, kInterForward[0], coefficients);
    int16_t clampedDc = coefficients[0];
    ASSERT_LE(std::abs(clampedDc), 2047);
    // Inter reconstruction wraps modulo 256: compare the added difference.
    uint8_t zero[64] = {};
    video::IdctAdd(rebuilt, 8, coefficients, 0, zero, false);
    for (unsigned i = 0; i < 64; ++i) {
      const int difference = int8_t(uint8_t(rebuilt[i] - uint8_t(input[i])));
      ASSERT_LE(std::abs(difference), 3) << "inter trial " << trial << " at " << i;
    }
  }
}

TEST(ForwardTransform, FlatBlockHasOnlyItsDc) {
  int32_t input[64];
  for (int32_t& v : input) v = 128;
  int64_t transform[64];
  int16_t coefficients[64];
  ForwardDct(input, transform);
  EXPECT_TRUE(Quantise(transform, kIntraForward[0], coefficients));
  EXPECT_EQ(coefficients[0], 1024);  // the DC that the decoder turns back into 128
}

std::vector<uint8_t> Words(BitWriter& w, std::vector<uint8_t>& storage) {
  w.PadToWord();
  return {storage.begin(), storage.begin() + long(w.Bytes().size())};
}

// Coefficient blocks coded and decoded: the same coefficients, the counted bits are the bits the
// decoder reads, and the plane count is the bit length of the largest magnitude.
TEST(CoefficientCoding, DecoderReadsBackEveryBlockAndExactlyTheCountedBits) {
  std::mt19937 random(11);
  for (unsigned trial = 0; trial < 300; ++trial) {
    int16_t block[64] = {};
    const unsigned density = trial % 5;
    const int range = trial % 3 == 0 ? 1 : trial % 3 == 1 ? 40 : 32767;
    for (unsigned i = 1; i < 64; ++i)
      if (random() % 5 < density) block[i] = int16_t(int(random() % (2 * range + 1)) - range);
    if (trial == 0) block[63] = -32767;
    std::vector<uint8_t> storage(512);
    BitWriter w(storage);
    CodeCoefficients(block, w);
    const size_t written = w.BitCount();
    EXPECT_EQ(written, CoefficientBits(block));
    const std::vector<uint8_t> bytes = Words(w, storage);
    QuorBitReader reader;
    QuorBitReaderInit(&reader, bytes.data(), bytes.size());
    int16_t decoded[64];
    decoded[0] = 0;
    const unsigned planes = video::DecodeCoefficients(decoded, reader);
    int16_t largest = 0;
    for (unsigned i = 1; i < 64; ++i) largest = std::max<int16_t>(largest, int16_t(std::abs(block[i])));
    EXPECT_EQ(planes, unsigned(std::bit_width(unsigned(largest))));
    for (unsigned i = 1; i < 64; ++i) ASSERT_EQ(decoded[i], block[i]) << "trial " << trial << " position " << i;
    EXPECT_EQ(reader.next * 8 - reader.count, written) << "trial " << trial;
  }
}

// A residue with a single +3 at block position 0, worked out by hand: 3 bits of top plane (1);
// pass m = 2: three empty quad-and-group entries (0 0 0), the quad at 0 (1), index 0 gets a value
// (0) with a + sign (0): event 0 after 9 bits; indexes 1..3 wait (1 1 1). Pass m = 1: index 0's
// refinement bit is 1: event 1 after 13 bits; then three singles and three entries, all 0.
TEST(ResidueCoding, EventsOfASingleValueByHand) {
  int8_t residual[64] = {};
  residual[0] = 3;
  BitCounter counter;
  std::vector<std::pair<unsigned, size_t>> events;
  CodeResidue(residual, counter, [&](unsigned k, uint8_t value, size_t bits) {
    EXPECT_EQ(k, 0u);
    events.push_back({value, bits});
  });
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (std::pair<unsigned, size_t>{2, 9}));
  EXPECT_EQ(events[1], (std::pair<unsigned, size_t>{3, 13}));
  EXPECT_EQ(counter.bits, 19u);
}

// Random residues coded completely: for every event limit the decoder stops exactly at the end of
// that event's bits and holds the values the events gave so far.
TEST(ResidueCoding, EveryEventLimitStopsWhereTheEventEnds) {
  std::mt19937 random(5);
  for (unsigned trial = 0; trial < 60; ++trial) {
    int8_t residual[64] = {};
    const int range = trial % 3 == 0 ? 2 : trial % 3 == 1 ? 30 : 128;
    for (unsigned i = 0; i < 64; ++i)
      if (random() % 3 == 0) residual[i] = int8_t(std::clamp(int(random() % (2 * range + 1)) - range, -128, 127));
    residual[trial % 64] = trial % 2 ? -128 : 127;
    std::vector<uint8_t> storage(256);
    BitWriter w(storage);
    std::vector<size_t> ends;
    std::vector<std::array<uint8_t, 64>> states;
    std::array<uint8_t, 64> state{};
    CodeResidue(residual, w, [&](unsigned k, uint8_t value, size_t bits) {
      state[k] = value;
      ends.push_back(bits);
      states.push_back(state);
    });
    const std::vector<uint8_t> bytes = Words(w, storage);
    for (size_t limit = 0; limit < ends.size(); limit += 1 + limit / 8) {
      QuorBitReader reader;
      QuorBitReaderInit(&reader, bytes.data(), bytes.size());
      uint8_t decoded[64];
      video::DecodeResidueCoded(decoded, reader, uint32_t(limit));
      ASSERT_EQ(reader.next * 8 - reader.count, ends[limit]) << "trial " << trial << " limit " << limit;
      for (unsigned k = 0; k < 64; ++k) ASSERT_EQ(decoded[k], states[limit][k]) << trial << " " << limit << " " << k;
    }
    // The complete coding holds the residual itself.
    QuorBitReader reader;
    QuorBitReaderInit(&reader, bytes.data(), bytes.size());
    uint8_t decoded[64];
    video::DecodeResidueCoded(decoded, reader, 100000);
    for (unsigned k = 0; k < 64; ++k) ASSERT_EQ(int8_t(decoded[k]), residual[video::kCoefficientScan[k]]);
  }
}

}  // namespace
