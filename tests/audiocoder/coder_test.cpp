// The coder's interface: block shapes per format, the input area, the decoded-byte account over
// a stream, padding of a short last block, the smoothing of band indices over time, and memory.
#include <gtest/gtest.h>
#include <quor_audiocoder.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "counted_memory.h"
#include "round_trip.h"
#include "test_signals.h"

namespace quor::test {
namespace {

namespace coder = quor::audiocoder;
using CoderPtr = std::unique_ptr<coder::Coder, coder::ReleaseCoder>;

struct Format {
  uint32_t rate, channels;
  uint32_t length;  // T
  uint32_t bands;
};
constexpr Format kFormats[] = {
    {44100, 2, 4096, 25}, {22050, 1, 1024, 23}, {22050, 2, 2048, 25}, {11025, 1, 512, 20}, {8000, 1, 512, 18},
};

std::string Name(const Format& f) { return std::to_string(f.rate) + " x" + std::to_string(f.channels); }

// Band k's 8-bit index: bits 58 + 8k of the block.
uint32_t BandIndex(std::span<const uint8_t> block, uint32_t k) {
  uint32_t value = 0;
  for (uint32_t b = 0; b < 8; ++b) {
    const uint32_t bit = 58 + 8 * k + b;
    value |= ((block[bit / 8] >> (bit % 8)) & 1u) << b;
  }
  return value;
}

std::vector<uint8_t> Bytes(const coder::CompressedBlock& block) { return {block.bytes.begin(), block.bytes.end()}; }

void Fill(std::span<uint8_t> area, std::span<const int16_t> samples) {
  for (size_t i = 0; i < samples.size(); ++i) {
    area[2 * i] = static_cast<uint8_t>(samples[i]);
    area[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
  }
}

// A whole block first, then 15/16 of one after the kept overlap; each full block stands for
// (T - T/16) x 2 bytes, the first one too, and one block without new bytes reports the rest.
// Silent blocks: every band at the top index, every group of width 0 in runs of 64.
TEST(AudioCoder, BlockShapesPerFormat) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(Name(f));
    CoderPtr c(coder::Create(f.rate, f.channels));
    ASSERT_TRUE(c);
    const uint32_t overlap = f.length / 16;
    const uint32_t blockBytes = (f.length - overlap) * 2;
    const std::span<uint8_t> first = coder::InputArea(c.get());
    ASSERT_EQ(first.size(), f.length * 2);
    std::fill(first.begin(), first.end(), uint8_t{0});
    const coder::CompressedBlock one = coder::Compress(c.get(), 0, f.length * 2);
    EXPECT_EQ(one.decodedBytes, blockBytes);
    const uint32_t groups = (f.length - 2 + 7) / 8;
    const size_t silentBits = 58 + 8 * f.bands + 9 * ((groups + 63) / 64);
    EXPECT_EQ(one.bytes.size(), (silentBits + 31) / 32 * 4);
    for (uint32_t k = 0; k < f.bands; ++k) EXPECT_EQ(BandIndex(one.bytes, k), 255u) << k;

    const std::span<uint8_t> next = coder::InputArea(c.get());
    EXPECT_EQ(next.data(), first.data() + overlap * 2);
    EXPECT_EQ(next.size(), blockBytes);
    std::fill(next.begin(), next.end(), uint8_t{0});
    EXPECT_EQ(coder::Compress(c.get(), 0, blockBytes).decodedBytes, blockBytes);
    EXPECT_EQ(coder::PendingBytes(c.get()), overlap * 2);
    EXPECT_EQ(coder::Compress(c.get(), 0, 0).decodedBytes, overlap * 2);
    EXPECT_EQ(coder::PendingBytes(c.get()), 0u);
    EXPECT_EQ(coder::Compress(c.get(), 0, 0).decodedBytes, 0u);
  }
}

TEST(AudioCoder, RefusedFormatsAndNullCoder) {
  const MemoryCounts before = CountedMemory();
  for (const auto& [rate, channels] : {std::pair{0u, 1u}, {65536u, 1u}, {44100u, 0u}, {44100u, 3u}})
    EXPECT_EQ(coder::Create(rate, channels), nullptr) << rate << " x" << channels;
  EXPECT_EQ(CountedMemory().live, before.live);
  EXPECT_TRUE(coder::InputArea(nullptr).empty());
  const coder::CompressedBlock block = coder::Compress(nullptr, 0, 100);
  EXPECT_TRUE(block.bytes.empty());
  EXPECT_EQ(block.decodedBytes, 0u);
  EXPECT_EQ(coder::PendingBytes(nullptr), 0u);
  coder::Release(nullptr);
}

// One block per coder from jovmalloc, none per block, returned at release; null when the block
// cannot be had.
TEST(AudioCoder, OneAllocationPerCoder) {
  const MemoryCounts before = CountedMemory();
  FailNextAllocation();
  EXPECT_EQ(coder::Create(44100, 2), nullptr);
  EXPECT_EQ(CountedMemory().live, before.live);

  coder::Coder* c = coder::Create(44100, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CountedMemory().allocations, before.allocations + 1);
  EXPECT_EQ(CountedMemory().live, before.live + 1);
  const std::vector<int16_t> sound = MakeSound(SoundKind::kMusicLike, 44100, 2, 44100);
  for (size_t at = 0; at < sound.size();) {
    const std::span<uint8_t> area = coder::InputArea(c);
    const size_t take = std::min(area.size() / 2, sound.size() - at);
    Fill(area, std::span(sound).subspan(at, take));
    at += take;
    coder::Compress(c, 2, static_cast<uint32_t>(take * 2));
  }
  EXPECT_EQ(CountedMemory().allocations, before.allocations + 1);
  coder::Release(c);
  EXPECT_EQ(CountedMemory().live, before.live);
}

// Whatever the caller hands in per block (nothing, an odd byte count, more than fits), the
// decoded bytes add up to the whole samples accepted and no block claims more than it yields.
// (Short blocks before the end are not a stream the decoder can follow: a short block ends the
// source. The round trips check the stream itself.)
TEST(AudioCoder, DecodedBytesAddUpOverAStream) {
  std::mt19937 random(11);
  for (const Format& f : kFormats) {
    SCOPED_TRACE(Name(f));
    CoderPtr c(coder::Create(f.rate, f.channels));
    const uint32_t blockBytes = (f.length - f.length / 16) * 2;
    uint64_t accepted = 0, decoded = 0;
    for (int block = 0; block < 60; ++block) {
      const std::span<uint8_t> area = coder::InputArea(c.get());
      uint32_t put = static_cast<uint32_t>(random() % (area.size() + 40));
      if (block % 7 == 3) put = 0;
      const uint32_t taken = std::min<uint32_t>(put, static_cast<uint32_t>(area.size())) & ~1u;
      std::fill(area.begin(), area.begin() + taken, uint8_t{0x40});
      accepted += taken;
      const coder::CompressedBlock out = coder::Compress(c.get(), block % 7, put);
      EXPECT_LE(out.decodedBytes, blockBytes);
      decoded += out.decodedBytes;
      EXPECT_EQ(accepted - decoded, coder::PendingBytes(c.get()));
    }
    while (coder::PendingBytes(c.get()) != 0) decoded += coder::Compress(c.get(), 0, 0).decodedBytes;
    EXPECT_EQ(decoded, accepted);
  }
}

// A last block with fewer samples than it holds repeats each channel's last sample: what the
// decoder makes of the padding (the block's samples beyond its decoded bytes) continues each
// channel at its last level.
TEST(AudioCoder, ShortLastBlockRepeatsEachChannelsLastSample) {
  // Stereo: left at +8000, right at -8000; 900 frames, less than one block yields.
  std::vector<int16_t> stereo(1800);
  for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = i % 2 == 0 ? 8000 : -8000;
  RoundTrip trip = EncodeAndDecode(22050, 2, 0, stereo);
  ASSERT_EQ(trip.decodedBytes.size(), 1u);
  EXPECT_EQ(trip.decodedBytes[0], 1800u * 2);
  ASSERT_EQ(trip.lastBlockOutput.size(), 1920u);
  for (size_t i = 1800; i < 1920; ++i) EXPECT_NEAR(trip.lastBlockOutput[i], stereo[i % 2], 200) << i;

  // Mono: a ramp ending at 12000 after one full block and a few samples of the next.
  std::vector<int16_t> mono(512 + 100);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<int16_t>(12000 * (i + 1) / mono.size());
  trip = EncodeAndDecode(8000, 1, 0, mono);
  ASSERT_EQ(trip.decoded.size(), mono.size());
  uint32_t sum = 0;
  for (const uint32_t bytes : trip.decodedBytes) sum += bytes;
  EXPECT_EQ(sum, mono.size() * 2);
  EXPECT_GT(SignalToNoiseDb(mono, trip.decoded), 30.0);
  // The second block yields samples 480..959; 480..611 are real, the rest padding at 12000.
  for (size_t i = 612 - 480 + 8; i < trip.lastBlockOutput.size(); ++i)
    EXPECT_NEAR(trip.lastBlockOutput[i], 12000, 300) << i;
}

// After a loud block, each band's index stays at least 4/5 of that block's: the quiet block
// after it is coded more coarsely than on its own.
TEST(AudioCoder, BandIndicesDecayOverTime) {
  CoderPtr c(coder::Create(22050, 1));
  std::vector<int16_t> loud = MakeSound(SoundKind::kNoise, 22050, 1, 1024, 3);
  std::vector<int16_t> quiet = MakeSound(SoundKind::kNoise, 22050, 1, 1024, 4);
  for (int16_t& s : quiet) s = static_cast<int16_t>(s / 64);
  Fill(coder::InputArea(c.get()), loud);
  const std::vector<uint8_t> first = Bytes(coder::Compress(c.get(), 0, 2048));
  Fill(coder::InputArea(c.get()), std::span(quiet).first(960));
  const std::vector<uint8_t> second = Bytes(coder::Compress(c.get(), 0, 1920));

  CoderPtr fresh(coder::Create(22050, 1));
  Fill(coder::InputArea(fresh.get()), quiet);
  const std::vector<uint8_t> alone = Bytes(coder::Compress(fresh.get(), 0, 2048));

  int held = 0;
  for (uint32_t k = 0; k < 23; ++k) {
    EXPECT_GE(BandIndex(second, k), BandIndex(first, k) * 4 / 5) << k;
    if (BandIndex(second, k) == BandIndex(first, k) * 4 / 5 && BandIndex(alone, k) < BandIndex(second, k)) ++held;
  }
  EXPECT_GT(held, 10);
}

// The first block of sound after silence is coded like any other: silence finds no threshold
// to meet and holds no band at its top index into the next block.
TEST(AudioCoder, SoundAfterSilenceIsNotLost) {
  // At 22050 Hz mono, block k yields samples 960k .. 960k + 959 and reads 960k .. 960k + 1023:
  // the sound starts after block 10's last sample, in the middle of what block 11 yields.
  const uint32_t rate = 22050, yielded = 960, onsetAt = 11 * yielded + 64;
  std::vector<int16_t> sound(onsetAt, 0);
  const std::vector<int16_t> tones = MakeSound(SoundKind::kTones, rate, 1, rate / 2);
  sound.insert(sound.end(), tones.begin(), tones.end());
  const RoundTrip trip = EncodeAndDecode(rate, 1, 2, sound);
  ASSERT_EQ(trip.decoded.size(), sound.size());
  const size_t length = 12 * yielded - onsetAt;
  EXPECT_GT(SignalToNoiseDb(std::span(sound).subspan(onsetAt, length), std::span(trip.decoded).subspan(onsetAt, length)), 15.0);
}

}  // namespace
}  // namespace quor::test
