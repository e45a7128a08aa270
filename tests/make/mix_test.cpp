// QuorMix: tracks kept, dropped, replaced and added, the video of every frame byte for byte,
// delays, the frame-rate override, the version letter, mixing onto the input's own name,
// cancelling, and inputs that are damaged or unfinished.
#include <filesystem>

#include "make_fixture.h"
#include "movie_writer.h"
#include "seeds.h"
#include "quor_info.h"
#include "sound_source.h"

namespace quor::test {
namespace {

// Mixes movies in the scratch folder. The status proc is static, so its messages_, frames_ and
// cancelAt_ are static too and shared across tests. Mixed clears messages_, tests clear frames_
// themselves, and a test that sets cancelAt_ restores ~0u.
class Mix : public MakeTest {
 protected:
  // A movie of 30 frames at 25 frames a second with tracks 1 (22050 Hz mono) and 2 (11025 Hz).
  void MakeInput(const std::string& name) {
    ToneSource a, b;
    b.rate = 11025;
    b.frequency = 300;
    MakeOptions o;
    o.tracks = {a.Track(1), b.Track(2)};
    ASSERT_TRUE(Make(name, MakeClip(ClipKind::kPanAndZoom, 48, 32, 30), o).made);
    // The made input also becomes a seed for the mixer's fuzz target.
    SeedMixer("made_" + name, ReadBytes(Path(name)));
  }
  // The mixer's fuzz target reads a byte choosing the movie's offset in its file, then the movie.
  static void SeedMixer(const std::string& name, const std::vector<uint8_t>& movie) {
    // The leading zero byte chooses offset 0, so the movie starts right after it.
    std::vector<uint8_t> seed(movie.size() + 1, 0);
    std::copy(movie.begin(), movie.end(), seed.begin() + 1);
    WriteSeed("mix", name, seed);
  }
  std::vector<std::vector<uint8_t>> Videos(const std::string& name) {
    std::vector<std::vector<uint8_t>> out;
    QuorMovie* m = QuorOpen(Path(name).c_str(), QUOR_OPEN_NO_READ_THREAD);
    if (!m) return out;
    // QuorGoto counts frames from 1; only the video part of each packet is kept, copied right
    // away.
    for (uint32_t f = 1; f <= m->frameCount; ++f) {
      QuorGoto(m, int32_t(f));
      const uint8_t* video = nullptr;
      uint32_t size = 0;
      QuorGetPacket(m, nullptr, 0, &video, &size);
      out.emplace_back(video, video + size);
    }
    QuorClose(m);
    return out;
  }
  uint32_t Mixed(const std::string& in, const std::string& out, std::vector<QuorMakeTrack>& d, int32_t delay = 0,
                 uint32_t rateNumerator = 0, uint32_t rateDenominator = 0) {
    // Cleared per call so each check sees only this mix's messages.
    messages_.clear();
    return QuorMix(Path(in).c_str(), Path(out).c_str(), 0, rateNumerator, rateDenominator, delay, uint32_t(d.size()),
                   d.data(), Status);
  }
  static int32_t QUOR_CALL Status(int32_t code, QuorMakeSession* session, const char* text) {
    if (code == QUOR_MAKE_MESSAGE) messages_.push_back(text);
    if (code == QUOR_MAKE_PROGRESS) {
      // For progress calls the session argument carries a QuorMixProgress and is cast to it.
      const auto* p = reinterpret_cast<const QuorMixProgress*>(session);
      frames_.push_back(p->frame);
      // A nonzero answer cancels: with cancelAt_ 5, frames 0 to 5 are reported, six calls, and the
      // sixth stops the mix.
      return p->frame == cancelAt_;
    }
    return 0;
  }
  static inline std::vector<std::string> messages_;
  static inline std::vector<uint32_t> frames_;
  // ~0u matches no frame, so by default nothing is cancelled.
  static inline uint32_t cancelAt_ = ~0u;
};

TEST_F(Mix, DescriptionsThatNameNothingGiveACopy) {
  MakeInput("in.qor");
  // Ids 77 and 78 are not in the input and carry no source, so nothing changes.
  std::vector<QuorMakeTrack> d = {{77, 22050, 16, 1, 2, nullptr, nullptr}, {78, 11025, 16, 1, 2, nullptr, nullptr}};
  frames_.clear();
  const uint32_t size = Mixed("in.qor", "out.qor", d);
  // QuorMix returns the output's size in bytes; 0 means no output.
  EXPECT_EQ(size, ReadBytes(Path("in.qor")).size());
  EXPECT_EQ(ReadBytes(Path("out.qor")), ReadBytes(Path("in.qor")));
  // Each description used has its rate set to 0.
  EXPECT_EQ(d[0].rate, 0u);  // consumed
  EXPECT_EQ(d[1].rate, 0u);
  // One progress call per frame of the 30-frame input.
  EXPECT_EQ(frames_.size(), 30u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Mix, DropReplaceAndAddKeepEveryFramesVideo) {
  MakeInput("in.qor");
  ToneSource replacement, added;
  replacement.frequency = 1000;
  added.rate = 44100;
  added.channels = 2;
  // An existing id with no source drops that track.
  std::vector<QuorMakeTrack> d = {
      {1, 22050, 16, 1, 2, nullptr, nullptr},  // drop track 1
      replacement.Track(2),                    // replace track 2 (its rate becomes 22050)
      added.Track(40),                         // add track 40
  };
  ASSERT_GT(Mixed("in.qor", "out.qor", d), 0u);
  EXPECT_EQ(Videos("out.qor"), Videos("in.qor"));
  const auto b = ReadBytes(Path("out.qor"));
  // In the output, word 40 is the track count and words 60 and 64 are the track ids, in this
  // order.
  EXPECT_EQ(Word(b, 40), 2u);  // tracks 2 and 40
  EXPECT_EQ(Word(b, 60), 2u);
  EXPECT_EQ(Word(b, 64), 40u);
  EXPECT_FALSE(DecodeTrack(Path("out.qor"), 1).found);
  for (uint32_t id : {2u, 40u}) {
    const TrackSound sound = DecodeTrack(Path("out.qor"), id);
    ASSERT_TRUE(sound.found) << id;
    const ToneSource& source = id == 2 ? replacement : added;
    uint64_t total = 0;
    for (uint32_t s : sound.decodedSizes) total += s;
    // Bytes of 16-bit sound for 30 frames at 25 a second, rounded up to a multiple of 4: 44100 Hz
    // stereo gives 44100 x 2 x 2 x 30 / 25 = 211680.
    EXPECT_EQ(total, (uint64_t(source.rate) * source.channels * 2 * 30 / 25 + 3) & ~3ull) << id;
    std::vector<int16_t> reference(sound.samples.size());
    // Stereo samples interleave, so both channels of a pair compare against the same tone sample.
    for (size_t i = 0; i < reference.size(); ++i) reference[i] = source.SampleAt(i / source.channels);
    EXPECT_GT(Snr(reference, sound.samples, 4096, reference.size() - 4096), 15.0) << id;
    EXPECT_EQ(source.lastSession != nullptr, true);
  }
  for (const QuorMakeTrack& t : d) EXPECT_EQ(t.rate, 0u);
}

TEST_F(Mix, DelaysInFramesAndMilliseconds) {
  MakeInput("in.qor");
  // Per the expected onsets below, 26 puts the sound one second in and -500 half a second in.
  for (int32_t delay : {26, -500}) {
    ToneSource tone;
    std::vector<QuorMakeTrack> d = {tone.Track(50)};
    ASSERT_GT(Mixed("in.qor", "out.qor", d, delay), 0u);
    const TrackSound sound = DecodeTrack(Path("out.qor"), 50);
    size_t first = 0;
    while (first < sound.samples.size() && std::abs(int(sound.samples[first])) < 1000) ++first;
    const size_t want = delay > 0 ? 22050 : 22050 / 2;  // one second, half a second
    EXPECT_NEAR(double(first), double(want), 64) << delay;
  }
}

TEST_F(Mix, TheFrameRateOverrideTimesTheNewSound) {
  MakeInput("in.qor");
  ToneSource tone;
  std::vector<QuorMakeTrack> d = {tone.Track(60)};
  // An override of 30/1 is written into words 28 and 32 and times the added track.
  ASSERT_GT(Mixed("in.qor", "out.qor", d, 0, 30, 1), 0u);
  const auto b = ReadBytes(Path("out.qor"));
  EXPECT_EQ(Word(b, 28), 30u);
  EXPECT_EQ(Word(b, 32), 1u);
  uint64_t total = 0;
  for (uint32_t s : DecodeTrack(Path("out.qor"), 60).decodedSizes) total += s;
  // 30 frames at 30 a second is one second: 22050 x 2 = 44100 bytes.
  EXPECT_EQ(total, 22050u * 2 * 30 / 30);  // 30 frames at 30 a second: one second
  // The copied tracks are the input's, packet for packet.
  EXPECT_EQ(DecodeTrack(Path("out.qor"), 1).decodedSizes, DecodeTrack(Path("in.qor"), 1).decodedSizes);
  EXPECT_EQ(Videos("out.qor"), Videos("in.qor"));
}

TEST_F(Mix, OlderVersionLettersStayAndMixingOntoTheInputWorks) {
  // A built movie with version letter 'h', which the mix must keep.
  MovieSpec spec = PatternMovie(12, 64, 1);
  spec.version = 'h';
  ASSERT_TRUE(WriteFile(Path("old.qor"), BuildMovie(spec)));
  SeedMixer("version_h", BuildMovie(spec));
  const auto videos = Videos("old.qor");
  ToneSource tone;
  std::vector<QuorMakeTrack> d = {tone.Track(0)};  // replaces the pattern movie's track 0
  // Input and output are the same file; the mix goes through a .tmp file that must be gone
  // afterward.
  ASSERT_GT(Mixed("old.qor", "old.qor", d), 0u);
  const auto b = ReadBytes(Path("old.qor"));
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QORh");
  EXPECT_EQ(Videos("old.qor"), videos);
  EXPECT_TRUE(DecodeTrack(Path("old.qor"), 0).found);
  EXPECT_FALSE(std::filesystem::exists(Path("old.qor.tmp")));
}

TEST_F(Mix, CancellingLeavesTheOutputUntouched) {
  MakeInput("in.qor");
  // An existing output, to show that cancelling leaves it as it was.
  ASSERT_TRUE(WriteFile(Path("out.qor"), std::vector<uint8_t>{'o', 'l', 'd'}));
  ToneSource tone;
  std::vector<QuorMakeTrack> d = {tone.Track(9)};
  cancelAt_ = 5;
  frames_.clear();
  EXPECT_EQ(Mixed("in.qor", "out.qor", d), 0u);
  cancelAt_ = ~0u;
  EXPECT_EQ(frames_.size(), 6u);
  EXPECT_EQ(ReadBytes(Path("out.qor")), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(std::filesystem::exists(Path("out.qor.tmp")));
}

TEST_F(Mix, DamagedOrForeignInputsAreRefused) {
  std::vector<QuorMakeTrack> d = {{1, 22050, 16, 1, 2, nullptr, nullptr}};
  EXPECT_EQ(Mixed("missing.qor", "out.qor", d), 0u);
  // Each refusal sends exactly one message with this text.
  EXPECT_EQ(messages_, std::vector<std::string>{"Couldn't open input Quor file."});
  ASSERT_TRUE(WriteFile(Path("text.qor"), std::vector<uint8_t>(100, 'x')));
  EXPECT_EQ(Mixed("text.qor", "out.qor", d), 0u);
  EXPECT_EQ(messages_, std::vector<std::string>{"Input file isn't a Quor file."});

  const MovieSpec spec = PatternMovie(8, 64, 1);
  std::vector<uint8_t> good = BuildMovie(spec);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  std::vector<Case> cases;
  {
    auto image = good;  // a packet larger than the header's largest frame
    // Sets the header's largest-frame word at 12 to 16, so real packets exceed it.
    SetWord(image, 12, 16);
    cases.push_back({"largest frame", image});
  }
  {
    auto image = good;  // index entries out of order
    const size_t index = 44 + 12;
    // Makes the second index entry 8 less than the first, so entries go backward.
    SetWord(image, index + 8, GetWord(image, index + 4) - 8);
    cases.push_back({"index order", image});
  }
  {
    auto image = good;  // cut inside the last frame
    image.resize(image.size() - 10);
    cases.push_back({"cut short", image});
  }
  {
    auto image = good;  // a track section that runs past its frame
    // The first index entry with its low bit cleared is the first frame's position; the word
    // written there claims a 1000-byte section.
    const size_t first = GetWord(image, 44 + 12) & ~1u;
    SetWord(image, first, 1000);
    cases.push_back({"section", image});
  }
  for (const Case& c : cases) {
    SeedMixer(std::string("damaged_") + c.what, c.image);
    ASSERT_TRUE(WriteFile(Path("bad.qor"), c.image));
    EXPECT_EQ(Mixed("bad.qor", "out.qor", d), 0u) << c.what;
    ASSERT_EQ(messages_.size(), 1u) << c.what;
    // Checks that the message begins with the prefix.
    EXPECT_EQ(messages_[0].rfind("Damaged Quor file:", 0), 0u) << messages_[0];
    // A refused mix leaves neither the output nor its temporary file.
    EXPECT_FALSE(std::filesystem::exists(Path("out.qor"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Path("out.qor.tmp"))) << c.what;
  }
}

TEST_F(Mix, AnUnfinishedInputIsFinishedAtItsEnd) {
  MovieSpec spec = PatternMovie(6, 64, 0);
  // The index was sized for 10 frames while only 6 are written.
  spec.indexFrameCount = 10;  // made for 10 frames, 6 written
  ASSERT_TRUE(WriteFile(Path("part.qor"), BuildMovie(spec)));
  ToneSource tone;
  std::vector<QuorMakeTrack> d = {tone.Track(3)};
  const uint32_t size = Mixed("part.qor", "out.qor", d);
  ASSERT_GT(size, 0u);
  const auto b = ReadBytes(Path("out.qor"));
  // Word 8 records the 6 frames written and word 16 the 10 the index was made for.
  EXPECT_EQ(Word(b, 8), 6u);
  EXPECT_EQ(Word(b, 16), 10u);
  const size_t index = 44 + 12;
  // Index entries 6 to 10 all point at the file's end, equal to the returned size.
  for (uint32_t i = 6; i <= 10; ++i) EXPECT_EQ(Word(b, index + 4 * i), size) << i;
  EXPECT_EQ(Videos("out.qor"), Videos("part.qor"));
}

}  // namespace
}  // namespace quor::test
