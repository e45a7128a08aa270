// Stepping a movie: loading frame packets, decoding audio and video, and the schedule that
// decides when the next frame is due.
#include <algorithm>
#include <cstring>

#include "quor_clock.h"
#include "movie.h"
#include "packet.h"
#include "section_audio.h"
#include "quor_audio.h"
#include "quor_video.h"

namespace quor {
namespace {

// A movie counts as preloaded when all its frame data sits in one memory block; frames then point
// into that block and the read-ahead ring is not used.
bool Preloaded(const Movie& m) { return m.preload != nullptr; }

// Milliseconds at which the next frame is due, counted from the timing base.
int64_t DueTime(const Movie& m) {
  const Timing& t = m.timing;
  const uint32_t frames = (t.framesDecoded - t.baseFrame) * 1000u;  // 32-bit, then 64-bit
  // The frames since the base, in milliseconds, are scaled by the frame duration: at a rate of
  // 15/1, 30 frames give 30000 * 1 / 15 = 2000 ms.
  const uint64_t due = uint64_t(frames) * m.rateDenominator / m.rateNumerator;
  // The first sound track's speed stretches the schedule; at QUOR_SPEED_NORMAL the value is
  // unchanged.
  return static_cast<int64_t>(due * m.soundTracks[0].speed / QUOR_SPEED_NORMAL);
}

// Time since the base, less the lateness still being absorbed; the cast turns a result that
// wrapped below zero into a negative count.
int32_t Elapsed(const Timing& t, uint32_t now) { return static_cast<int32_t>(now - t.lateness - t.base); }

void StartScheduleIfNeeded(Timing& t) {
  // A base of zero means no schedule yet, so whichever of LateBlitCheck, QuorDecodeFrame or
  // QuorShouldWait runs first starts the clock.
  if (t.base == 0) t.StartAt(Now());
}

// Queues one packet section's audio into every active track that plays that section's track;
// `locked` records that the sound client lock was taken, and the caller releases it once after all
// sections.
void WriteAudio(Movie& m, const TrackSection& section, bool& locked) {
  for (uint32_t k = 0; k < m.activeCount; ++k) {
    if (m.activeList[k] != section.track || !section.present) continue;
    QuorSoundTrack& track = m.soundTracks[k];
    // The lock is taken only once a matching track is found, and only once per packet.
    if (!locked) {
      LockClient(m.soundClient);
      locked = true;
    }
    // A full ring gets nothing from this section, and its audio is not decoded for that track.
    if (track.queued >= track.ringSize) continue;
    // What doesn't fit in the ring is dropped.
    DecodeSectionAudio(track.decoder, section, [&track](const uint8_t* bytes, uint32_t count) {
      // Decoded bytes beyond the free space are cut off: with 1000 bytes free and 1500 decoded,
      // 1000 are copied and queued reaches ringSize.
      const uint32_t take = std::min(count, track.ringSize - track.queued);
      track.queued += take;
      for (uint32_t left = take; left > 0;) {
        // Each step copies at most up to the ring's end, then the write pointer wraps to the
        // start.
        const uint32_t step = std::min<uint32_t>(left, static_cast<uint32_t>(track.ringEnd - track.writePointer));
        std::memcpy(track.writePointer, bytes, step);
        bytes += step;
        left -= step;
        track.writePointer += step;
        if (track.writePointer == track.ringEnd) track.writePointer = track.ring;
      }
      // Returning false tells the decoder the ring has no room left.
      return track.queued < track.ringSize;
    });
  }
}

// Marks the movie stopped, as a read that came back short does.
int StopPlayback(Movie& m) {
  // With readError set, later QuorDecodeFrame calls stop at once and ReadFrame returns nothing; 1
  // is the value QuorDecodeFrame reports for a stopped movie.
  m.reader.readError = 1;
  m.stopped = 1;
  return 1;
}

}  // namespace

// Accounts blit time and, when a decode left its start mark, records how long the frame took from
// decode start to now, keeping the slowest and second-slowest times with their frame numbers.
void FrameTimeBookkeeping(Movie& m) {
  Timing& t = m.timing;
  const uint32_t now = Now();
  t.AccountBlitTime(now);
  if (t.frameStart) {
    const uint32_t time = now - t.frameStart;
    const uint32_t frame = static_cast<uint32_t>(m.currentFrame);
    // Clearing the mark makes each decode count once, although both QuorShouldWait and
    // QuorSetPaused call this.
    t.frameStart = 0;
    // With slowest 40 and second 30, a time of 50 demotes 40 to second place; a time of 35 only
    // replaces the second.
    if (time > t.slowestTime) {
      t.secondTime = t.slowestTime;
      t.secondFrame = t.slowestFrame;
      t.slowestTime = time;
      t.slowestFrame = frame;
    } else if (time > t.secondTime) {
      t.secondTime = time;
      t.secondFrame = frame;
    }
  }
}

void TopUpRing(Movie& m) {
  // Reads one block ahead only when frames come from the file, no read is in progress and the ring
  // is below 75% of its fill target.
  if (Preloaded(m) || m.reader.readingNow || m.reader.FillPercent() >= 75) return;
  // Idle returns -1 when another thread holds the reader lock; with a read worker present this
  // thread then yields.
  if (m.reader.Idle() < 0 && m.readClient.mutex) Sleep(0);
}

// Returns 1 when the frame just decoded is more than two frames late and its blit should be
// skipped; blitSkipped tells the next QuorDecodeFrame to keep the change map.
int LateBlitCheck(Movie& m, uint32_t callFlags) {
  Timing& t = m.timing;
  t.blitSkipped = 0;
  // Skipping is considered only when TrackActive holds, the frame rate is set and playback is not
  // paused.
  if (!m.TrackActive() || m.rateNumerator == 0 || m.paused) return 0;
  StartScheduleIfNeeded(t);
  const int64_t elapsed = Elapsed(t, Now());
  const int64_t due = DueTime(m);
  if (elapsed < due) return 0;
  // A lateness of at most two frames ends any run of late checks.
  if (elapsed - due <= t.twoFrames) {
    t.lateCount = 0;
    return 0;
  }
  if (++t.lateCount >= 4) {
    t.lateCount = 0;  // at most three blits in a row are skipped
    return 0;
  }
  // Under QUOR_OPEN_NEVER_SKIP, from the call or the movie, 1 is still returned but no skip is
  // counted and blitSkipped stays 0, so the change map is cleared as usual.
  if (!((callFlags | m.flags) & QUOR_OPEN_NEVER_SKIP)) {
    ++t.skippedBlits;
    t.blitSkipped = 1;
  }
  return 1;
}

}  // namespace quor

