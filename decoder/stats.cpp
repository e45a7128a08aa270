// The playback summary and the figures over the most recent frames.
#include <algorithm>

#include "quor_clock.h"
#include "movie.h"
#include "quor_stats.h"

using namespace quor;

extern "C" void QuorGetStats(QuorMovie* movie, QuorStats* s) {
  if (!movie || !s) return;
  Movie& m = *AsMovie(movie);
  FrameTimeBookkeeping(m);
  const Timing& t = m.timing;
  const Header& h = m.header;
  // Frame data bytes: the header's size field less the first frame's offset, clamped so an offset
  // past that field gives 0 rather than wrapping.
  const uint64_t data = uint64_t(h.fileSizeLess8) - std::min<uint64_t>(m.FirstFrameOffset(), h.fileSizeLess8);
  *s = QuorStats{};
  s->width = m.width;
  s->height = m.height;
  // Zero until a history start has been recorded.
  s->playTime = t.historyStart ? Now() - t.historyStart : 0;
  s->fileRateNumerator = h.rateNumerator;
  s->fileRateDenominator = h.rateDenominator;
  s->rateNumerator = m.rateNumerator;
  s->rateDenominator = m.rateDenominator;
  s->openTime = t.openTime;
  s->frameCount = m.frameCount;
  s->framesDecoded = t.framesDecoded;
  s->skippedFrames = 0;
  s->skippedBlits = t.skippedBlits;
  s->soundSkips = m.soundSkips;
  s->blitTime = t.blitTime;
  s->foregroundReadTime = m.reader.foregroundTime;
  s->videoTime = t.videoTime;
  s->audioTime = t.audioTime;
  s->idleReadTime = m.reader.idleTime;
  s->backgroundReadTime = m.reader.backgroundTime;
  // The +1 keeps a readTime of 0 from dividing by zero; e.g. 5000 bytes over 9 units gives
  // 5000*1000/10 = 500000.
  s->deviceSpeed = static_cast<uint32_t>(m.reader.bytesRead * 1000 / (uint64_t(m.reader.readTime) + 1));
  s->slowestTime = t.slowestTime;
  s->secondTime = t.secondTime;
  s->slowestFrame = t.slowestFrame;
  s->secondFrame = t.secondFrame;
  // Bytes per frame times frames per rate unit, e.g. 1,000,000 bytes over 100 frames at 25/1 gives
  // 1,000,000*25/100 = 250000.
  s->averageDataRate = static_cast<uint32_t>(data * h.rateNumerator / (uint64_t(m.frameCount) * h.rateDenominator));
  s->averageFrameSize = static_cast<uint32_t>(data / m.frameCount);
  s->memoryUsed = m.memoryUsed;
  s->ringSize = m.reader.RingSize();
  s->ringPeak = m.reader.RingPeak();
  s->peakDataSize = m.peakDataSize;
  // peakFrame is kept zero-based and reported one-based.
  s->peakFrame = m.peakFrame + 1;
}

extern "C" void QuorGetRecentStats(QuorMovie* movie, QuorRecentStats* s, uint32_t frames) {
  if (!movie || !s) return;
  Movie& m = *AsMovie(movie);
  FrameTimeBookkeeping(m);
  const Timing& t = m.timing;
  uint32_t n = frames;
  // Zero or too many frames falls back to wholeRate - 1, e.g. 29 when wholeRate is 30 and 0 or 45
  // frames are asked for.
  if (n == 0 || n >= t.wholeRate) n = t.wholeRate - 1;
  const uint32_t current = static_cast<uint32_t>(std::max(m.currentFrame, 1));
  // Never reaches back past frame 1: at frame 5 a request for 29 becomes 4.
  if (n >= current) n = current - 1;
  // At least one frame back: on frame 1, or at one frame a second, the figures cover one frame.
  n = std::max<uint32_t>(n, 1);
  // Slot 0 of each history is the newest, so the difference with slot n is that counter's growth
  // over the last n frames.
  auto over = [&](History h) { return t.histories[h][0] - t.histories[h][n]; };
  *s = QuorRecentStats{};
  s->lastFrame = static_cast<uint32_t>(m.lastFrame);
  s->rateNumerator = m.rateNumerator;
  s->rateDenominator = m.rateDenominator;
  s->frames = n;
  // Kept at least 1 so callers can divide by it.
  s->elapsed = std::max<uint32_t>(over(kHistoryDecodeStart), 1);
  s->videoTime = over(kHistoryVideo);
  s->audioTime = over(kHistoryAudio);
  s->foregroundReadTime = over(kHistoryForeground);
  s->idleReadTime = over(kHistoryIdle);
  s->backgroundReadTime = over(kHistoryBackground);
  s->blitTime = over(kHistoryBlit);
  s->fillTarget = m.reader.FillTarget();
  s->ringFill = m.reader.RingFill();
  // back is never above current, since n was capped below it or raised to 1 only when current is
  // 1.
  const uint32_t back = current >= n ? current - n : 0;
  // Byte span between frame offsets, with the upper index capped at frameCount.
  const uint32_t bytes = m.frameIndex[std::min(current, m.frameCount)] - m.frameIndex[back];
  // E.g. 40000 bytes over n = 4 frames at 25/1 gives 40000*25/4 = 250000.
  s->dataRate = static_cast<uint32_t>(uint64_t(bytes) * m.header.rateNumerator /
                                      (uint64_t(m.header.rateDenominator) * n));
}
