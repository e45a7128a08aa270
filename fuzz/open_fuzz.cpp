// Opens any byte image as a movie and plays a few of its frames, sound tracks included: from
// memory, or through a descriptor (a memory file) with the read-ahead ring, direct reads or a
// preload. The length of the input picks the way and the display mode, so that mutations reach
// all of them.
//
// Kept fast for millions of runs: no read worker (the ring is filled by the calls themselves),
// inputs cut at kMaxImage bytes (scripts/test passes the same -max_len), pictures of at most
// kMaxPixels, and a bounded number of frames decoded per run: the first few, then the last one
// and round to the first again, which passes a seek, the loop back and every kind of packet the
// played frames hold without decoding hundreds of frames of a long movie.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "movie_writer.h"
#include "quor.h"
#include "quor_sound.h"

namespace {

constexpr size_t kMaxImage = 64 << 10;
constexpr uint64_t kMaxPixels = 128 * 128;
constexpr uint32_t kFirstFrames = 4;

uint8_t g_device[8192];

int Ready(QuorSoundTrack*) { return 1; }
int Lock(QuorSoundTrack*, void** address, uint32_t* length) {
  *address = g_device;
  *length = 1024;
  return 1;
}
void Submit(QuorSoundTrack*, uint32_t) {}
void Level(QuorSoundTrack*, uint32_t) {}
void Pause(QuorSoundTrack*, int) {}
int OnOff(QuorSoundTrack*, int on) { return on; }
void Close(QuorSoundTrack*) {}
int TrackOpen(QuorSoundTrack* t, uint32_t rate, uint32_t bits, uint32_t channels, uint32_t, QuorMovie*) {
  t->driver = {Ready, Lock, Submit, Level, Level, Pause, OnOff, Close};
  t->rate = rate;
  t->bits = bits;
  t->channels = channels;
  t->deviceChunk = bits == 8 ? 2048 : 1024;
  return 1;
}
QuorTrackOpenProc Selector(uintptr_t) { return TrackOpen; }

uint32_t Word(const std::vector<uint8_t>& image, size_t at) {
  if (image.size() < at + 4) return 0;
  return uint32_t{image[at]} | uint32_t{image[at + 1]} << 8 | uint32_t{image[at + 2]} << 16 |
         uint32_t{image[at + 3]} << 24;
}

// The header's coded width and height are words 5 and 6. Sizes the library refuses anyway (0, or
// beyond its limit of 16384 each way) still go through it; only large usable pictures are left out.
bool PictureTooLarge(const std::vector<uint8_t>& image) {
  constexpr uint64_t kLibraryLimit = 16384;
  const uint64_t width = Word(image, 20), height = Word(image, 24);
  return width * height > kMaxPixels && width <= kLibraryLimit && height <= kLibraryLimit;
}

enum class Way { kImage, kRing, kSmallRing, kPreload };

// A memory file holding the image, positioned at its start; closed with the object.
class MemoryFile {
 public:
  explicit MemoryFile(const std::vector<uint8_t>& image) : fd_(::memfd_create("movie", MFD_CLOEXEC)) {
    if (fd_ < 0) return;
    size_t done = 0;
    while (done < image.size()) {
      const ssize_t n = ::write(fd_, image.data() + done, image.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done != image.size() || ::lseek(fd_, 0, SEEK_SET) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

QuorMovie* Open(const std::vector<uint8_t>& image, const std::optional<MemoryFile>& file, Way way,
               uint32_t flags) {
  if (!file || file->fd() < 0) return QuorOpenImage(image.data(), image.size(), flags);
  flags |= QUOR_OPEN_FILE_HANDLE | QUOR_OPEN_NO_READ_THREAD;
  if (way == Way::kSmallRing) {
    // One block of ring: most frames come partly from the ring and partly straight from the file.
    QuorOverrideReadBuffer(4096);
    flags |= QUOR_OPEN_READ_BUFFER;
  }
  if (way == Way::kPreload) flags |= QUOR_OPEN_PRELOAD;
  return QuorOpen(reinterpret_cast<const void*>(intptr_t{file->fd()}), flags);
}

// Decodes and steps `count` frames; false once playback stopped.
bool Play(QuorMovie* movie, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (QuorDecodeFrame(movie)) return false;
    QuorShouldWait(movie);
    QuorStepFrame(movie);
  }
  return true;
}

}  // namespace

// Every opened movie with a played track joins the process's sound worker, which is created for
// the first such movie and ended with the last; no open flag leaves it out. A movie with one
// played track stays open for the whole run of the target, so that the worker is started once
// instead of being started and joined for nearly every input. It wakes every 50 ms, so now and
// then it feeds an input's tracks in the background, as it does in a player.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuorSelectSoundOutput(Selector, 0);
  static const std::vector<uint8_t> image = [] {
    quor::test::MovieSpec spec = quor::test::PatternMovie(1, 4, 1);
    spec.tracks[0].id = 0x7FFFFFFF;  // an id the inputs don't ask for
    return quor::test::BuildMovie(spec);
  }();
  const uint32_t id = 0x7FFFFFFF;
  QuorChooseSoundTracks(1, &id);
  static QuorMovie* const anchor = QuorOpenImage(image.data(), image.size(), QUOR_OPEN_TRACK_LIST);
  if (!anchor) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The image is copied so that reading past its end is caught.
  std::vector<uint8_t> image(data, data + std::min(size, kMaxImage));
  if (PictureTooLarge(image)) return 0;
  const auto way = static_cast<Way>(image.size() / 7 % 4);
  std::optional<MemoryFile> file;
  if (way != Way::kImage) file.emplace(image);
  const uint32_t ids[] = {0, 1, 2};
  QuorChooseSoundTracks(3, ids);
  const uint32_t flags = QUOR_OPEN_ALPHA | QUOR_OPEN_TRACK_LIST |
                         static_cast<uint32_t>(image.size() % 7) << QUOR_OPEN_DISPLAY_MODE_SHIFT;
  QuorMovie* movie = Open(image, file, way, flags);
  if (!movie) return 0;
  const uint32_t frames = movie->frameCount;
  bool playing = Play(movie, std::min(frames, kFirstFrames));
  if (playing && frames > kFirstFrames) {
    QuorGoto(movie, static_cast<int32_t>(frames));
    playing = Play(movie, 1);
  }
  if (playing) Play(movie, 1);  // round to the first frame again
  QuorClose(movie);
  return 0;
}
