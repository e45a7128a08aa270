// Sound tracks in made movies: the packets with their 3/4-second lead, the track tables, sources
// that end early or run long, 8-bit, stereo and several tracks, and budgets that count the sound.
#include "make_fixture.h"
#include "quor_info.h"
#include "sound_source.h"

namespace quor::test {
namespace {

class AudioTracks : public MakeTest {};

constexpr uint32_t kFrames = 50;  // two seconds at 25 frames a second

TEST_F(AudioTracks, PacketsCarryTheSoundThreeQuartersOfASecondAhead) {
  const Clip clip = MakeClip(ClipKind::kFlat, 32, 16, kFrames);
  ToneSource tone;
  MakeOptions o;
  o.tracks = {tone.Track(7)};
  const MakeRun run = Make("tone.qor", clip, o);
  ASSERT_TRUE(run.made);
  EXPECT_TRUE(run.messages.empty());
  const TrackSound sound = DecodeTrack(Path("tone.qor"), 7);
  ASSERT_TRUE(sound.found);
  EXPECT_EQ(sound.format, 0x80000000u | 0x40000000u | 22050u);
  ASSERT_EQ(sound.decodedSizes.size(), kFrames);
  // Every packet holds the sound due up to its frame's start plus the lead, at most a block more.
  const uint32_t perSecond = 22050 * 2, lead = perSecond * 3 / 4, length = perSecond * kFrames / 25;
  uint64_t done = 0;
  for (uint32_t f = 0; f < kFrames; ++f) {
    const uint64_t due = uint64_t(perSecond) * f / 25 + lead;
    done += sound.decodedSizes[f];
    if (due <= length) {
      EXPECT_GE(done, due) << f;
      EXPECT_LT(done, due + 2048) << f;  // within one block (960 samples) of the due point
    }
  }
  EXPECT_EQ(done, length);
  EXPECT_EQ(sound.decodedSizes.back(), 0u) << "the last 3/4 s of the movie carry no sound";
  EXPECT_EQ(sound.largestDecoded, *std::max_element(sound.decodedSizes.begin(), sound.decodedSizes.end()));
  // The sound is the tone.
  std::vector<int16_t> reference(sound.samples.size());
  for (size_t i = 0; i < reference.size(); ++i) reference[i] = tone.SampleAt(i);
  EXPECT_GT(Snr(reference, sound.samples, 2048, reference.size() - 2048), 15.0);
  ExpectDecodesToReconstruction("tone.qor", run);
}

TEST_F(AudioTracks, SourcesThatEndEarlyOrRunLong) {
  const Clip clip = MakeClip(ClipKind::kFlat, 32, 16, kFrames);
  const uint32_t length = 22050 * 2 * kFrames / 25;
  ToneSource shortTone, longTone, silent;
  shortTone.limitBytes = 22050;  // half a second
  silent.limitBytes = 0;
  MakeOptions o;
  o.tracks = {shortTone.Track(1), longTone.Track(2), silent.Track(3)};
  ASSERT_TRUE(Make("ends.qor", clip, o).made);
  for (uint32_t id : {1u, 2u, 3u}) {
    const TrackSound sound = DecodeTrack(Path("ends.qor"), id);
    uint64_t total = 0;
    for (uint32_t s : sound.decodedSizes) total += s;
    EXPECT_EQ(total, length) << "track " << id << " is filled with silence to the movie's length";
    if (id != 2) {
      // Silence after the source ended (a block's worth of ringing aside).
      const size_t from = id == 1 ? 22050 / 2 + 2048 : 0;
      int peak = 0;
      for (size_t i = from; i < sound.samples.size(); ++i) peak = std::max(peak, std::abs(int(sound.samples[i])));
      EXPECT_LT(peak, 400) << "track " << id;
    }
  }
  EXPECT_LE(longTone.delivered, length + 4096) << "the track takes no more than the movie's length";
}

TEST_F(AudioTracks, EightBitStereoAndSeveralTracks) {
  const Clip clip = MakeClip(ClipKind::kFlat, 32, 16, 10);
  ToneSource mono, stereo;
  mono.rate = 11025;
  stereo.rate = 44100;
  stereo.channels = 2;
  MakeOptions o;
  o.tracks = {mono.Track(5, 8), stereo.Track(9, 16, 0)};
  ASSERT_TRUE(Make("two.qor", clip, o).made);
  const auto bytes = ReadBytes(Path("two.qor"));
  EXPECT_EQ(Word(bytes, 40), 2u);
  EXPECT_EQ(Word(bytes, 52), 0x80000000u | 11025u);                           // 8-bit mono
  EXPECT_EQ(Word(bytes, 56), 0x80000000u | 0x40000000u | 0x20000000u | 44100); // 16-bit stereo
  EXPECT_EQ(Word(bytes, 60), 5u);
  EXPECT_EQ(Word(bytes, 64), 9u);
  for (uint32_t id : {5u, 9u}) {
    const TrackSound sound = DecodeTrack(Path("two.qor"), id);
    ASSERT_TRUE(sound.found) << id;
    const ToneSource& source = id == 5 ? mono : stereo;
    std::vector<int16_t> reference(sound.samples.size());
    for (size_t i = 0; i < reference.size(); ++i) reference[i] = source.SampleAt(i / source.channels);
    EXPECT_GT(Snr(reference, sound.samples, 4096, reference.size() - 4096), 15.0) << id;
  }
}

TEST_F(AudioTracks, BudgetsCountTheSound) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 96, 64, 40);
  ToneSource tone;
  MakeOptions o;
  o.tracks = {tone.Track(1)};
  o.targetBytes = 3000;  // sound and picture together
  ASSERT_TRUE(Make("budget.qor", clip, o).made);
  const auto b = ReadBytes(Path("budget.qor"));
  const size_t index = 44 + 12;
  const uint32_t data = Word(b, index + 40 * 4) - (Word(b, index) & ~1u);
  // The first frame's 3/4-second lead is not charged to the budgets.
  EXPECT_NEAR(double(data) / 40, 3000, 400);
}

TEST_F(AudioTracks, UnusableTracksAreRefused) {
  const Clip clip = MakeClip(ClipKind::kFlat, 16, 16, 1);
  for (uint32_t rate : {0u, 70000u}) {
    ToneSource tone;
    tone.rate = rate;
    MakeOptions o;
    o.tracks = {tone.Track(1)};
    const MakeRun run = Make("bad.qor", clip, o);
    EXPECT_FALSE(run.made) << rate;
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("sample rate"), std::string::npos) << run.messages[0];
  }
}

}  // namespace
}  // namespace quor::test
