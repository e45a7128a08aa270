// The AVX2 transform kernels against the plain ones (the plain inverse is the decoder's own):
// random and extreme coefficients and transforms, every quantiser, intra and inter.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "block_isa.h"
#include "forward_transform.h"
#include "transform_kernels.h"

namespace {

using namespace quor::make;

// Blocks and differences: random, extreme edges (0 beside 255, and -255 beside 255), flat.
TEST(TransformKernels, Avx2ForwardEqualsPlain) {
  // The AVX2 table is null on processors without the instructions, so the test skips rather than
  // fails.
  const TransformKernels* avx2 = Avx2TransformKernels();
  if (!avx2) GTEST_SKIP() << "no AVX2 on this processor";
  const TransformKernels& plain = PlainTransformKernels();
  // A fixed seed makes each trial reproducible, so the trial number in a failure message
  // identifies its inputs.
  std::mt19937 random(4);
  for (unsigned trial = 0; trial < 20000; ++trial) {
    uint8_t block[64], prediction[64];
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned r = i / 8, c = i % 8;
      // Four kinds cycle with the trial: random pairs; a checkerboard whose phase flips every four
      // trials, with a complementary prediction giving differences of ±255; random 0/255 patterns;
      // and flat blocks.
      switch (trial % 4) {
        case 0: block[i] = uint8_t(random()), prediction[i] = uint8_t(random()); break;
        case 1: block[i] = (r + c + trial / 4) % 2 ? 255 : 0, prediction[i] = 255 - block[i]; break;
        case 2: block[i] = (random() >> (r * 3 + c)) & 1 ? 255 : 0, prediction[i] = (random() & 1) ? 255 : 0; break;
        default: block[i] = uint8_t(trial), prediction[i] = uint8_t(trial * 7); break;
      }
    }
    // Each block is transformed on its own (null prediction) and as a difference from the
    // prediction.
    for (const uint8_t* p : {static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(prediction)}) {
      int32_t a[64], b[64];
      plain.forward(block, p, a);
      avx2->forward(block, p, b);
      ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "trial " << trial << (p ? " difference" : " block");
    }
  }
}

TEST(TransformKernels, Avx2EqualsPlain) {
  const TransformKernels* avx2 = Avx2TransformKernels();
  if (!avx2) GTEST_SKIP() << "no AVX2 on this processor";
  const TransformKernels& plain = PlainTransformKernels();
  std::mt19937 random(3);
  for (unsigned trial = 0; trial < 20000; ++trial) {
    const unsigned q = trial % 16;
    const bool inter = trial % 2;
    // Transforms of any 32-bit value, of 8-bit inputs' size, and small ones around 0.
    int32_t transform[64];
    // kind changes every 16 trials, so each kind meets all 16 quantisers: trial 37 gives q 5 and
    // kind 2.
    const unsigned kind = trial / 16 % 4;
    for (int32_t& t : transform)
      t = kind == 0 ? int32_t(random()) : kind == 1 ? int32_t(random() % (1u << 24)) - (1 << 23)
                                        : kind == 2 ? int32_t(random() % 4001) - 2000 : 0;
    // Kind 3 is all zeros except for one random position holding up to ±1000000.
    if (kind == 3) transform[random() % 64] = int32_t(random() % 2000001) - 1000000;
    const uint32_t* forward = inter ? kInterForward[q] : kIntraForward[q];
    int16_t a[64], b[64];
    // The returned flag must match as well as the 64 coefficients.
    const bool zeroA = plain.quantise(transform, forward, a), zeroB = avx2->quantise(transform, forward, b);
    ASSERT_EQ(zeroA, zeroB) << "trial " << trial;
    ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "trial " << trial;
    // The whole step of a series against a random block and prediction.
    {
      uint8_t block[64], prediction[64];
      for (unsigned i = 0; i < 64; ++i) block[i] = uint8_t(random()), prediction[i] = uint8_t(random());
      SadTarget ta, tb;
      // The prediction enters the target only for inter, so the intra step is measured against the
      // bare block.
      plain.target(block, inter ? prediction : nullptr, ta);
      avx2->target(block, inter ? prediction : nullptr, tb);
      uint32_t bitsA, sadA, bitsB, sadB;
      ASSERT_EQ(plain.step(transform, q, inter, ta, bitsA, sadA), avx2->step(transform, q, inter, tb, bitsB, sadB));
      ASSERT_EQ(bitsA, bitsB) << "trial " << trial;
      ASSERT_EQ(sadA, sadB) << "trial " << trial;
    }
    // Coefficients straight from the generator too, the extremes included.
    int16_t coefficients[64];
    for (int16_t& c : coefficients)
      c = trial % 3 == 0 ? int16_t(random()) : trial % 3 == 1 ? int16_t(int(random() % 65) - 32) : int16_t(0);
    if (trial % 3 == 2) coefficients[random() % 64] = int16_t(random());
    // Every 97th trial plants -32768, whose magnitude does not fit in an int16.
    if (trial % 97 == 0) coefficients[trial % 64] = -32768;
    // Both the coefficients just quantised and the generated ones go through bits, inverse and
    // inverseSad.
    for (const int16_t* c : {static_cast<const int16_t*>(a), static_cast<const int16_t*>(coefficients)}) {
      ASSERT_EQ(plain.bits(c), avx2->bits(c)) << "trial " << trial;
      bool acZero = true;
      // acZero holds when every coefficient after position 0 is zero; only then is the flag also
      // tried set, otherwise the list runs false twice.
      for (unsigned i = 1; i < 64; ++i) acZero &= c[i] == 0;
      // A block and a prediction to measure against: random, or the reconstruction itself.
      uint8_t block[64], prediction[64];
      for (unsigned i = 0; i < 64; ++i) block[i] = uint8_t(random()), prediction[i] = uint8_t(random());
      for (const bool flag : {false, acZero}) {
        uint8_t pa[64], pb[64];
        plain.inverse(c, q, inter, flag, pa);
        avx2->inverse(c, q, inter, flag, pb);
        ASSERT_EQ(0, std::memcmp(pa, pb, sizeof pa)) << "trial " << trial << " acZero " << flag;
        // Each SAD is measured against a random block and against the reconstruction, each with
        // and without a prediction.
        for (const uint8_t* against : {static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(pa)})
          for (const uint8_t* p : {static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(prediction)}) {
            SadTarget ta, tb;
            plain.target(against, p, ta);
            avx2->target(against, p, tb);
            ASSERT_EQ(plain.inverseSad(c, q, inter, flag, ta), avx2->inverseSad(c, q, inter, flag, tb))
                << "trial " << trial << " acZero " << flag;
          }
      }
    }
  }
}

}  // namespace
