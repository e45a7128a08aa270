// Sound through the coder and back through the decoder: every block read exactly where the
// coder ended it, the decoded stream as long as the input, and the signal-to-noise ratio per
// kind of sound, rate, channel count and level. The figures are printed; the floors below sit
// a little under what was measured.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "round_trip.h"
#include "test_signals.h"

namespace quor::test {
namespace {

constexpr uint32_t kRates[] = {8000, 11025, 22050, 44100};
constexpr uint32_t kLevels = 7;
// Two seconds: the speech-like sound pauses and starts again in the second one.
constexpr uint32_t kSeconds = 2;

struct SoundCase {
  const char* name;
  SoundKind kind;
  double floorDb[kLevels];  // lowest SNR accepted at levels 0..6 over all rates and channel counts
};

constexpr SoundCase kSounds[] = {
    {"tones", SoundKind::kTones, {31.5, 23.5, 19.0, 16.0, 14.0, 12.0, 11.0}},
    {"noise", SoundKind::kNoise, {33.5, 25.5, 20.5, 17.0, 14.5, 12.8, 11.5}},
    {"speech-like", SoundKind::kSpeechLike, {31.5, 24.0, 19.5, 16.5, 14.5, 12.5, 11.3}},
};

TEST(AudioCoderRoundTrip, SnrPerSoundRateChannelsAndLevel) {
  for (const SoundCase& sound : kSounds) {
    for (const uint32_t rate : kRates) {
      for (const uint32_t channels : {1u, 2u}) {
        const std::vector<int16_t> input = MakeSound(sound.kind, rate, channels, kSeconds * rate);
        std::string line = std::string(sound.name) + " " + std::to_string(rate) + " Hz x" + std::to_string(channels) + ":";
        uint64_t previousBytes = UINT64_MAX;
        for (uint32_t level = 0; level < kLevels; ++level) {
          SCOPED_TRACE(line + " level " + std::to_string(level));
          const RoundTrip trip = EncodeAndDecode(rate, channels, level, input);
          ASSERT_EQ(trip.decoded.size(), input.size());
          EXPECT_TRUE(trip.blocksReadExactly);
          EXPECT_TRUE(trip.blockLengthsInWords);
          const double snr = SignalToNoiseDb(input, trip.decoded);
          EXPECT_GE(snr, sound.floorDb[level]);
          // A higher level never costs more.
          EXPECT_LE(trip.codedBytes, previousBytes);
          previousBytes = trip.codedBytes;
          char figure[48];
          std::snprintf(figure, sizeof figure, "  L%u %5.1f dB %4.0f kbit/s", level, snr, trip.codedBytes * 8 / 1000.0 / kSeconds);
          line += figure;
        }
        std::printf("%s\n", line.c_str());
      }
    }
  }
}

// Silence comes back as exact silence at every level, each block no longer than its header
// and one 9-bit run of zero-width groups per 512 values.
TEST(AudioCoderRoundTrip, SilenceIsExact) {
  for (const uint32_t rate : kRates) {
    for (const uint32_t channels : {1u, 2u}) {
      const std::vector<int16_t> input(rate * channels, 0);
      for (const uint32_t level : {0u, 6u}) {
        const RoundTrip trip = EncodeAndDecode(rate, channels, level, input);
        ASSERT_EQ(trip.decoded, input);
        EXPECT_LE(trip.codedBytes, trip.decodedBytes.size() * 44);  // 44: the longest header, at 4096
      }
    }
  }
}

// Full-scale square waves and samples alternating between the extremes: no value wraps in the
// coder's quantiser or block fields, nor in the decoder's output (a wrapped coefficient would
// bury its block in noise). The last block is left out of the measure: its padding, the last
// sample repeated, turns a full-scale wave into a step whose coding noise is not the point here.
TEST(AudioCoderRoundTrip, FullScaleSignalsDoNotOverflow) {
  for (const SoundKind kind : {SoundKind::kSquare, SoundKind::kAlternating}) {
    for (const uint32_t rate : kRates) {
      for (const uint32_t channels : {1u, 2u}) {
        const std::vector<int16_t> input = MakeSound(kind, rate, channels, rate);
        for (const uint32_t level : {0u, 3u, 6u}) {
          SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + std::to_string(rate) + " x" +
                       std::to_string(channels) + " level " + std::to_string(level));
          const RoundTrip trip = EncodeAndDecode(rate, channels, level, input);
          ASSERT_EQ(trip.decoded.size(), input.size());
          EXPECT_TRUE(trip.blocksReadExactly);
          const size_t measured = input.size() - 4096;
          const double snr = SignalToNoiseDb(std::span(input).first(measured), std::span(trip.decoded).first(measured));
          EXPECT_GE(snr, level == 0 ? 30.0 : (level == 3 ? 15.5 : 14.0));
        }
      }
    }
  }
}

}  // namespace
}  // namespace quor::test
