// A session under the host's control: the status texts, stopping from the status proc, cancel
// state 2, flushing from another thread while frames are put, and the worker count.
#include <atomic>
#include <thread>

#include "make_fixture.h"

namespace quor::test {
namespace {

class SessionControl : public MakeTest {};

TEST_F(SessionControl, StatusTextsInStageOrder) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 16, 2);
  struct Case {
    uint32_t formatCode;
    std::vector<std::string> stages;
  };
  // Each frame's texts follow a fixed stage order; the grayscale list has only Y stages, and the
  // alpha list adds an alpha plane and an alpha high-plane after the colour ones.
  const std::vector<std::string> colour = {
      "Compressing Y plane -1",      "Compressing Cr plane -1",      "Compressing Cb plane -1",
      "Compressing Y high-plane -1", "Compressing Cr high-plane -1", "Allocating bandwidth -1",
      "Merging multi-resolution planes -1", "Encoding Y plane -1", "Encoding Cr plane -1", "Encoding Cb plane -1"};
  const std::vector<std::string> gray = {"Compressing Y plane -1", "Compressing Y high-plane -1",
                                         "Allocating bandwidth -1", "Merging multi-resolution planes -1",
                                         "Encoding Y plane -1"};
  const std::vector<std::string> alpha = {
      "Compressing Y plane -1",       "Compressing Cr plane -1",        "Compressing Cb plane -1",
      "Compressing alpha plane -1",   "Compressing Y high-plane -1",    "Compressing Cr high-plane -1",
      "Compressing alpha high-plane -1", "Allocating bandwidth -1",     "Merging multi-resolution planes -1",
      "Encoding Y plane -1",          "Encoding Cr plane -1",           "Encoding Cb plane -1",
      "Encoding alpha plane -1"};
  for (const Case& c : {Case{0, colour}, Case{100, gray}, Case{1000, alpha}}) {
    MakeOptions o;
    o.formatCode = c.formatCode;
    const MakeRun run = Make("s.qor", clip, o);
    std::vector<std::string> want;
    // With two frames, the colour case wants "Compressing 0", its ten stages, then "Compressing 1"
    // and the same ten again: 22 texts in all.
    for (int f = 0; f < 2; ++f) {
      want.push_back("Compressing " + std::to_string(f));
      want.insert(want.end(), c.stages.begin(), c.stages.end());
    }
    EXPECT_EQ(run.progress, want) << c.formatCode;
  }
}

// Answers the status call `onText` while frame `stopAt` is in hand: nonzero (stop after this
// frame), or with cancel state 2 set through QuorMakeCancel.
struct Stopper {
  // These are static so that a plain function pointer can reach them; they keep their values
  // across tests, so each test sets all three before use.
  static inline uint32_t stopAt = 0;
  static inline int32_t cancelState = 1;
  static inline const char* onText = "Compressing";
  // Answers 0 to every call except a progress call whose text equals onText while framesWritten
  // equals stopAt. Cancel state 1 is answered with a nonzero return, and any other state is passed
  // to QuorMakeCancel.
  static int32_t QUOR_CALL Status(int32_t code, QuorMakeSession* session, const char* text) {
    if (code != QUOR_MAKE_PROGRESS || std::string(text) != onText || session->framesWritten != stopAt) return 0;
    if (cancelState == 1) return 1;
    QuorMakeCancel(session, cancelState);
    return 0;
  }
};

TEST_F(SessionControl, ANonzeroStatusAnswerFinishesTheFrameInHandAndKeepsTheMovie) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 16, 10);
  Stopper::stopAt = 3;
  Stopper::cancelState = 1;
  Stopper::onText = "Compressing";
  statusProc_ = Stopper::Status;
  MakeOptions o;
  o.windowSize = 2;
  const MakeRun run = Make("stop.qor", clip, o);
  ASSERT_TRUE(run.made);
  const auto b = ReadBytes(Path("stop.qor"));
  // Header word 8 counts the frames written and word 16 the frames announced, so stopping during
  // frame 3 keeps four of ten.
  EXPECT_EQ(Word(b, 8), 4u);  // frames 0..3
  EXPECT_EQ(Word(b, 16), 10u);
  const DecodedMovie d = DecodeMovie(Path("stop.qor"), false);
  EXPECT_EQ(d.planes.size(), 4u);
  ExpectDecodesToReconstruction("stop.qor", run);
}