using namespace quor;

// Loads frame n (counted from 1) and makes it current: n of 0 or below picks frame 1, and n beyond
// the count picks the last, e.g. n = 500 with 300 frames gives index 299.
extern "C" void QuorGoto(QuorMovie* movie, int32_t n) {
  if (!movie) return;
  Movie& m = *AsMovie(movie);
  // Feeding the tracks before and after the read keeps the sound outputs supplied across a read
  // that may block.
  FeedActiveTracks(m);
  m.lastFrame = m.currentFrame;
  uint32_t i = n <= 0 ? 0 : static_cast<uint32_t>(n - 1);
  if (i >= m.frameCount) i = m.frameCount - 1;
  // Going to the first frame, which includes QuorStepFrame wrapping from the last, restarts sound
  // and timing so the schedule counts from this frame.
  if (i == 0) {
    if (m.soundOn) {
      QuorEnableSound(movie, 0);
      QuorEnableSound(movie, 1);
    }
    m.timing.Restart();
  }
  // A frame's bytes run from its index entry's offset up to the next entry's offset.
  const uint32_t offset = PacketOffset(m.frameIndex[i]);
  const uint32_t size = PacketOffset(m.frameIndex[i + 1]) - offset;
  if (Preloaded(m)) {
    // In a preloaded block a frame sits at its file offset less the first frame's offset.
    const uint64_t at = offset - m.FirstFrameOffset();
    if (at + size > m.preloadSize) {
      m.reader.readError = 1;  // the image or preload ends before this frame does
      m.frameSize = 0;
    } else {
      m.frameData = m.preload + at;
      m.frameSize = size;
    }
  } else if (size > m.frameBufferSize) {
    m.reader.readError = 1;  // larger than all the frame data the file holds: it can't be whole
    m.frameSize = 0;
  } else {
    // ReadFrame may deliver fewer bytes than asked; it then sets readError and the next decode
    // stops.
    m.frameSize = m.reader.ReadFrame(i, offset, m.frameBuffer, size);
  }
  FeedActiveTracks(m);
  m.currentFrame = static_cast<int32_t>(i + 1);
}

