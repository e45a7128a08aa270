// What a session writes: the header and tables, the index of an early close, rates, format
// codes, window sizes, key frames, and the arguments it refuses.
#include <cstring>

#include "make_fixture.h"

namespace quor::test {
namespace {

class SessionFile : public MakeTest {};

// The index holds one word per announced frame plus a final word: each frame's offset with bit 0
// marking a key frame, and then the end of the file.
constexpr size_t kIndex = 44;  // no tracks: the index follows the header

TEST_F(SessionFile, HeaderTablesAndIndex) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 40, 24, 6);
  MakeOptions o;
  o.formatCode = 1103;  // display mode 3, grayscale, alpha
  o.rateNumerator = 50;
  o.rateDenominator = 2;
  const MakeRun run = Make("m.qor", clip, o);
  ASSERT_TRUE(run.made);
  const auto b = ReadBytes(Path("m.qor"));
  // Six frames need seven index words.
  ASSERT_GE(b.size(), kIndex + 7 * 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QORi");
  // Word 4 counts every byte after the tag and this word itself.
  EXPECT_EQ(Word(b, 4), b.size() - 8);
  EXPECT_EQ(Word(b, 8), 6u);   // frames written
  EXPECT_EQ(Word(b, 16), 6u);  // frames announced
  EXPECT_EQ(Word(b, 20), 40u);
  EXPECT_EQ(Word(b, 24), 24u);
  EXPECT_EQ(Word(b, 28), 25u);  // 50/2 reduced
  EXPECT_EQ(Word(b, 32), 1u);
  // Format code 1103 puts display mode 3 in the top four bits and sets the 0x20000 and 0x100000
  // flags.
  EXPECT_EQ(Word(b, 36), (3u << 28) | 0x20000u | 0x100000u);
  EXPECT_EQ(Word(b, 40), 0u);  // tracks
  uint32_t largest = 0;
  for (uint32_t f = 0; f < 6; ++f) {
    const uint32_t at = Word(b, kIndex + 4 * f) & ~1u, next = Word(b, kIndex + 4 * f + 4) & ~1u;
    // The first frame starts right after the index: 44 + 7 * 4 = 72.
    EXPECT_EQ(at, f == 0 ? kIndex + 7 * 4 : Word(b, kIndex + 4 * f) & ~1u);
    largest = std::max(largest, next - at);
  }
  EXPECT_EQ(Word(b, kIndex + 24), b.size());
  // Word 12 records the largest frame, measured the same way as the gaps in the loop above.
  EXPECT_EQ(Word(b, 12), largest);
  // The close returns the file's size in bytes.
  EXPECT_EQ(run.closeResult, b.size());
  // Our decoder takes it as the file it says it is: grayscale with alpha, every frame decoding
  // to the encoder's reconstruction.
  ExpectDecodesToReconstruction("m.qor", run, true);
}

TEST_F(SessionFile, FrameRatesAreReducedToLowestTerms) {
  const Clip clip = MakeClip(ClipKind::kFlat, 16, 16, 1);
  struct Case {
    uint32_t numerator, denominator, wantNumerator, wantDenominator;
  };
  // Rates are divided by their greatest common divisor: 30/45 shares 15 and becomes 2/3, while
  // 60000/1001 shares nothing and stays as it is.
  for (const Case& c : {Case{60000, 1001, 60000, 1001}, Case{50, 2, 25, 1}, Case{30, 45, 2, 3}, Case{7, 7, 1, 1}}) {
    MakeOptions o;
    o.rateNumerator = c.numerator;
    o.rateDenominator = c.denominator;
    ASSERT_TRUE(Make("r.qor", clip, o).made);
    const auto b = ReadBytes(Path("r.qor"));
    EXPECT_EQ(Word(b, 28), c.wantNumerator) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(Word(b, 32), c.wantDenominator) << c.numerator << "/" << c.denominator;
  }
}

TEST_F(SessionFile, ClosingEarlyKeepsTheFramesWritten) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 16, 10);
  MakeOptions o;
  o.framesAnnounced = 10;
  o.framesPut = 4;
  o.windowSize = 3;
  const MakeRun run = Make("early.qor", clip, o);
  ASSERT_TRUE(run.made);
  const auto b = ReadBytes(Path("early.qor"));
  EXPECT_EQ(Word(b, 8), 4u);
  EXPECT_EQ(Word(b, 16), 10u);
  // Ten announced frames give eleven index words; those past the four written frames stay 0, and
  // word 4 holds the end of the file.
  for (uint32_t i = 5; i <= 10; ++i) EXPECT_EQ(Word(b, kIndex + 4 * i), 0u) << i;
  EXPECT_EQ(Word(b, kIndex + 16), b.size());
  const DecodedMovie d = DecodeMovie(Path("early.qor"), false);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.frames, 4u);
  ExpectDecodesToReconstruction("early.qor", run);
}

