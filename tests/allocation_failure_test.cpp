// Every allocation the library makes for a movie, failed in turn through the memory hooks: from
// QuorOpen through the frames' decoding to QuorClose, a failure either refuses the movie or
// leaves it playing without the part it could not get (a track, the read-ahead ring), always
// with "Out of memory." as the error text and nothing left allocated.
#include <atomic>
#include <cstdlib>
#include <string>

#include "container.h"
#include "movie_fixture.h"
#include "quor_memory.h"
#include "sound_system.h"

namespace quor::test {
namespace {

// Hooks that count the library's allocations, fail the one numbered `failAt` (1-based; 0 fails
// none) and count the blocks not yet released.
class FailingAllocator {
 public:
  explicit FailingAllocator(uint32_t failAt) {
    failAt_ = failAt;
    count_ = 0;
    failed_ = false;
    QuorSetMemoryHooks(Allocate, Release);
  }
  ~FailingAllocator() { QuorSetMemoryHooks(nullptr, nullptr); }
  FailingAllocator(const FailingAllocator&) = delete;
  FailingAllocator& operator=(const FailingAllocator&) = delete;
  uint32_t Count() const { return count_; }
  bool Failed() const { return failed_; }
  // Blocks of any allocator's lifetime not yet released (the release hook outlives the hooks).
  static int64_t Outstanding() { return outstanding_; }

 private:
  static void* Allocate(size_t bytes) {
    if (++count_ == failAt_) {
      failed_ = true;
      return reinterpret_cast<void*>(UINTPTR_MAX);
    }
    ++outstanding_;
    return std::malloc(bytes);
  }
  static void Release(void* block) {
    --outstanding_;
    std::free(block);
  }
  static inline std::atomic<uint32_t> failAt_{0}, count_{0};
  static inline std::atomic<bool> failed_{false};
  static inline std::atomic<int64_t> outstanding_{0};
};

// A digest of the front picture's planes (and alpha plane) as decoded.
uint64_t PictureDigest(QuorMovie* m) {
  QuorPicture p;
  EXPECT_EQ(QuorGetPicture(m, &p), 1);
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const uint8_t* plane, uint32_t stride, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) h = (h ^ plane[size_t(y) * stride + x]) * 1099511628211ull;
  };
  add(p.plane[0], p.stride[0], p.width, p.height);
  add(p.plane[1], p.stride[1], p.chromaWidth, p.chromaHeight);
  add(p.plane[2], p.stride[2], p.chromaWidth, p.chromaHeight);
  if (p.alpha) add(p.alpha, p.stride[0], p.width, p.height);
  return h;
}

struct Outcome {
  bool opened = false;
  std::string error;
  std::vector<uint64_t> pictures;  // after each decoded frame, once around the movie
  uint32_t activeTracks = 0;
  uint32_t ringSize = 0;
  uint32_t allocations = 0;
  bool failed = false;
};

struct Case {
  const char* name;
  MovieSpec spec;
  int way;
  uint32_t flags;
  uint32_t tracks;  // ids 0 .. tracks - 1 are requested
};

Outcome PlayWithFailure(const Case& c, const std::vector<uint8_t>& bytes, uint32_t failAt) {
  Outcome out;
  FakeSound::Get().Reset();
  FakeSound::Get().ready = false;  // no feeding: what the rings hold depends only on the packets
  const uint32_t ids[] = {0, 1, 2};
  QuorChooseSoundTracks(c.tracks, ids);
  QuorOverrideReadBuffer(4096);  // smaller than the file movies: they are read through a ring
  {
    FailingAllocator allocator(failAt);
    {
      OpenedOneWay opened(c.way, bytes, c.flags | QUOR_OPEN_TRACK_LIST | QUOR_OPEN_READ_BUFFER);
      out.error = QuorErrorText();
      if (QuorMovie* m = opened.movie) {
        out.opened = true;
        out.activeTracks = Internals(m).activeCount;
        out.ringSize = Internals(m).reader.RingSize();
        for (uint32_t i = 0; i <= m->frameCount; ++i) {
          EXPECT_EQ(QuorDecodeFrame(m), 0) << "frame " << i + 1;
          out.pictures.push_back(PictureDigest(m));
          QuorStepFrame(m);
        }
      }
    }  // closed here
    out.allocations = allocator.Count();
    out.failed = allocator.Failed();
  }
  EXPECT_EQ(FailingAllocator::Outstanding(), 0) << "a block left allocated";
  EXPECT_EQ(quor::OpenTrackCount(), 0u);
  EXPECT_EQ(FakeSound::Get().opened, FakeSound::Get().closed);
  return out;
}

std::vector<Case> Cases() {
  MovieSpec plain = PatternMovie(8, 1000, 0);
  MovieSpec tracks = PatternMovie(8, 1000, 2);
  MovieSpec alpha = tracks;
  alpha.videoFlags = QUOR_VIDEO_ALPHA;
  MovieSpec keyFrames = PatternMovie(3, 200, 1);
  keyFrames.videoFlags = QUOR_VIDEO_ALPHA;
  for (FrameSpec& f : keyFrames.frames) f.key = true;
  using Way = OpenedOneWay;
  return {
      {"image, silent", plain, Way::kImage, 0, 0},
      {"image, two tracks and alpha", alpha, Way::kImage, QUOR_OPEN_ALPHA, 2},
      {"file through the ring, two tracks", tracks, Way::kFileRing, 0, 2},
      {"file with the read worker, silent", plain, Way::kFileWorker, 0, 0},
      {"file preloaded, two tracks and alpha", alpha, Way::kFilePreload, QUOR_OPEN_ALPHA, 2},
      {"key frames only, a track and alpha", keyFrames, Way::kImage, QUOR_OPEN_ALPHA, 1},
  };
}

TEST(AllocationFailure, EveryAllocationFailsCleanlyWithOutOfMemory) {
  UseFakeSound();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = BuildMovie(c.spec);
    const Outcome reference = PlayWithFailure(c, bytes, 0);
    ASSERT_TRUE(reference.opened) << reference.error;
    ASSERT_EQ(reference.error, "");
    ASSERT_EQ(reference.activeTracks, c.tracks);
    ASSERT_GT(reference.allocations, 20u);
    for (uint32_t n = 1; n <= reference.allocations + 1; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      const Outcome o = PlayWithFailure(c, bytes, n);
      if (n > reference.allocations) {  // past the last: as if nothing had failed
        EXPECT_FALSE(o.failed);
        EXPECT_TRUE(o.opened);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.pictures, reference.pictures);
        EXPECT_EQ(o.allocations, reference.allocations);
        continue;
      }
      ASSERT_TRUE(o.failed);
      EXPECT_EQ(o.error, quor::kErrorOutOfMemory);
      if (!o.opened) continue;
      // Opened without what it could not get: a track, or the ring (then every frame is read
      // directly). The pictures are the same.
      EXPECT_TRUE(o.activeTracks < reference.activeTracks || o.ringSize < reference.ringSize);
      EXPECT_EQ(o.pictures, reference.pictures);
    }
  }
}

}  // namespace
}  // namespace quor::test