// Decodes the current frame once: audio sections go into the track rings, and the video goes into
// the back picture, which then becomes the front. Returns 1 when the movie has stopped, 0
// otherwise, including when this frame was already decoded.
extern "C" int QuorDecodeFrame(QuorMovie* movie) {
  if (!movie) return 0;
  Movie& m = *AsMovie(movie);
  if (m.currentFrame == m.decodedFrame) return 0;
  // While the scope lives, read-ahead done by other threads counts as background time.
  const DecodingScope decoding(m.reader);
  Timing& t = m.timing;
  const uint32_t start = Now();
  const uint32_t current[kHistoryCount] = {start, t.audioTime, t.videoTime, t.blitTime,
                                           m.reader.foregroundTime, m.reader.idleTime,
                                           m.reader.backgroundTime};
  // Each history holds past values newest first; the memmove shifts entries down one slot,
  // dropping the oldest.
  for (int h = 0; h < kHistoryCount; ++h) {
    auto& history = t.histories[h];
    std::memmove(history.data() + 1, history.data(), (history.size() - 1) * 4);
    history[0] = current[h];
  }
  // On the first decode the previous decode start is set one frame duration back, so the first
  // interval looks like a normal frame: at 25/1 it becomes start - 40. The reader's idle and
  // background counters start from zero.
  if (t.historyStart == 0) {
    t.histories[kHistoryDecodeStart][1] =
        start - static_cast<uint32_t>(1000ull * m.header.rateDenominator / m.header.rateNumerator);
    m.reader.idleTime = 0;
    m.reader.backgroundTime = 0;
    // Zero means not set, so a clock reading of 0 is stored as 1; frameStart and decodeEnd follow
    // the same rule.
    t.historyStart = start ? start : 1;
  } else {
    FeedActiveTracks(m);
  }
  t.frameStart = start ? start : 1;
  if (m.reader.readError) m.stopped = 1;
  if (m.stopped) return 1;

  std::span<const uint8_t> video;
  bool locked = false;
  // SplitPacket passes each track section to the callback and the video part to `video`; a false
  // result stops playback.
  const bool whole = SplitPacket({m.frameData, m.frameSize}, m.header.trackCount, video,
                                 [&](const TrackSection& s) {
                                   if (m.TrackActive()) WriteAudio(m, s, locked);
                                 });
  // One unlock matches the single lock WriteAudio may have taken.
  if (locked) UnlockClient(m.soundClient);
  if (!whole) return StopPlayback(m);
  const uint32_t afterAudio = Now();

  // After a skipped blit the changed blocks stay marked, so the next blit covers them as well.
  if (!t.blitSkipped) std::memset(m.changeMap, 0, m.blockCount);
  TopUpRing(m);
  // Two pictures alternate: the new frame decodes into the one not on show, using the front one as
  // reference, then the roles swap; the key-frame flag comes from index entry currentFrame - 1
  // since frames count from 1.
  const uint32_t back = m.frontPicture ^ 1;
  QuorDecodeVideo(m.pictures[back], m.pictures[m.frontPicture], m.alphaPlanes[back],
                  m.alphaPlanes[m.frontPicture], m.changeMap, m.header.width, m.header.height,
                  m.lumaWidth, m.lumaHeight, video.data(), video.size(),
                  IsKeyFrame(m.frameIndex[m.currentFrame - 1]), &m.streams, m.flags, m.videoFlags);
  m.frontPicture = back;

  FeedActiveTracks(m);
  m.rectCount = -1;
  ++t.framesDecoded;
  StartScheduleIfNeeded(t);
  const uint32_t end = Now();
  t.decodeEnd = end ? end : 1;
  // Audio time covers the history update, the read check and the packet split; video time covers
  // the rest.
  t.audioTime += afterAudio - start;
  t.videoTime += end - afterAudio;
  m.decodedFrame = m.lastFrame = m.currentFrame;
  return 0;
}