// Frames past the announced count change neither the reconstructions nor the written count.
TEST_F(SessionFile, PicturesBeyondTheAnnouncedFramesAreIgnored) {
  const Clip clip = MakeClip(ClipKind::kFlat, 16, 16, 5);
  MakeOptions o;
  o.framesAnnounced = 3;
  o.framesPut = 5;
  const MakeRun run = Make("three.qor", clip, o);
  EXPECT_EQ(run.reconstructions.size(), 3u);
  EXPECT_EQ(Word(ReadBytes(Path("three.qor")), 8), 3u);
}

TEST_F(SessionFile, WindowSizesAreClampedTo2And64) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 24, 70);
  std::vector<std::vector<uint8_t>> files;
  // The clip's 70 frames are more than the largest window, so a 64-frame window and a 100-frame
  // window could differ if the clamp did not apply.
  for (int32_t window : {0, 1, 2, 64, 100, -5}) {
    MakeOptions o;
    o.windowSize = window;
    o.targetBytes = 300;
    ASSERT_TRUE(Make("w.qor", clip, o).made) << window;
    files.push_back(ReadBytes(Path("w.qor")));
  }
  EXPECT_EQ(files[0], files[2]);  // 0 as 2
  EXPECT_EQ(files[1], files[2]);  // 1 as 2
  EXPECT_EQ(files[5], files[2]);  // negative as 2
  EXPECT_EQ(files[4], files[3]);  // 100 as 64
  EXPECT_NE(files[2], files[3]);  // the window does change the budgets
}

// Reads the key-frame flag, bit 0, from each frame's index word.
std::vector<bool> KeyFrames(const std::vector<uint8_t>& b, uint32_t frames) {
  std::vector<bool> keys;
  for (uint32_t f = 0; f < frames; ++f) keys.push_back(Word(b, kIndex + 4 * f) & 1);
  return keys;
}

