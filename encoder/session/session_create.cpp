// QuorMake: the temporary file, the session's one block of memory, the header and tables.
#include <cstdio>
#include <numeric>
#include <cstring>
#include <new>

#include "audio_packets.h"
#include "header_writer.h"
#include "memory_hooks.h"
#include "plane_writer.h"
#include "session.h"
#include "workers_count.h"

namespace quor::make {
namespace {

// The buffer size handed to JovFileCreateWithRead when the temporary file is made.
constexpr int32_t kFileBuffer = 0x20000;
// The largest width or height Refusal lets through; its message quotes the same limit.
constexpr uint32_t kMaxSide = 16384;

// Told through the status proc, with a null session, when the temporary file cannot be created.
const char* const kCantCreate =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n"
    "  1) compressing to a read-only drive (like a CD-ROM),\n"
    "  2) compressing to a drive that is full (out of disk space), or\n"
    "  3) compressing multiple files to the same Quor output filename.";
// Used for three failures: too many frames for an index, no block for the session, and a track
// that SetUpTrack could not set up.
const char* const kOutOfMemory = "Out of memory!";

// Adds 7, then clears the low three bits: 1 and 8 give 8, 9 gives 16. Sides are at most 16384, so
// the sum cannot overflow.
uint32_t RoundUp8(uint32_t n) { return (n + 7) & ~7u; }

// Arguments refused before anything is made; null when they are usable.
const char* Refusal(const char* destination, int32_t pitch, uint32_t width, uint32_t height, uint32_t frames,
                    uint32_t rateNumerator, uint32_t rateDenominator, uint32_t trackCount, const QuorMakeTrack* tracks) {
  // The checks run in order, and the first one that fails gives the message, so an empty name is
  // reported before any size problem.
  if (!destination || !*destination) return "Quor needs the name of the movie to make.";
  // The temporary file's name (the destination's and ".tmp") must fit the buffered file's name.
  if (std::strlen(destination) + 4 >= JOV_FILE_NAME_SIZE)
    return "The name of the Quor movie is too long (at most 123 characters, its folder included).";
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return "The picture size must be 1 to 16384 pixels each way.";
  if (frames == 0) return "A Quor movie needs at least one frame.";
  // The index takes frames + 1 four-byte words, so 0x3FFFFFFF frames already need 2^32 bytes; any
  // more is refused as lack of memory.
  if (frames > 0x3FFFFFFF) return kOutOfMemory;  // an index that no block could hold
  // Both sides of the comparison are 64-bit, so width x 4 cannot overflow and negating INT32_MIN
  // is defined. A negative pitch is allowed when its size is enough: width 100 needs |pitch| >=
  // 400.
  const int64_t row = int64_t(width) * 4;
  if ((pitch < 0 ? -int64_t(pitch) : int64_t(pitch)) < row)
    return "The picture rows must be at least four bytes per pixel apart.";
  // This also keeps std::gcd below from returning 0, which the rate is then divided by.
  if (rateNumerator == 0 || rateDenominator == 0) return "The frame rate must have a nonzero numerator and denominator.";
  if (trackCount > 0 && !tracks) return "The audio tracks are missing.";
  if (trackCount > 1024) return "Too many audio tracks.";
  // Each track's rate is checked on its own; the first track outside 1..65535 refuses the whole
  // call.
  for (uint32_t t = 0; t < trackCount; ++t)
    if (tracks[t].rate == 0 || tracks[t].rate > 0xFFFF) return "An audio track's sample rate must be 1 to 65535 Hz.";
  return nullptr;
}

}  // namespace

// Gives back the proc's answer, or 0 when there is no proc. AskToStop treats any nonzero answer to
// a progress report as a request to stop.
int32_t Report(Session& session, int32_t code, const char* text) {
  return session.status ? session.status(code, &session, text) : 0;
}

}  // namespace quor::make

using namespace quor::make;

