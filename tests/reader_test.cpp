// Reading frame packets: every way of opening delivers the same packets; the ring, seeking,
// short reads, the simulated speed and the read worker.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "quor_clock.h"
#include "container.h"
#include "movie_fixture.h"
#include "packet.h"
#include "seeds.h"
#include "worker_registry.h"

namespace quor::test {
namespace {

// 2000 frames of about 1 KiB: large enough that the ring is far smaller than the file.
MovieSpec LongMovie() { return PatternMovie(300, 1000, 2); }

// Steps through every frame (and around once more into frame 1) comparing packets.
void ExpectPackets(QuorMovie* m, const MovieSpec& spec) {
  // Takes ownership of m and closes it at the end, so callers pass a freshly opened movie sitting
  // on frame 1 and must not touch it afterwards; a null m fails here, which lets callers hand an
  // open call's result straight in.
  ASSERT_NE(m, nullptr) << QuorErrorText();
  // Runs one step more than the frame count: i % size wraps the last pass to index 0, so the final
  // check proves that stepping past the last frame returns to frame 1 (currentFrame is 1-based,
  // spec.frames 0-based).
  for (uint32_t i = 0; i <= spec.frames.size(); ++i) {
    const uint32_t frame = i % spec.frames.size();
    ASSERT_EQ(m->currentFrame, static_cast<int32_t>(frame + 1));
    ASSERT_EQ(CurrentPacket(m), BuildPacket(spec, spec.frames[frame])) << "frame " << frame;
    // Decoding before stepping matches the player's order; each packet is compared before its
    // decode so the check sees what the reader delivered, not what decoding left behind.
    ASSERT_EQ(QuorDecodeFrame(m), 0);
    QuorStepFrame(m);
  }
  EXPECT_EQ(m->stopped, 0u);
  QuorClose(m);
}

TEST(Reader, EveryWayOfOpeningDeliversTheSamePackets) {
  const MovieSpec spec = LongMovie();
  const auto bytes = BuildMovie(spec);
  TempFile file(bytes);
  const char* path = file.Path().c_str();

  // expectRing says whether the movie keeps reading an open file through a ring rather than
  // holding a preloaded copy; the two checks below test both sides of that choice.
  struct Mode {
    const char* name;
    uint32_t flags;
    bool expectRing;
  } modes[] = {
      {"ring with worker", 0, true},
      {"ring, no worker", QUOR_OPEN_NO_READ_THREAD, true},
      {"no initial fill", QUOR_OPEN_NO_INITIAL_FILL | QUOR_OPEN_NO_READ_THREAD, true},
      {"preload", QUOR_OPEN_PRELOAD, false},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    QuorMovie* m = QuorOpen(path, mode.flags);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Internals(m).preload == nullptr, mode.expectRing);
    EXPECT_EQ(Internals(m).reader.IsOpen(), mode.expectRing) << "a preloaded file is closed at once";
    ExpectPackets(m, spec);
  }
  // A ring of 0 bytes: every frame is read directly.
  QuorOverrideReadBuffer(0);
  QuorMovie* m = QuorOpen(path, QUOR_OPEN_READ_BUFFER);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Internals(m).reader.RingSize(), 0u);
  ExpectPackets(m, spec);

  ExpectPackets(QuorOpenImage(bytes.data(), bytes.size(), 0), spec);
  // No size is passed here, so the movie's length has to come from its own bytes.
  ExpectPackets(QuorOpen(bytes.data(), QUOR_OPEN_MEMORY_IMAGE), spec);