TEST_F(SessionFile, KeyIntervalsAndRequests) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 16, 16, 10);
  struct Case {
    uint32_t interval;
    std::vector<int32_t> requests;
    std::vector<bool> keys;
  };
  // A nonzero request of any value forces a key frame, and the interval is then counted again from
  // it: with interval 3, a request at frame 3 gives keys at 3, 6 and 9.
  const Case cases[] = {
      {0, {}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},                    // the first frame is always a key frame
      {1, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, {}, {1, 0, 1, 0, 0, 1, 0, 0, 1, 0}},                    // frames 2, 5, 8
      {3, {0, 0, 0, 1}, {1, 0, 1, 1, 0, 0, 1, 0, 0, 1}},          // a request restarts the count
      {0, {0, 0, 0, 0, 1, 0, 0, 7}, {1, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    MakeOptions o;
    o.keyInterval = c.interval;
    o.keyRequests = c.requests;
    const MakeRun run = Make("k.qor", clip, o);
    EXPECT_EQ(KeyFrames(ReadBytes(Path("k.qor")), 10), c.keys) << "interval " << c.interval;
    ExpectDecodesToReconstruction("k.qor", run);
  }
}

TEST_F(SessionFile, HostileArgumentsAreRefusedWithAText) {
  struct Case {
    int32_t pitch;
    uint32_t width, height, frames, rateNumerator, rateDenominator;
    const char* says;
  };
  // Pitch 65540 matches 16385 pixels of 4 bytes and is still refused for the width; a pitch of 60
  // or -60 is shorter than the 64 bytes of a 16-pixel row.
  const Case cases[] = {
      {64, 0, 16, 5, 25, 1, "picture size"},      {64, 16, 0, 5, 25, 1, "picture size"},
      {65540, 16385, 16, 5, 25, 1, "picture size"}, {64, 16, 16, 0, 25, 1, "at least one frame"},
      {60, 16, 16, 5, 25, 1, "rows"},             {-60, 16, 16, 5, 25, 1, "rows"},
      {64, 16, 16, 5, 0, 1, "frame rate"},         {64, 16, 16, 5, 25, 0, "frame rate"},
      {64, 16, 16, 0xFFFFFFFF, 25, 1, "Out of memory!"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> messages;
    // The lambda must capture nothing to become the C status pointer, so it reaches the vector
    // through a static pointer.
    static std::vector<std::string>* sink;
    sink = &messages;
    auto status = [](int32_t code, QuorMakeSession* session, const char* text) -> int32_t {
      EXPECT_EQ(code, QUOR_MAKE_MESSAGE);
      // Refusal happens before any session exists, so the callback receives a null session.
      EXPECT_EQ(session, nullptr);
      sink->push_back(text);
      return 0;
    };
    QuorMakeSession* s = QuorMake(Path("bad.qor").c_str(), c.pitch, c.width, c.height, c.frames, 0, 0,
                                  c.rateNumerator, c.rateDenominator, 0, nullptr, 8, status);
    EXPECT_EQ(s, nullptr) << c.says;
    ASSERT_EQ(messages.size(), 1u) << c.says;
    EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(Path("bad.qor.tmp"))) << c.says;
  }
  // The temporary file's name must fit the buffered file's 127 bytes.
  const std::string longName = Path(std::string(130, 'n') + ".qor");
  std::string said;
  static std::string* text;
  text = &said;
  EXPECT_EQ(QuorMake(longName.c_str(), 64, 16, 16, 5, 0, 0, 25, 1, 0, nullptr, 8,
                     [](int32_t, QuorMakeSession*, const char* t) -> int32_t {
                       *text = t;
                       return 0;
                     }),
            nullptr);
  EXPECT_NE(said.find("too long"), std::string::npos) << said;
  // A bottom-up picture (negative pitch) is fine; null pixels are ignored; null sessions too.
  const Clip clip = MakeClip(ClipKind::kFlat, 16, 16, 1);
  std::vector<uint8_t> flipped(clip.frames[0].size());
  // Reverses the 16 rows of 64 bytes each.
  for (uint32_t y = 0; y < 16; ++y) std::memcpy(&flipped[(15 - y) * 64], &clip.frames[0][y * 64], 64);
  // A negative pitch with the pointer on the last stored row makes the session read the rows back
  // in their original top-down order.
  QuorMakeSession* s = QuorMake(Path("up.qor").c_str(), -64, 16, 16, 1, 0, 0, 25, 1, 0, nullptr, 8, nullptr);
  ASSERT_NE(s, nullptr);
  // A null picture is ignored and writes no frame.
  QuorMakePutVideo(s, 1000, 10000, 0, nullptr);
  EXPECT_EQ(s->framesWritten, 0u);
  QuorMakePutVideo(s, 100000, 1000000, 0, &flipped[15 * 64]);
  EXPECT_EQ(s->framesWritten, 1u);
  QuorMakeClose(s, 0);
  // Every call with a null session does nothing, and Flush and Close return 0.
  QuorMakePutVideo(nullptr, 1, 1, 0, flipped.data());
  EXPECT_EQ(QuorMakeFlush(nullptr), 0);
  EXPECT_EQ(QuorMakeClose(nullptr, 0), 0u);
  MakeOptions o;
  o.targetBytes = 100000;
  o.maximumBytes = 1000000;
  Make("down.qor", clip, o);
  // With the same target and maximum, the bottom-up picture must produce exactly the bytes of the
  // top-down one.
  EXPECT_EQ(ReadBytes(Path("up.qor")), ReadBytes(Path("down.qor")));
}

}  // namespace
}  // namespace quor::test
