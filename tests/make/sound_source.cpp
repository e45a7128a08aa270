/*
 * Decodes one sound track of a made movie back to 16-bit samples and measures how closely samples
 * match a reference. DecodeTrack opens the movie with its track list, finds the track whose id
 * matches, then visits frames 1 through frameCount in turn, reading each packet and passing that
 * track's section to an audio decoder whose callback appends samples. Each frame's decoded size is
 * recorded, with 0 where the track has no section in that frame. Snr then compares two sample
 * vectors over a range.
 */
#include "sound_source.h"

#include <algorithm>

#include "quor.h"
#include "quor_info.h"

namespace quor::test {

TrackSound DecodeTrack(const std::string& path, uint32_t id) {
  TrackSound out;
  QuorChooseSoundTracks(0, nullptr);
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST);
  if (!movie) return out;
  QuorMovieInfo info{};
  QuorGetMovieInfo(movie, &info);
  uint32_t track = 0;
  QuorTrackInfo t{};
  for (; track < info.trackCount; ++track) {
    QuorGetTrackInfo(movie, track, &t);
    if (t.id == id) break;
  }
  // When no track has the id, found stays false and the result is empty.
  if (track == info.trackCount) {
    QuorClose(movie);
    return out;
  }
  out.found = true;
  out.format = t.format;
  out.largestDecoded = t.largestDecoded;
  QuorAudioDecoder* decoder =
      QuorAudioDecoderOpen(QUOR_TRACK_RATE(t.format), (t.format & QUOR_TRACK_STEREO) ? 2 : 1, 1);
  std::vector<QuorPacketSection> sections(info.trackCount);
  // Frames are numbered from 1 here, and the loop ends at the first packet that cannot be read.
  for (uint32_t f = 1; f <= info.frameCount; ++f) {
    QuorGoto(movie, int32_t(f));
    if (!QuorGetPacket(movie, sections.data(), info.trackCount, nullptr, nullptr)) break;
    const QuorPacketSection& s = sections[track];
    out.decodedSizes.push_back(s.present ? s.decodedSize : 0);
    QuorDecodeSection(decoder, &s, [](void* context, const uint8_t* bytes, uint32_t count) {
      auto* samples = static_cast<std::vector<int16_t>*>(context);
      const size_t at = samples->size();
      // count bytes hold count / 2 samples, and an odd trailing byte is dropped.
      samples->resize(at + count / 2);
      std::memcpy(samples->data() + at, bytes, count / 2 * 2);
      return 1;
    }, &out.samples);
  }
  QuorAudioDecoderClose(decoder);
  QuorClose(movie);
  return out;
}

double Snr(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded, size_t from, size_t to) {
  double signal = 0, noise = 0;
  // The range is cut to the shorter of the two vectors.
  to = std::min({to, reference.size(), decoded.size()});
  for (size_t i = from; i < to; ++i) {
    const double r = reference[i], d = r - decoded[i];
    signal += r * r;
    noise += d * d;
  }
  // Identical samples return 99 rather than dividing by zero.
  return noise == 0 ? 99 : 10 * std::log10(signal / noise);
}

}  // namespace quor::test
