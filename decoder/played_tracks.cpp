/*
 * Opens the sound tracks chosen for a movie and closes them again. OpenTracks builds the active
 * list from the requested ids, then OpenTrack asks the current track-open hook for an output per
 * track, sizes a decoded-audio ring from the track table and opens an audio decoder. A track that
 * fails any step is closed and removed by DropActiveTrack, which keeps activeList and soundTracks
 * parallel. CloseTrack undoes each step and resets the record, so a record is either fully open or
 * empty.
 */
#include "played_tracks.h"

#include <algorithm>

#include "quor_audio.h"
#include "quor_info.h"
#include "sound_system.h"

namespace quor {
namespace {

// A decoded-audio ring larger than this comes from a damaged track table; the track is dropped.
constexpr uint32_t kMaxTrackRing = 16u << 20;

// Rounds v up to a multiple of `to`: 1000 at 256 gives 1024.
uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

void CloseTrack(QuorSoundTrack& track) {
  if (track.driver.close) track.driver.close(&track);
  QuorAudioDecoderClose(track.decoder);
  QuorFree(track.ring);
  track = QuorSoundTrack{};
}

void DropActiveTrack(Movie& m, uint32_t k) {
  // The records after k are not opened yet, so moving them up is safe.
  for (uint32_t j = k; j + 1 < m.activeCount; ++j) {
    m.activeList[j] = m.activeList[j + 1];
    m.soundTracks[j] = m.soundTracks[j + 1];
  }
  --m.activeCount;
  m.soundTracks[m.activeCount] = QuorSoundTrack{};
}

enum class TrackOpen { kOpened, kDropped, kNoMemory };

// The track's device rate: the file's, scaled by the frame-rate override when one is in use.
uint32_t PlayingRate(const Movie& m, uint32_t fileRate) {
  if (!m.rateOverridden || !m.usedOverride.numerator || !m.usedOverride.denominator) return fileRate;
  // With a file rate of 22050, a file rate of 15/1 and an override of 30/1, the device plays at
  // 22050 * 1 * 30 / (15 * 1) = 44100.
  const uint64_t scaled = uint64_t(fileRate) * m.header.rateDenominator * m.usedOverride.numerator /
                          (uint64_t(m.header.rateNumerator) * m.usedOverride.denominator);
  return static_cast<uint32_t>(std::min<uint64_t>(scaled, 0xFFFFFFFFu));
}

TrackOpen OpenTrack(Movie& m, uint32_t k, QuorTrackOpenProc trackOpen) {
  const uint32_t t = m.activeList[k];
  const uint32_t format = m.trackFormats[t];
  // A track without audio, or without a hook to open it, is dropped before its record is touched.
  if (!(format & QUOR_TRACK_AUDIO) || !trackOpen) return TrackOpen::kDropped;
  const uint32_t fileRate = QUOR_TRACK_RATE(format);
  const uint32_t rate = PlayingRate(m, fileRate);
  const uint32_t bits = (format & QUOR_TRACK_16BIT) ? 16 : 8;
  const uint32_t channels = (format & QUOR_TRACK_STEREO) ? 2 : 1;
  QuorSoundTrack& track = m.soundTracks[k];
  track = QuorSoundTrack{};
  if (!trackOpen(&track, rate, bits, channels, m.flags, &m)) {
    track = QuorSoundTrack{};
    return TrackOpen::kDropped;
  }
  // A size over kMaxTrackRing gives 0, which drops the track.
  const uint32_t ringSize = m.trackSizes[t] <= kMaxTrackRing ? RoundUp(m.trackSizes[t], 256) : 0;
  if (ringSize == 0) {
    CloseTrack(track);
    return TrackOpen::kDropped;
  }
  track.ring = static_cast<uint8_t*>(QuorAlloc(ringSize));
  if (!track.ring) {
    CloseTrack(track);
    return TrackOpen::kNoMemory;
  }
  CountTrackOpened();
  track.ringSize = ringSize;
  track.eightBit = (format & QUOR_TRACK_16BIT) ? 0 : 1;
  track.ringEnd = track.ring + ringSize;
  track.writePointer = track.readPointer = track.ring;
  track.queued = 0;
  const uint32_t latency = std::min<uint32_t>(track.latency, 750);
  // The preload is 750 ms less the output latency at two bytes per sample: at 22050 Hz stereo with
  // 250 ms latency, 22050 * 2 * 2 * 500 / 1000 = 44100, then cut to whole sample frames and to the
  // ring size.
  const uint64_t preload = uint64_t(rate) * channels * 2 * (750 - latency) / 1000;
  track.preloadAmount = static_cast<uint32_t>(std::min<uint64_t>(preload & ~uint64_t(3), ringSize));
  track.decoder = QuorAudioDecoderOpen(fileRate, channels, 1);
  if (!track.decoder) {
    CloseTrack(track);
    // Paired with CountTrackOpened above; the failures before it were never counted as opened.
    CountTrackClosed();
    return TrackOpen::kNoMemory;
  }
  const int64_t leadOut = int64_t(m.frameCount) -
                          int64_t(3ull * m.header.rateNumerator / (4ull * m.header.rateDenominator));
  track.leadOutFrame = static_cast<uint32_t>(std::max<int64_t>(leadOut, 0));
  if (track.speed == 0) track.speed = QUOR_SPEED_NORMAL;
  return TrackOpen::kOpened;
}

}  // namespace

bool OpenTracks(Movie& m, std::span<const uint32_t> requested) {
  for (uint32_t id : requested) {
    for (uint32_t t = 0; t < m.header.trackCount; ++t) {
      if (m.trackIds[t] == id) {
        m.activeList[m.activeCount++] = t;
        break;
      }
    }
  }
  const QuorTrackOpenProc trackOpen = CurrentTrackOpen();
  bool memoryShort = false;
  // k advances only on success, because dropping moves the next track into slot k.
  for (uint32_t k = 0; k < m.activeCount;) {
    const TrackOpen result = OpenTrack(m, k, trackOpen);
    if (result == TrackOpen::kOpened) {
      ++k;
    } else {
      memoryShort |= result == TrackOpen::kNoMemory;
      DropActiveTrack(m, k);
    }
  }
  return !memoryShort;
}

void CloseTracks(Movie& m) {
  for (uint32_t k = 0; k < m.activeCount; ++k) {
    CloseTrack(m.soundTracks[k]);
    CountTrackClosed();
  }
  m.activeCount = 0;
}

}  // namespace quor