  // A movie inside a larger file, given as a descriptor positioned at its start.
  std::vector<uint8_t> embedded(1001 + bytes.size() + 333, 0xA5);
  // Distinct fills before (1001 bytes of 0x5A) and after (333 bytes of 0xA5) the movie mean a
  // reader that started at offset 0 or read past the movie's end would get bytes that match no
  // packet.
  std::fill_n(embedded.begin(), 1001, 0x5A);
  std::copy(bytes.begin(), bytes.end(), embedded.begin() + 1001);
  TempFile outer(embedded, "outer.bin");
  const int fd = ::open(outer.Path().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The descriptor is left at the movie's first byte; the movie's own offsets are then taken from
  // there, not from the start of the outer file.
  ASSERT_EQ(::lseek(fd, 1001, SEEK_SET), 1001);
  // The descriptor travels through the pointer argument by way of intptr_t.
  ExpectPackets(QuorOpen(reinterpret_cast<const void*>(intptr_t(fd)), QUOR_OPEN_FILE_HANDLE), spec);
  EXPECT_EQ(::close(fd), 0) << "the caller's descriptor stays open";
  WriteSeed("open", "long", bytes);
}

TEST(Reader, SizingPreloadsAFileThatNearlyFitsTheRing) {
  // Ten frames at 25 frames a second: the busiest second is the whole movie.
  const MovieSpec spec = PatternMovie(10, 3000);
  const auto bytes = BuildMovie(spec);
  TempFile file(bytes);
  // No preload flag is asked for, yet one is expected afterwards: the open chooses to preload and
  // records that choice in m->flags.
  QuorMovie* m = QuorOpen(file.Path().c_str(), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->flags & QUOR_OPEN_PRELOAD);
  EXPECT_FALSE(Internals(m).reader.IsOpen());
  ExpectPackets(m, spec);

  const MovieSpec longSpec = LongMovie();
  const auto longBytes = BuildMovie(longSpec);
  TempFile longFile(longBytes);
  m = QuorOpen(longFile.Path().c_str(), QUOR_OPEN_NO_READ_THREAD);
  ASSERT_NE(m, nullptr);
  const quor::Movie& in = Internals(m);
  EXPECT_FALSE(m->flags & QUOR_OPEN_PRELOAD);
  // The ring is sized from peakDataSize through Reader::RoundSize, not from the file size, and the
  // next line checks the rounding gives whole 4096-byte blocks.
  EXPECT_EQ(in.reader.RingSize(), quor::Reader::RoundSize(in.peakDataSize));
  EXPECT_EQ(in.reader.RingSize() % 4096, 0u);
  // Without QUOR_OPEN_NO_INITIAL_FILL the open fills the ring to within one 4096-byte block of its
  // size.
  EXPECT_GE(in.reader.RingFill() + 4096, in.reader.RingSize()) << "filled at open";
  QuorClose(m);
}

TEST(Reader, SeekingSkipsBufferedBytesOrRestartsTheRing) {
  const MovieSpec spec = LongMovie();
  const auto bytes = BuildMovie(spec);
  TempFile file(bytes);
  QuorMovie* m = QuorOpen(file.Path().c_str(), QUOR_OPEN_NO_READ_THREAD);
  ASSERT_NE(m, nullptr);
  quor::Movie& in = Internals(m);
  // Baseline after the initial fill; any later growth means the file was read again.
  const uint64_t readAtOpen = in.reader.bytesRead;
  // Frame 5 lies inside the ring: reached without touching the file.
  QuorGoto(m, 5);
  EXPECT_EQ(CurrentPacket(m), BuildPacket(spec, spec.frames[4]));
  EXPECT_EQ(in.reader.bytesRead, readAtOpen);
  // Far ahead and back again: the ring starts afresh both times.
  for (uint32_t frame : {250u, 3u, 300u, 1u}) {
    // The targets alternate far ahead and back behind the ring's contents, so each goto has to
    // restart the ring; the bytesRead check after the loop confirms the file was read again.
    QuorGoto(m, static_cast<int32_t>(frame));
    EXPECT_EQ(CurrentPacket(m), BuildPacket(spec, spec.frames[frame - 1])) << frame;
  }
  EXPECT_GT(in.reader.bytesRead, readAtOpen);
  EXPECT_EQ(m->stopped, 0u);
  QuorClose(m);
}

TEST(Reader, ShortFileStopsAtTheDamagedFrame) {
  const MovieSpec spec = LongMovie();
  auto bytes = BuildMovie(spec);
  const uint32_t cutFrame = 200;  // 0-based: frames before it are whole
  // IndexOffsetFor gives the index's byte position for this many tracks; each index entry is a
  // 4-byte word.
  const size_t indexAt = quor::IndexOffsetFor(static_cast<uint32_t>(spec.tracks.size()));
  // The entry's low bit is masked off before use as an offset; adding 10 keeps only 10 bytes of
  // frame 200's packet, so frames 0 to 199 stay whole and frame 200 is damaged.
  const uint32_t cut = (GetWord(bytes, indexAt + 4 * cutFrame) & ~1u) + 10;
  bytes.resize(cut);
  TempFile file(bytes);
  struct Mode {
    const char* name;
    uint32_t flags;
  } modes[] = {{"ring", QUOR_OPEN_NO_READ_THREAD}, {"worker", 0}, {"preload", QUOR_OPEN_PRELOAD}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    // Set again before every open so each mode gets the same 64 KiB ring whatever the previous
    // open did with the override.
    QuorOverrideReadBuffer(64 * 1024);
    QuorMovie* m = QuorOpen(file.Path().c_str(), mode.flags | QUOR_OPEN_READ_BUFFER);
    ASSERT_NE(m, nullptr) << QuorErrorText();
    for (uint32_t i = 0; i < cutFrame; ++i) {
      ASSERT_EQ(QuorDecodeFrame(m), 0) << i;
      QuorStepFrame(m);
    }
    EXPECT_EQ(QuorDecodeFrame(m), 1);
    EXPECT_EQ(m->stopped, 1u);
    // A stopped movie reports nothing to wait for, so a player loop polling QuorShouldWait cannot
    // hang on it.
    EXPECT_EQ(QuorShouldWait(m), 0);
    QuorStepFrame(m);
    EXPECT_EQ(QuorDecodeFrame(m), 1) << "a read error is never cleared";
    QuorClose(m);
  }
  QuorMovie* m = QuorOpenImage(bytes.data(), bytes.size(), 0);
  ASSERT_NE(m, nullptr);
  // Goto takes 1-based frames: 200 here is 0-based frame 199, the last whole one, so it decodes
  // and the step after it reaches the damaged packet.
  QuorGoto(m, cutFrame);
  EXPECT_EQ(QuorDecodeFrame(m), 0);
  QuorStepFrame(m);
  EXPECT_EQ(QuorDecodeFrame(m), 1);
  QuorClose(m);
  WriteSeed("open", "short", bytes);
}

TEST(Reader, ACutMoviePlaysItsWholeFramesEveryWayItIsOpened) {
  // Two tracks played and an alpha plane; the ring (4096 bytes) is smaller than the file, so
  // the file ways read ahead, skip and read directly. Cuts fall on, just before and just after
  // each packet's end, and inside the packet.
  FakeSound::Get().Reset();
  UseFakeSound();
  MovieSpec spec = PatternMovie(8, 1000, 2);
  spec.videoFlags = QUOR_VIDEO_ALPHA;
  const auto whole = BuildMovie(spec);
  const size_t indexAt = quor::IndexOffsetFor(2);
  // end(frame) reads the next entry's offset, i.e. where frame's packet ends, with the entry's low
  // bit masked off.
  auto end = [&](uint32_t frame) { return GetWord(whole, indexAt + 4 * (frame + 1)) & ~1u; };
  std::vector<size_t> cuts;
  // Cuts come only from frames 1 to 7, so frame 0 always stays whole; cuts past the file, such as
  // end(7) + 1, are dropped by the filter below.
  for (uint32_t i = 1; i < 8; ++i)
    for (size_t cut : {end(i) - 1, end(i), end(i) + 1, (end(i - 1) + end(i)) / 2})
      if (cut <= whole.size()) cuts.push_back(cut);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + cut);
    // Counts the packets ending at or before the cut; for a cut at end(3) - 1, end(0) to end(2)
    // fit and end(3) does not, giving 3 whole frames.
    uint32_t wholeFrames = 0;
    while (wholeFrames < 8 && end(wholeFrames) <= cut) ++wholeFrames;
    for (int way = 0; way < OpenedOneWay::kWays; ++way) {
      SCOPED_TRACE(OpenedOneWay::Name(way));
      // The track list is chosen again before each open because the open uses
      // QUOR_OPEN_TRACK_LIST; the read-buffer override is re-applied for the same reason.
      const uint32_t ids[] = {0, 1};
      QuorChooseSoundTracks(2, ids);
      QuorOverrideReadBuffer(4096);
      OpenedOneWay opened(way, bytes, QUOR_OPEN_TRACK_LIST | QUOR_OPEN_ALPHA | QUOR_OPEN_READ_BUFFER);
      QuorMovie* m = opened.movie;
      ASSERT_NE(m, nullptr) << QuorErrorText();
      EXPECT_EQ(Internals(m).activeCount, 2u);
      // An uncut movie is expected to report 9 for its 8 frames, so only cut files are compared
      // against wholeFrames.
      if (wholeFrames == 8) {
        EXPECT_EQ(PlayThrough(m), 9u);
        continue;
      }
      EXPECT_EQ(PlayThrough(m), wholeFrames);
      EXPECT_EQ(m->stopped, 1u);
      QuorGoto(m, static_cast<int32_t>(wholeFrames + 1));
      EXPECT_EQ(QuorDecodeFrame(m), 1) << "a stopped movie stays stopped";
    }
  }
  // Checked once, after all cuts and ways: some sound must have reached the fake device.
  EXPECT_GT(FakeSound::Get().played.size(), 0u);
}

