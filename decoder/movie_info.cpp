// The public queries on what a movie holds.
#include "quor_info.h"

#include "movie.h"
#include "packet.h"
#include "section_audio.h"

using quor::AsMovie;
using quor::Movie;

// Answers queries on an open movie: its header figures and counts from the frame index, one
// track's table entries, one frame's key flag and packet extent, the current packet split into
// audio sections and video data, and decoding of one such section's audio. The query functions
// return 0 on a null movie or output pointer, an out-of-range argument or an unusable packet, and
// 1 once the caller's record is filled.
extern "C" int QuorGetMovieInfo(const QuorMovie* movie, QuorMovieInfo* info) {
  if (!movie || !info) return 0;
  const Movie& m = *AsMovie(movie);
  const quor::Header& h = m.header;
  const auto index = m.Index();
  QuorMovieInfo out{};
  out.version = uint8_t(h.version);
  out.codedWidth = h.width;
  out.codedHeight = h.height;
  out.rateNumerator = h.rateNumerator;
  out.rateDenominator = h.rateDenominator;
  out.frameCount = h.frameCount;
  out.indexFrameCount = h.indexFrameCount;
  out.largestFrameSize = h.largestFrameSize;
  // The low bit of an index word is the key-frame flag, so this counts key frames.
  for (uint32_t i = 0; i < h.frameCount; ++i) out.keyFrameCount += index[i] & 1;
  out.allKeyFrames = m.allKeyFrames;
  // Frame data runs from the first packet's offset to the offset after the last frame, read from
  // index[frameCount].
  out.frameDataSize = quor::PacketOffset(index[h.frameCount]) - quor::PacketOffset(index[0]);
  out.peakDataSize = m.peakDataSize;
  // peakFrame is kept 0-based and reported 1-based.
  out.peakFrame = m.peakFrame + 1;
  out.trackCount = h.trackCount;
  *info = out;
  return 1;
}

extern "C" int QuorGetTrackInfo(const QuorMovie* movie, uint32_t track, QuorTrackInfo* info) {
  if (!movie || !info) return 0;
  const Movie& m = *AsMovie(movie);
  if (track >= m.header.trackCount) return 0;
  *info = {m.trackIds[track], m.trackFormats[track], m.trackSizes[track]};
  return 1;
}

extern "C" int QuorGetFrameInfo(const QuorMovie* movie, uint32_t frame, QuorFrameInfo* info) {
  if (!movie || !info) return 0;
  const Movie& m = *AsMovie(movie);
  // Frames are numbered from 1, so frame 1's packet lies between index[0] and index[1].
  if (frame == 0 || frame > m.header.frameCount) return 0;
  const auto index = m.Index();
  const uint32_t at = quor::PacketOffset(index[frame - 1]);
  *info = {index[frame - 1] & 1, at, quor::PacketOffset(index[frame]) - at};
  return 1;
}

extern "C" int QuorGetPacket(const QuorMovie* movie, QuorPacketSection* sections, uint32_t count,
                             const uint8_t** video, uint32_t* videoSize) {
  if (!movie) return 0;
  const Movie& m = *AsMovie(movie);
  // No packet is offered after a read error, once playback stopped, or before one is loaded.
  if (m.reader.readError || m.stopped || !m.frameData) return 0;
  std::span<const uint8_t> data;
  const bool whole = quor::SplitPacket({m.frameData, m.frameSize}, m.header.trackCount, data,
                                       [&](const quor::TrackSection& s) {
                                         // Only tracks below `count` are written; a null
                                         // `sections` still yields the video data.
                                         if (!sections || s.track >= count) return;
                                         sections[s.track] = {s.present, s.decodedSize, s.audio.data(),
                                                              uint32_t(s.audio.size())};
                                       });
  // SplitPacket checks the whole packet before any callback, so on overrun nothing was written.
  if (!whole) return 0;
  if (video) *video = data.data();
  if (videoSize) *videoSize = uint32_t(data.size());
  return 1;
}

extern "C" uint32_t QuorDecodeSection(QuorAudioDecoder* decoder, const QuorPacketSection* section,
                                      QuorSamplesProc deliver, void* context) {
  // With nothing to decode into, the caller still learns the section's decoded size.
  if (!decoder || !section || !deliver) return section ? section->decodedSize : 0;
  if (!section->present) return 0;
  const quor::TrackSection s{0, true, section->decodedSize, {section->audio, section->audioSize}};
  return quor::DecodeSectionAudio(decoder, s, [&](const uint8_t* bytes, uint32_t n) {
    // A nonzero return from `deliver` becomes true for the decoder.
    return deliver(context, bytes, n) != 0;
  });
}
