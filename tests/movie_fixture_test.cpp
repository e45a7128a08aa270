// Support code of the playback tests (no tests of its own).
#include "movie_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace quor::test {

// The path joins the running test's suite and name, the process id and the given name, so tests
// and processes running side by side each write their own file. A failed write is only reported
// through EXPECT_TRUE, so the object still exists and the test goes on.
TempFile::TempFile(const std::vector<uint8_t>& bytes, const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, and the stem falls back to "quor".
  std::string stem = info ? std::string(info->test_suite_name()) + "." + info->name() : "quor";
  // Parameterized test names can hold '/', which would otherwise turn the stem into a folder path
  // under the temporary directory.
  for (char& c : stem)
    if (c == '/') c = '_';
  path_ = (std::filesystem::temp_directory_path() /
           (stem + "." + std::to_string(::getpid()) + "." + name)).string();
  EXPECT_TRUE(WriteFile(path_, bytes));
}

// A file that was never written is no error here: std::filesystem::remove only reports false when
// nothing exists at the path.
TempFile::~TempFile() { std::filesystem::remove(path_); }

const char* OpenedOneWay::Name(int way) {
  static const char* const kNames[] = {"file, ring", "file, read worker", "file, preload", "descriptor", "image"};
  // Any way outside 0..kWays-1 gets "?" rather than a read past the table.
  return way >= 0 && way < kWays ? kNames[way] : "?";
}

OpenedOneWay::OpenedOneWay(int way, const std::vector<uint8_t>& bytes, uint32_t flags) {
  if (way == kImage) {
    movie = QuorOpenImage(bytes.data(), bytes.size(), flags);
    return;
  }
  // For kDescriptor the movie sits after 777 filler bytes and the descriptor is seeked there, so
  // opening has to start at the descriptor's current position, not at offset 0.
  constexpr size_t kOuterStart = 777;
  std::vector<uint8_t> contents;
  if (way == kDescriptor) contents.assign(kOuterStart, 0x5A);
  contents.insert(contents.end(), bytes.begin(), bytes.end());
  file_ = std::make_unique<TempFile>(contents, way == kDescriptor ? "outer.bin" : "movie.qor");
  if (way == kDescriptor) {
    fd_ = ::open(file_->Path().c_str(), O_RDONLY);
    EXPECT_EQ(::lseek(fd_, kOuterStart, SEEK_SET), off_t(kOuterStart));
    // The descriptor travels as a pointer-sized integer; QUOR_OPEN_FILE_HANDLE tells QuorOpen to
    // read the argument that way and not as a path.
    movie = QuorOpen(reinterpret_cast<const void*>(intptr_t(fd_)), flags | QUOR_OPEN_FILE_HANDLE);
    return;
  }
  // Only the three file ways reach this table, since kImage and kDescriptor returned above; it is
  // indexed by kFileRing, kFileWorker and kFilePreload in that order.
  const uint32_t wayFlags[] = {QUOR_OPEN_NO_READ_THREAD, 0, QUOR_OPEN_PRELOAD};
  movie = QuorOpen(file_->Path().c_str(), flags | wayFlags[way]);
}

OpenedOneWay::~OpenedOneWay() {
  QuorClose(movie);
  // The movie is closed first, and only then this descriptor.
  if (fd_ >= 0) ::close(fd_);  // the caller's descriptor outlives the movie
}

uint32_t PlayThrough(QuorMovie* m) {
  uint32_t decoded = 0;
  // At most frameCount + 1 decodes, stopping at the first nonzero result. For a one-frame movie:
  // frame 1 decodes and steps, the next decode fails, and 1 is returned.
  for (uint32_t i = 0; i <= m->frameCount && QuorDecodeFrame(m) == 0; ++i, ++decoded) QuorStepFrame(m);
  return decoded;
}

FakeSound& FakeSound::Get() {
  static FakeSound sound;
  return sound;
}

// Get hands out a single static instance, so assigning a default-built one restores every field,
// counters and recordings included.
void FakeSound::Reset() { *this = FakeSound{}; }

namespace {

// One 64 KiB buffer serves as the device memory of every track: Lock hands it out, Submit copies
// from its start, so chunk must stay within its size.
std::vector<uint8_t> g_device(1 << 16);

int Ready(QuorSoundTrack*) { return FakeSound::Get().ready ? 1 : 0; }
int Lock(QuorSoundTrack*, void** address, uint32_t* length) {
  *address = g_device.data();
  *length = FakeSound::Get().chunk;
  return 1;
}
void Submit(QuorSoundTrack*, uint32_t bytes) {
  auto& played = FakeSound::Get().played;
  // Only the first `bytes` of what was locked are recorded, in the order submits arrive.
  played.insert(played.end(), g_device.begin(), g_device.begin() + bytes);
}
void SetLevel(QuorSoundTrack*, uint32_t) {}
void Pause(QuorSoundTrack*, int) {}
// Records every request and always grants it, keeping the track's state in step.
int OnOff(QuorSoundTrack* track, int on) {
  FakeSound::Get().onOffCalls.push_back(on);
  track->on = on;
  return on;
}
void Close(QuorSoundTrack*) { ++FakeSound::Get().closed; }

int TrackOpen(QuorSoundTrack* track, uint32_t rate, uint32_t bits, uint32_t channels, uint32_t, QuorMovie*) {
  FakeSound& sound = FakeSound::Get();
  // A failing open returns before any counter moves, so opened and openedRates count only
  // successful opens.
  if (sound.failOpen) return 0;
  ++sound.opened;
  sound.openedRates.push_back(rate);
  // The same no-op SetLevel fills two of the driver's slots.
  track->driver = {Ready, Lock, Submit, SetLevel, SetLevel, Pause, OnOff, Close};
  track->rate = rate;
  track->bits = bits;
  track->channels = channels;
  // An 8-bit track gets twice the chunk as its device chunk.
  track->deviceChunk = sound.chunk * (bits == 8 ? 2 : 1);
  track->on = 1;
  track->speed = 0x10000;
  return 1;
}

// Both selectors ignore their argument; one always answers with the fake open, the other with
// none.
QuorTrackOpenProc FakeSelector(uintptr_t) { return TrackOpen; }
QuorTrackOpenProc NoSelector(uintptr_t) { return nullptr; }

}  // namespace

// A failed ASSERT_EQ here only returns from this function; the calling test goes on running.
void UseFakeSound() { ASSERT_EQ(QuorSelectSoundOutput(FakeSelector, 0), 1); }
void UseNoSound() { QuorSelectSoundOutput(NoSelector, 0); }

}  // namespace quor::test