extern "C" QuorMakeSession* QUOR_CALL QuorMake(const char* destination, int32_t pitch, uint32_t width,
                                               uint32_t height, uint32_t frames, uint32_t keyInterval,
                                               uint32_t formatCode, uint32_t rateNumerator,
                                               uint32_t rateDenominator, uint32_t trackCount,
                                               const QuorMakeTrack* tracks, int32_t windowSize,
                                               QuorMakeStatusProc status) {
  WorkerCount();  // the first call in the process asks for the processor count
  auto tell = [&](const char* text) {
    // There is no session yet, so every message before one exists carries a null session.
    if (status) status(QUOR_MAKE_MESSAGE, nullptr, text);
  };
  if (const char* refusal =
          Refusal(destination, pitch, width, height, frames, rateNumerator, rateDenominator, trackCount, tracks)) {
    tell(refusal);
    return nullptr;
  }

  char temporary[kNameSize];
  // Refusal has already made sure that the name plus ".tmp" fits the file's name size. snprintf
  // truncates rather than overruns kNameSize.
  std::snprintf(temporary, sizeof temporary, "%s.tmp", destination);
  JovFile* file = JovFileCreateWithRead(kFileBuffer, temporary);
  // Nothing else has been made yet, so reporting is all the cleanup needed.
  if (!file) {
    tell(kCantCreate);
    return nullptr;
  }

  // The geometry: luma and alpha padded to multiples of 8, chroma of half the size likewise.
  PlaneLayout layout;
  layout.width = RoundUp8(width);
  layout.height = RoundUp8(height);
  // Rounded up, then padded: width 17 gives a luma width of 24 and a chroma width of 9, padded to
  // 16.
  layout.chromaWidth = RoundUp8((width + 1) / 2);
  layout.chromaHeight = RoundUp8((height + 1) / 2);
  layout.colour = (formatCode / 100) % 10 == 0;
  layout.alpha = formatCode >= 1000;
  // Clamped to 2..kMaxWindow: -5 becomes 2 and 100 becomes 64.
  const uint32_t window = uint32_t(windowSize < 2 ? 2 : windowSize > int32_t(kMaxWindow) ? kMaxWindow : windowSize);

  // One block: the record, the index, the window's planes, the reference and reconstruction
  // planes, the output buffers.
  Reservation reservation;
  uint32_t* index = nullptr;
  // Entry n holds frame n's start with the key flag in bit 0. Entry n + 1 gets the frame's end
  // once it is written.
  reservation.Add(size_t(frames) + 1, &index);
  TrackState* states = nullptr;
  reservation.Add(trackCount, &states);
  // Planes of the window's slots, then the reference, then the two reconstruction sets.
  std::array<std::array<uint8_t*, kPlaneCount>, kMaxWindow + 3> planes{};
  auto addSet = [&](std::array<uint8_t*, kPlaneCount>& set) {
    for (unsigned p = 0; p < kPlaneCount; ++p)
      if (layout.Has(p)) reservation.Add(size_t(layout.Width(p)) * layout.Height(p), &set[p]);
  };
  for (unsigned i = 0; i < window; ++i) addSet(planes[i]);
  for (unsigned i = kMaxWindow; i < kMaxWindow + 3; ++i) addSet(planes[i]);
  std::array<uint8_t*, kPlaneCount> output{};
  std::array<size_t, kPlaneCount> outputBytes{};
  for (unsigned p = 0; p < kPlaneCount; ++p)
    if (layout.Has(p)) {
      // Each output buffer holds the plane's worst-case byte bound, rounded up to 16.
      outputBytes[p] = RoundUp16(PlaneBytesBound(layout.Width(p), layout.Height(p)));
      reservation.Add(outputBytes[p], &output[p]);
    }
  // The Session record comes first in the block. When no block can be had, the temporary file made
  // above is closed and erased.
  void* block = reservation.Take(sizeof(Session));
  if (!block) {
    tell(kOutOfMemory);
    JovFileClose(file);
    JovFileErase(temporary);
    return nullptr;
  }
  // Built in place inside the block. QuorMakeClose runs the destructor itself and then frees the
  // block with jovfree.
  Session* s = new (block) Session();
  std::memset(index, 0, (size_t(frames) + 1) * 4);
  // Constructed in place, so the defaults in TrackState are set before SetUpTrack reads or changes
  // them.
  for (uint32_t t = 0; t < trackCount; ++t) new (&states[t]) TrackState();
  s->totalFrames = frames;
  // -1 is the value WriteFrame uses for stage messages: no frame number goes with the report.
  s->progressFrame = -1;
  std::snprintf(s->destination, kNameSize, "%s", destination);
  // The whole buffer is copied, so the terminator written by snprintf comes along.
  std::memcpy(s->temporary, temporary, kNameSize);
  s->width = width;
  s->height = height;
  const uint32_t g = std::gcd(rateNumerator, rateDenominator);
  // The rate is reduced: 60/2 becomes 30/1, while 30000/1001 stays as it is.
  s->rate = {rateNumerator / g, rateDenominator / g};
  s->videoFlags = (layout.colour ? 0 : 0x20000u) | (layout.alpha ? 0x100000u : 0);
  s->frameIndex = index;
  s->pitch = pitch;
  s->windowSize = window;
  s->layout = layout;
  s->keyInterval = keyInterval;
  // AddToWindow counts down before each picture. With interval 10, frames 9, 19, 29 and so on are
  // key frames, and frame 0 is a key frame anyway.
  s->keyCountdown = int32_t(keyInterval);
  s->displayMode = formatCode % 100;
  s->file = file;
  s->status = status;
  auto planesOf = [&](const std::array<uint8_t*, kPlaneCount>& set) {
    FramePlanes f{};
    for (unsigned p = 0; p < kPlaneCount; ++p)
      if (set[p]) f[p] = {set[p], layout.Width(p), layout.Height(p)};
    return f;
  };
  for (unsigned i = 0; i < window; ++i) s->window.planes[i] = planesOf(planes[i]);
  // The reference has buffers from the start, but referenceValid stays false until Slide first
  // sets it.
  s->window.reference = planesOf(planes[kMaxWindow]);
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned p = 0; p < kPlaneCount; ++p)
      if (planes[kMaxWindow + 1 + r][p])
        s->window.reconstruction.set[r][p] = {planes[kMaxWindow + 1 + r][p], layout.Width(p), layout.Height(p)};
  for (unsigned p = 0; p < kPlaneCount; ++p)
    if (output[p]) s->window.output[p] = {output[p], outputBytes[p]};
  s->tracks = states;
  s->trackCount = trackCount;
  for (uint32_t t = 0; t < trackCount; ++t) {
    if (!SetUpTrack(states[t], tracks[t], frames, s->rate)) {
      // A track without its coder must not be fed: no session.
      s->status = nullptr;
      tell(kOutOfMemory);
      // Only tracks 0..t-1 were set up, so only they are released; the track that failed is not.
      for (uint32_t u = 0; u < t; ++u) ReleaseTrack(states[u]);
      JovFileClose(file);
      JovFileErase(temporary);
      s->~Session();
      // The index, the planes and the output buffers all live in this one block, so they go with
      // it.
      jovfree(block);
      return nullptr;
    }
  }
  InitPlaneStats(s->stats[kPlaneY], PlaneKind::kLuma);
  InitPlaneStats(s->stats[kPlaneCr], PlaneKind::kChroma);
  InitPlaneStats(s->stats[kPlaneCb], PlaneKind::kChroma);
  InitPlaneStats(s->stats[kPlaneAlpha], PlaneKind::kAlpha);

  {
    // The header is written under a writer scope, like every other write to the file.
    WriterScope writer(*s);
    WriteHeader(*s);
  }
  s->fileSize = JovFileSize(file);
  // The first checkpoint comes after kCheckpointBytes more of file or kCheckpointMilliseconds,
  // whichever happens first. ProcessWindow compares the time with a signed difference.
  s->nextCheckpointSize = s->fileSize + kCheckpointBytes;
  s->nextCheckpointTime = JovTimerRead() + kCheckpointMilliseconds;
  return s;
}