// The largest size seen by the allocation hook; it is atomic and updated by compare-exchange so
// concurrent calls still keep the maximum.
std::atomic<size_t> g_largestAllocation{0};
void* RecordSize(size_t bytes) {
  size_t seen = g_largestAllocation;
  // On a failed exchange seen is reloaded and bytes compared again; with seen 100 and bytes 300
  // the loop stores 300, while bytes 50 never enters it.
  while (bytes > seen && !g_largestAllocation.compare_exchange_weak(seen, bytes)) {
  }
  return nullptr;  // the library's own allocator supplies the block
}

TEST(Reader, BuffersAreSizedByWhatTheFileHoldsNotByItsIndex) {
  // A small file whose header and index put frames 2 and 3 gigabytes beyond its end.
  auto bytes = BuildMovie(PatternMovie(3, 40));
  // No tracks, so the index entries are plain frame offsets.
  const size_t index = quor::IndexOffsetFor(0);
  SetWord(bytes, index + 4 * 2, 0x40000000);
  SetWord(bytes, index + 4 * 3, 0x80000000);
  // The header also claims a file size and a largest frame in the gigabyte range, so any buffer
  // sized from these fields would be huge.
  SetWord(bytes, quor::HeaderOffset::kFileSizeLess8, 0xC0000000);
  SetWord(bytes, quor::HeaderOffset::kLargestFrameSize, 0x80000000);
  WriteSeed("open", "index-past-the-file", bytes);
  for (bool smallRing : {false, true}) {
    for (int way = 0; way < OpenedOneWay::kWays; ++way) {
      SCOPED_TRACE(OpenedOneWay::Name(way) + std::string(smallRing ? ", small ring" : ""));
      if (smallRing) QuorOverrideReadBuffer(4096);
      g_largestAllocation = 0;
      // The hook is installed only around the open, play and close in the scope below and removed
      // before the check, so later allocations do not count.
      QuorSetMemoryHooks(RecordSize, nullptr);
      {
        OpenedOneWay opened(way, bytes, smallRing ? QUOR_OPEN_READ_BUFFER : 0);
        ASSERT_NE(opened.movie, nullptr) << QuorErrorText();
        // The bad index must not fail the open or leave error text; playback stops at frame 1
        // instead.
        EXPECT_STREQ(QuorErrorText(), "");
        EXPECT_EQ(PlayThrough(opened.movie), 1u);
        EXPECT_EQ(opened.movie->stopped, 1u);
      }
      QuorSetMemoryHooks(nullptr, nullptr);
      EXPECT_LT(g_largestAllocation, 64u * 1024) << "a buffer sized by the index, not by the file";
    }
  }
}