TEST_F(SessionControl, CancelStateTwoAbandonsTheFrameAndTheMovie) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 16, 6);
  Stopper::stopAt = 2;
  Stopper::cancelState = 2;
  // The cancel arrives in the middle of frame 2, so only frames 0 and 1 were reconstructed, and
  // neither the destination nor its temporary file is left behind.
  Stopper::onText = "Compressing Cr plane";
  statusProc_ = Stopper::Status;
  const MakeRun run = Make("gone.qor", clip);
  ASSERT_TRUE(run.made);
  EXPECT_EQ(run.reconstructions.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(Path("gone.qor")));
  EXPECT_FALSE(std::filesystem::exists(Path("gone.qor.tmp")));
}

TEST_F(SessionControl, FlushFromAnotherThreadWhileFramesArePut) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 48, 32, 40);
  QuorMakeSession* s = QuorMake(Path("f.qor").c_str(), 48 * 4, 48, 32, 40, 0, 0, 25, 1, 0, nullptr, 4, nullptr);
  ASSERT_NE(s, nullptr);
  std::atomic<bool> done{false};
  std::atomic<int> flushed{0}, playable{0};
  std::thread flusher([&] {
    while (!done.load()) {
      // A return of 1 means a flush took place, and the temporary file should then decode with as
      // many planes as the frames it declares.
      if (QuorMakeFlush(s) == 1) {
        ++flushed;
        // What a flush leaves is a movie of the frames written so far.
        const DecodedMovie d = DecodeMovie(Path("f.qor.tmp"), false);
        if (d.opened && d.planes.size() == d.frames) ++playable;
      }
    }
  });
  // Per-frame target 600 and maximum 100000 bytes; the up and down comparison in the file tests
  // shows that these two arguments behave like targetBytes and maximumBytes.
  for (const auto& picture : clip.frames) QuorMakePutVideo(s, 600, 100000, 0, picture.data());
  done = true;
  flusher.join();
  EXPECT_GT(flushed.load(), 0);
  EXPECT_GT(playable.load(), 0);
  // The session is closed only after the flusher has joined, so no flush runs during the close.
  QuorMakeClose(s, 0);
  const DecodedMovie d = DecodeMovie(Path("f.qor"), false);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.planes.size(), 40u);
}

TEST_F(SessionControl, TheWorkerCountChangesNoByte) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 64, 48, 6);
  // An argument of 0 only reads the current worker count, which is restored at the end.
  const uint32_t before = QuorMakeSetMaxCPUs(0);
  std::vector<std::vector<uint8_t>> files;
  for (uint32_t workers : {1u, 2u, 4u}) {
    QuorMakeSetMaxCPUs(workers);
    EXPECT_EQ(QuorMakeSetMaxCPUs(0), workers);
    ASSERT_TRUE(Make("t.qor", clip).made);
    files.push_back(ReadBytes(Path("t.qor")));
  }
  // A request above 32 leaves the count unchanged and returns the current 4; restoring the
  // previous count also returns 4.
  EXPECT_EQ(QuorMakeSetMaxCPUs(33), 4u);  // above 32 only asks
  EXPECT_EQ(QuorMakeSetMaxCPUs(before), 4u);
  // The files must be byte for byte the same whatever the number of workers.
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], files[2]);
}

TEST_F(SessionControl, BudgetsFollowTheTargetsAndTheMaximum) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 96, 64, 24);
  for (uint32_t target : {400u, 1200u, 3000u}) {
    MakeOptions o;
    o.targetBytes = target;
    ASSERT_TRUE(Make("b.qor", clip, o).made);
    const auto b = ReadBytes(Path("b.qor"));
    // The data size is the last index word (the end of the file) minus frame 0's offset with its
    // key bit cleared; for a target of 1200 the total must fall between 25920 and 31680 bytes.
    const uint32_t data = Word(b, 44 + 24 * 4) - (Word(b, 44) & ~1u);
    EXPECT_NEAR(double(data) / 24, target, target * 0.1) << target;
  }
  // A maximum holds every frame's video near it: no more than the cheapest points and the last
  // step beyond it.
  MakeOptions o;
  o.targetBytes = 3000;
  o.maximumBytes = 700;
  ASSERT_TRUE(Make("m.qor", clip, o).made);
  const auto b = ReadBytes(Path("m.qor"));
  for (uint32_t f = 0; f < 24; ++f) {
    // A frame's size is the gap between consecutive index words with bit 0, the key-frame flag,
    // masked off; the 400 extra bytes allow for the slack described above.
    const uint32_t size = (Word(b, 44 + 4 * f + 4) & ~1u) - (Word(b, 44 + 4 * f) & ~1u);
    EXPECT_LE(size, 700u + 400u) << f;
  }
}

}  // namespace
}  // namespace quor::test