// Moves to the next frame, wrapping from the last to the first, after recovering from any underrun
// the sound outputs reported.
extern "C" void QuorStepFrame(QuorMovie* movie) {
  if (!movie) return;
  Movie& m = *AsMovie(movie);
  bool underrun = false;
  for (uint32_t k = 0; k < m.activeCount; ++k) {
    QuorSoundTrack& track = m.soundTracks[k];
    // The flag is read and cleared in one atomic step, since an output may set it from another
    // thread; underruns at frame 1 or after the track's lead-out frame are ignored.
    if (std::atomic_ref<uint32_t>(track.underrun).exchange(0)) {
      if (m.currentFrame > 1 && static_cast<uint32_t>(m.currentFrame) <= track.leadOutFrame) underrun = true;
    }
  }
  if (underrun) {
    ++m.soundSkips;
    // Both clients are held so neither the read worker nor the sound output touches the rings
    // during recovery.
    LockBothClients(m.readClient, m.soundClient);
    QuorEnableSound(movie, 0);
    // Reads ahead until the ring is 90% of its target or Idle reads nothing or finds the lock
    // busy.
    if (!Preloaded(m))
      while (m.reader.FillPercent() < 90 && m.reader.Idle() > 0) {
      }
    for (uint32_t k = 0; k < m.activeCount; ++k) {
      QuorSoundTrack& t = m.soundTracks[k];
      if (t.queued >= t.preloadAmount) continue;
      // Silence ahead of what is queued: the read pointer moves back by the shortfall.
      for (uint32_t left = t.preloadAmount - t.queued; left > 0; --left) {
        // Stepping back past the ring's start wraps to its end: with preloadAmount 8000 and 3000
        // queued, 5000 zero bytes go in before the read pointer.
        if (t.readPointer == t.ring) t.readPointer = t.ringEnd;
        *--t.readPointer = 0;
      }
      t.queued = t.preloadAmount;
    }
    // The schedule restarts so the time lost in the underrun is not counted as lateness.
    m.timing.Restart();
    QuorEnableSound(movie, 1);
    UnlockBothClients(m.readClient, m.soundClient);
  }
  const DecodingScope decoding(m.reader);
  FeedActiveTracks(m);
  m.timing.AccountBlitTime(Now());
  const bool last = static_cast<uint32_t>(m.currentFrame) >= m.frameCount;
  QuorGoto(movie, last ? 1 : m.currentFrame + 1);
}

// Returns 1 while the caller should wait before showing the next frame, and 0 when the frame is
// due, when nothing has been decoded yet and playback is not paused, or when the movie has
// stopped.
extern "C" int QuorShouldWait(QuorMovie* movie) {
  if (!movie) return 0;
  Movie& m = *AsMovie(movie);
  Timing& t = m.timing;
  if ((t.framesDecoded == 0 && !m.paused) || m.stopped) return 0;
  StartScheduleIfNeeded(t);
  FeedActiveTracks(m);
  FrameTimeBookkeeping(m);
  // Paused playback, or active tracks with sound off, always waits.
  const bool waiting = m.paused || (m.TrackActive() && !m.soundOn);
  if (!waiting) {
    if (m.rateNumerator == 0) return 0;  // as fast as possible
    const int64_t due = DueTime(m);
    const int64_t elapsed = Elapsed(t, Now());
    if (elapsed >= due) {
      const int64_t late = elapsed - due;
      // Only lateness above two frames is acted on.
      if (late > t.twoFrames) {
        if (!m.TrackActive()) {
          // Without sound a late movie slows down rather than drops frames.
          t.StartAt(Now());
        } else {
          // With sound the lateness is absorbed over about one second.
          t.lateness = static_cast<uint32_t>(late);
          // The step is the lateness divided by the frames per second: at 25/1 a lateness of 200
          // ms shrinks by 8 ms per call, gone after 25 frames.
          t.latenessStep = static_cast<uint32_t>(uint64_t(late) * m.rateDenominator / m.rateNumerator);
        }
      }
      // Each call that finds the frame due absorbs one step of the lateness.
      t.lateness = t.lateness > t.latenessStep ? t.lateness - t.latenessStep : 0;
      return 0;
    }
  }
  // While waiting, a free reader lock is used to read one block ahead; TryLockClient keeps the
  // caller from blocking.
  if (!Preloaded(m) && TryLockClient(m.readClient)) {
    m.reader.Idle();
    UnlockClient(m.readClient);
  }
  return 1;
}