TEST(Reader, PacketWhoseTrackSectionsOverrunItStopsPlayback) {
  MovieSpec spec = PatternMovie(5, 40, 2);
  auto bytes = BuildMovie(spec);
  // Frame 2's first section claims more bytes than its packet holds.
  const size_t indexAt = quor::IndexOffsetFor(2);
  // Entry 2 is 0-based, the third frame; the two decodes below cover frames 0 and 1 before it.
  const uint32_t packet = GetWord(bytes, indexAt + 4 * 2) & ~1u;
  // The packet's first word is the first track section's size; 0x10000 is far beyond a 40-byte
  // frame.
  SetWord(bytes, packet, 0x10000);
  QuorMovie* m = QuorOpenImage(bytes.data(), bytes.size(), 0);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(QuorDecodeFrame(m), 0);
    QuorStepFrame(m);
  }
  EXPECT_EQ(QuorDecodeFrame(m), 1);
  EXPECT_EQ(m->stopped, 1u);
  QuorClose(m);
  WriteSeed("open", "overrun", bytes);
}

TEST(Reader, SimulatedSpeedThrottlesReads) {
  const auto bytes = BuildMovie(LongMovie());
  TempFile file(bytes);
  quor::ManualClock clock(5000, 1);  // time moves only while the reader waits
  // 100000 bytes a second over a ring of 40 blocks of 4096 bytes, with no worker and no initial
  // fill, so each Idle() call below reads one block under the throttle.
  QuorSimulateReadSpeed(100000);
  QuorOverrideReadBuffer(40 * 4096);
  QuorMovie* m = QuorOpen(file.Path().c_str(),
                         QUOR_OPEN_SIMULATED_SPEED | QUOR_OPEN_READ_BUFFER | QUOR_OPEN_NO_READ_THREAD |
                             QUOR_OPEN_NO_INITIAL_FILL);
  ASSERT_NE(m, nullptr);
  quor::Movie& in = Internals(m);
  const uint32_t start = clock.Now();
  int blocks = 0;
  while (in.reader.Idle() > 0) ++blocks;
  const uint32_t elapsed = clock.Now() - start;
  // More than 30 of the 40 blocks must have been read for the timing bounds to mean anything.
  ASSERT_GT(blocks, 30);
  // 4096 bytes at 100000 bytes a second take 40.96 ms.
  EXPECT_GE(elapsed, 40u * blocks);
  // Each block costs 40.96 ms; the bound of 42 ms a block leaves room for the clock's 1 ms steps.
  EXPECT_LE(elapsed, 42u * blocks);
  EXPECT_GE(in.reader.readTime, 40u * blocks);
  QuorClose(m);
}

