// The public queries on what a movie holds, against the movie the test wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio_block_writer.h"
#include "movie_writer.h"
#include "quor_info.h"

namespace {

using quor::test::BuildMovie;
using quor::test::BuildPacket;
using quor::test::MovieSpec;
using quor::test::PatternMovie;

// Opens the image with no flags and closes it at scope exit; a failed open leaves movie null,
// which each test asserts on first.
struct Opened {
  explicit Opened(const std::vector<uint8_t>& image) : movie(QuorOpenImage(image.data(), image.size(), 0)) {}
  ~Opened() { QuorClose(movie); }
  QuorMovie* movie;
};

TEST(MovieInfo, HeaderTablesAndIndexAsWritten) {
  // Sets every header field the test checks afterwards to a value that differs from the defaults.
  MovieSpec spec = PatternMovie(23, 40, 2);
  spec.version = 'h';
  spec.width = 48;
  spec.height = 24;
  spec.rateNumerator = 30000;
  spec.rateDenominator = 1001;
  spec.indexFrameCount = 30;
  // Track 0 has the three top bits set over its 44100 rate, which the checks below expect to read
  // as stereo, 16-bit and audio.
  spec.tracks[0] = {0x80000000u | 0x40000000u | 0x20000000u | 44100, 7, 0};
  spec.tracks[1] = {11025, 3, 0};  // no audio bit: never played
  const std::vector<uint8_t> image = BuildMovie(spec);
  Opened o(image);
  ASSERT_NE(o.movie, nullptr) << QuorErrorText();

  QuorMovieInfo info{};
  ASSERT_EQ(QuorGetMovieInfo(o.movie, &info), 1);
  EXPECT_EQ(info.version, uint32_t('h'));
  EXPECT_EQ(info.codedWidth, 48u);
  EXPECT_EQ(info.codedHeight, 24u);
  EXPECT_EQ(info.rateNumerator, 30000u);
  EXPECT_EQ(info.rateDenominator, 1001u);
  EXPECT_EQ(info.frameCount, 23u);
  EXPECT_EQ(info.indexFrameCount, 30u);
  EXPECT_EQ(info.keyFrameCount, 3u);  // frames 1, 11 and 21
  EXPECT_EQ(info.allKeyFrames, 0u);
  EXPECT_EQ(info.trackCount, 2u);
  // The expected totals are rebuilt from the same packets the writer stored: their sum and their
  // largest size.
  uint64_t data = 0;
  uint32_t largest = 0;
  for (const auto& f : spec.frames) {
    const size_t size = BuildPacket(spec, f).size();
    data += size;
    largest = std::max<uint32_t>(largest, uint32_t(size));
  }
  EXPECT_EQ(info.frameDataSize, data);
  EXPECT_EQ(info.largestFrameSize, largest);
  // Fewer frames than a second holds: the whole movie's average over a second, taken on the
  // index words as stored (frame 1's key-frame bit included).
  EXPECT_EQ(info.peakDataSize, (data - 1) * 30 / 23);
  // With fewer frames than a second holds, the only window begins at frame 1.
  EXPECT_EQ(info.peakFrame, 1u);

  QuorTrackInfo track{};
  ASSERT_EQ(QuorGetTrackInfo(o.movie, 0, &track), 1);
  EXPECT_EQ(track.id, 7u);
  EXPECT_EQ(QUOR_TRACK_RATE(track.format), 44100u);
  EXPECT_TRUE(track.format & QUOR_TRACK_STEREO);
  EXPECT_TRUE(track.format & QUOR_TRACK_16BIT);
  EXPECT_TRUE(track.format & QUOR_TRACK_AUDIO);
  EXPECT_EQ(track.largestDecoded, 100u + 22);  // frame i's section decodes to 100 + i + t
  ASSERT_EQ(QuorGetTrackInfo(o.movie, 1, &track), 1);
  EXPECT_EQ(track.id, 3u);
  EXPECT_FALSE(track.format & QUOR_TRACK_AUDIO);
  // Track numbers run from 0, so with two tracks index 2 is refused.
  EXPECT_EQ(QuorGetTrackInfo(o.movie, 2, &track), 0);

  // Each frame's index entry: packets follow each other from the first one on.
  QuorFrameInfo frame{};
  // Frame 1's offset is the start, so the loop checks that each packet begins exactly where the
  // one before ended.
  ASSERT_EQ(QuorGetFrameInfo(o.movie, 1, &frame), 1);
  uint32_t offset = frame.offset;
  for (uint32_t i = 1; i <= 23; ++i) {
    ASSERT_EQ(QuorGetFrameInfo(o.movie, i, &frame), 1);
    // Key frames are every tenth frame from frame 1 (1, 11, 21), matching the key-frame count of 3
    // above.
    EXPECT_EQ(frame.key, (i - 1) % 10 == 0 ? 1u : 0u) << i;
    EXPECT_EQ(frame.offset, offset) << i;
    EXPECT_EQ(frame.packetSize, BuildPacket(spec, spec.frames[i - 1]).size()) << i;
    // The index must point at the stored packet bytes themselves, not just at a packet of the
    // right size.
    EXPECT_EQ(std::memcmp(image.data() + frame.offset, BuildPacket(spec, spec.frames[i - 1]).data(), frame.packetSize), 0);
    offset += frame.packetSize;
  }
  // Frames are numbered 1 to frameCount, so both 0 and 24 are refused, as is a null movie.
  EXPECT_EQ(QuorGetFrameInfo(o.movie, 0, &frame), 0);
  EXPECT_EQ(QuorGetFrameInfo(o.movie, 24, &frame), 0);
  EXPECT_EQ(QuorGetMovieInfo(nullptr, &info), 0);
}

TEST(MovieInfo, PacketSectionsOfTheLoadedFrame) {
  const MovieSpec spec = PatternMovie(12, 24, 3);
  const std::vector<uint8_t> image = BuildMovie(spec);
  Opened o(image);
  ASSERT_NE(o.movie, nullptr) << QuorErrorText();
  for (uint32_t i = 1; i <= 12; ++i) {
    // QuorGetPacket splits the packet QuorGoto loaded, so each iteration first goes to frame i.
    QuorGoto(o.movie, int32_t(i));
    const auto& f = spec.frames[i - 1];
    QuorPacketSection sections[3]{};
    const uint8_t* video = nullptr;
    uint32_t videoSize = 0;
    ASSERT_EQ(QuorGetPacket(o.movie, sections, 3, &video, &videoSize), 1) << i;
    for (uint32_t t = 0; t < 3; ++t) {
      EXPECT_EQ(sections[t].present, f.tracks[t].present ? 1u : 0u) << i << "/" << t;
      if (!f.tracks[t].present) continue;
      EXPECT_EQ(sections[t].decodedSize, f.tracks[t].decodedSize);
      EXPECT_EQ(std::vector<uint8_t>(sections[t].audio, sections[t].audio + sections[t].audioSize), f.tracks[t].bytes);
    }
    EXPECT_EQ(std::vector<uint8_t>(video, video + videoSize), f.video) << i;
    // Fewer sections than tracks: only those are stored.
    QuorPacketSection first{};
    // Null video outputs are accepted when only the sections are wanted.
    EXPECT_EQ(QuorGetPacket(o.movie, &first, 1, nullptr, nullptr), 1);
    EXPECT_EQ(first.present, sections[0].present);
  }
}

TEST(MovieInfo, ADamagedPacketGivesNoSections) {
  MovieSpec spec = PatternMovie(3, 16, 1);
  const std::vector<uint8_t> good = BuildPacket(spec, spec.frames[1]);
  // Frame 2's section claims more bytes than its packet holds.
  std::vector<uint8_t> image = BuildMovie(spec);
  // Frame 2's packet is found by its bytes in the image; when it is missing, the position equals
  // the image size and the assertion below stops the test.
  const size_t at = size_t(std::search(image.begin(), image.end(), good.begin(), good.end()) - image.begin());
  ASSERT_LT(at, image.size());
  // The packet's first word is overwritten with the packet's full length.
  quor::test::SetWord(image, at, uint32_t(good.size()));
  Opened o(image);
  ASSERT_NE(o.movie, nullptr) << QuorErrorText();
  QuorGoto(o.movie, 2);
  // The section is prefilled with nonzero values, so a failed call that wrote into it would show.
  QuorPacketSection section{1, 1, nullptr, 1};
  const uint8_t* video = nullptr;
  EXPECT_EQ(QuorGetPacket(o.movie, &section, 1, &video, nullptr), 0);
  EXPECT_EQ(section.present, 1u);  // untouched
  EXPECT_EQ(video, nullptr);
  // The damage stays inside frame 2: frame 3's packet still splits.
  QuorGoto(o.movie, 3);
  EXPECT_EQ(QuorGetPacket(o.movie, &section, 1, &video, nullptr), 1);
}

// Silent blocks of a 22050 Hz mono track: every coefficient group empty.
std::vector<uint8_t> SilentBlocks(unsigned count) {
  // Every group of the 1024 coefficients is zero and all 23 scales are zero; each copy written is
  // the same block.
  quor::test::AudioBlock block;
  block.scales.assign(23, 0);
  const std::vector<int32_t> zeros(1024, 0);
  block.groups = quor::test::AudioGroupsOf(zeros);
  std::vector<uint8_t> out;
  for (unsigned i = 0; i < count; ++i) {
    const auto bytes = quor::test::WriteAudioBlock(block);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

TEST(MovieInfo, DecodeSectionDeliversItsDecodedSize) {
  QuorAudioDecoder* decoder = QuorAudioDecoderOpen(22050, 1, 1);
  ASSERT_NE(decoder, nullptr);
  // Block sizes are taken from the decoder itself, so the cases below hold whatever that size is.
  const uint32_t block = QuorAudioDecoderBlockBytes(decoder);
  const std::vector<uint8_t> audio = SilentBlocks(2);
  struct Sink {
    std::vector<uint32_t> counts;
    size_t stopAfter = 100;
  };
  // Returning 0 once stopAfter counts are held tells the decoder to stop delivering.
  auto deliver = [](void* context, const uint8_t*, uint32_t count) {
    auto* sink = static_cast<Sink*>(context);
    sink->counts.push_back(count);
    return sink->counts.size() < sink->stopAfter ? 1 : 0;
  };
  struct Case {
    uint32_t decodedSize;
    size_t stopAfter;
    std::vector<uint32_t> counts;
    uint32_t missing;
  };
  // The result is the decodedSize minus what was delivered. With 2 blocks of audio: 1.5 blocks
  // gives block then block/2, missing 0; 3 blocks gives two blocks, missing one; stopping after
  // one of 2 leaves one missing; 0 delivers nothing.
  const Case cases[] = {
      {block + block / 2, 100, {block, block / 2}, 0},     // cut inside the second block
      {3 * block, 100, {block, block}, block},             // two blocks can't give three
      {2 * block, 1, {block}, block},                      // the receiver stops after one
      {0, 100, {}, 0},
  };
  for (const Case& c : cases) {
    Sink sink;
    sink.stopAfter = c.stopAfter;
    const QuorPacketSection section{1, c.decodedSize, audio.data(), uint32_t(audio.size())};
    EXPECT_EQ(QuorDecodeSection(decoder, &section, deliver, &sink), c.missing) << c.decodedSize;
    EXPECT_EQ(sink.counts, c.counts) << c.decodedSize;
  }
  // A section marked absent delivers nothing and reports nothing missing, despite claiming 500
  // decoded bytes.
  const QuorPacketSection absent{0, 500, nullptr, 0};
  Sink sink;
  EXPECT_EQ(QuorDecodeSection(decoder, &absent, deliver, &sink), 0u);
  EXPECT_TRUE(sink.counts.empty());
  QuorAudioDecoderClose(decoder);
}

}  // namespace