// Sets or clears the pause and returns the new state; leaving a pause restarts the timing so
// paused time is not lateness, and each track's pause hook is told.
extern "C" int QuorSetPaused(QuorMovie* movie, int on) {
  if (!movie) return 0;
  Movie& m = *AsMovie(movie);
  // Bookkeeping first, so the pause does not count into the last frame's time.
  FrameTimeBookkeeping(m);
  if (m.paused && !on) m.timing.Restart();
  m.paused = on ? 1 : 0;
  for (uint32_t k = 0; k < m.activeCount; ++k)
    if (m.soundTracks[k].driver.pause) m.soundTracks[k].driver.pause(&m.soundTracks[k], m.paused);
  if (m.timing.framesDecoded) FeedActiveTracks(m);
  return static_cast<int>(m.paused);
}

// Turns each active track's output on or off through its onOff hook and returns 1 when any hook
// reports on; soundOn changes only when a hook's answer differs from its state on entry.
extern "C" int QuorEnableSound(QuorMovie* movie, int on) {
  if (!movie) return 0;
  Movie& m = *AsMovie(movie);
  if (!m.TrackActive()) return 0;
  int result = 0;
  LockClient(m.soundClient);
  const bool wasOn = m.soundOn != 0;
  for (uint32_t k = 0; k < m.activeCount; ++k) {
    QuorSoundTrack& t = m.soundTracks[k];
    if (!t.driver.onOff) continue;
    if (t.driver.onOff(&t, on ? 1 : 0)) {
      result = 1;
      if (!wasOn) {
        // Except at the first frame or the last indexed frame, a track switched on again starts
        // with preloadAmount bytes of silence queued, giving the output data ahead while decoding
        // catches up.
        if (m.currentFrame != 1 && static_cast<uint32_t>(m.currentFrame) != m.header.indexFrameCount) {
          // Restart holding the preload amount of silence.
          std::memset(t.ring, 0, t.preloadAmount);
          t.queued = t.preloadAmount;
          t.readPointer = t.ring;
          t.writePointer = t.ring + t.preloadAmount;
          // preloadAmount is capped at the ring size, so a preload filling the whole ring wraps
          // the write pointer to the start.
          if (t.writePointer == t.ringEnd) t.writePointer = t.ring;
        }
        m.soundOn = 1;
        m.timing.Restart();
      }
    } else if (wasOn) {
      // A track reported off while sound was on loses its queued audio.
      t.readPointer = t.writePointer = t.ring;
      t.queued = 0;
      m.soundOn = 0;
    }
  }
  UnlockClient(m.soundClient);
  return result;
}

// Fills `picture` from the front picture: luma, then two chroma planes stored after it in the same
// block. Returns 1 only once a frame has been decoded, though the fields are filled either way.
extern "C" int QuorGetPicture(const QuorMovie* movie, QuorPicture* picture) {
  if (!movie || !picture) return 0;
  const Movie& m = *AsMovie(movie);
  const uint8_t* luma = m.pictures[m.frontPicture];
  const uint8_t* chroma1 = luma + size_t(m.lumaWidth) * m.lumaHeight;
  picture->plane[0] = luma;
  picture->plane[1] = chroma1;
  picture->plane[2] = chroma1 + size_t(m.chromaWidth) * m.chromaHeight;
  picture->alpha = m.alphaPlanes[m.frontPicture];
  picture->stride[0] = m.lumaWidth;
  picture->stride[1] = picture->stride[2] = m.chromaWidth;
  picture->width = m.header.width;
  picture->height = m.header.height;
  // Chroma is half size rounded up: a width of 175 gives 88.
  picture->chromaWidth = (m.header.width + 1) / 2;
  picture->chromaHeight = (m.header.height + 1) / 2;
  picture->version = static_cast<uint32_t>(m.header.version);
  return m.timing.framesDecoded ? 1 : 0;
}