TEST(Reader, OneWorkerServesEveryMovieAndEndsWithTheLast) {
  const auto bytes = BuildMovie(LongMovie());
  TempFile a(bytes, "a.qor"), b(bytes, "b.qor");
  // No movie holds the read worker before this test starts.
  ASSERT_EQ(quor::WorkerClients(quor::WorkerKind::kRead), 0u);
  // NO_INITIAL_FILL leaves the filling to the worker, so the half-full check below measures its
  // passes.
  QuorMovie* ma = QuorOpen(a.Path().c_str(), QUOR_OPEN_NO_INITIAL_FILL);
  QuorMovie* mb = QuorOpen(b.Path().c_str(), QUOR_OPEN_NO_INITIAL_FILL);
  ASSERT_TRUE(ma && mb);
  EXPECT_EQ(quor::WorkerClients(quor::WorkerKind::kRead), 2u);
  // The worker fills both rings to at least half in its passes (every 200 ms).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto half = [](QuorMovie* m) { return Internals(m).reader.FillPercent() >= 50; };
  while ((!half(ma) || !half(mb)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(half(ma));
  EXPECT_TRUE(half(mb));
  // Either time spent idle or bytes read shows the worker visited this movie.
  EXPECT_GT(Internals(ma).reader.idleTime + Internals(ma).reader.bytesRead, 0u);
  QuorClose(ma);
  EXPECT_EQ(quor::WorkerClients(quor::WorkerKind::kRead), 1u);
  // ExpectPackets closes mb, dropping the last client, after which the worker count is back to 0.
  ExpectPackets(mb, LongMovie());
  EXPECT_EQ(quor::WorkerClients(quor::WorkerKind::kRead), 0u);
}

TEST(Packet, SplitsTrackSectionsAndVideo) {
  MovieSpec spec = PatternMovie(1, 24, 3);
  spec.frames[0].tracks[0].present = false;
  spec.frames[0].tracks[2].present = true;
  spec.frames[0].tracks[2].bytes.clear();  // a section of only its decoded-size word
  spec.frames[0].tracks[2].decodedSize = 77;
  const auto packet = BuildPacket(spec, spec.frames[0]);
  std::vector<quor::TrackSection> seen;
  std::span<const uint8_t> video;
  // The callback runs once per track, in order, including absent ones, and the rest of the packet
  // becomes video.
  ASSERT_TRUE(quor::SplitPacket(packet, 3, video, [&](const quor::TrackSection& s) { seen.push_back(s); }));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].present);
  EXPECT_TRUE(seen[1].present);
  EXPECT_EQ(seen[1].decodedSize, spec.frames[0].tracks[1].decodedSize);
  EXPECT_TRUE(std::equal(seen[1].audio.begin(), seen[1].audio.end(), spec.frames[0].tracks[1].bytes.begin(),
                         spec.frames[0].tracks[1].bytes.end()));
  EXPECT_EQ(seen[2].decodedSize, 77u);
  EXPECT_TRUE(seen[2].audio.empty());
  EXPECT_EQ(std::vector<uint8_t>(video.begin(), video.end()), spec.frames[0].video);

  // No tracks: all video. Sizes that overrun, or a section too short for its decoded size.
  ASSERT_TRUE(quor::SplitPacket(packet, 0, video, [](const quor::TrackSection&) { FAIL(); }));
  EXPECT_EQ(video.size(), packet.size());
  // 0x7FFFFFFF and the packet's own size overrun the packet once the first section is counted; 1
  // and 3 are too short to hold the section's 4-byte decoded-size word.
  for (uint32_t bad : {0x7FFFFFFFu, 1u, 3u, static_cast<uint32_t>(packet.size())}) {
    auto damaged = packet;
    SetWord(damaged, 4, bad);  // the second track's size word
    EXPECT_FALSE(quor::SplitPacket(damaged, 3, video, [](const quor::TrackSection&) { FAIL(); })) << bad;
  }
  // Two bytes cannot hold even one size word.
  EXPECT_FALSE(quor::SplitPacket(std::span<const uint8_t>(packet).first(2), 1, video,
                                 [](const quor::TrackSection&) { FAIL(); }));
}

}  // namespace
}  // namespace quor::test
