// quorinfo MOVIE.qor...: what a movie holds, from its header, tables and frame packets.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quor.h"
#include "quor_info.h"

namespace {

// Indexed by the display mode 0..6 read from the movie's flags.
const char* kDisplayModes[] = {"as coded", "height doubled", "height doubled, interlaced", "width doubled",
                               "doubled", "doubled, interlaced", "interlaced"};

// Below 10000 the exact count is shown, below 10,000,000 the size in KiB with one decimal (123456
// gives "120.6 KiB"), and above that the size in MiB.
std::string Bytes(uint64_t n) {
  char text[64];
  if (n < 10000)
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(n));
  else if (n < 10000000)
    std::snprintf(text, sizeof text, "%.1f KiB", n / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.1f MiB", n / 1048576.0);
  return text;
}

int Describe(const char* path) {
  QuorMovie* movie = QuorOpen(path, QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_NO_INITIAL_FILL);
  if (!movie) {
    std::fprintf(stderr, "quorinfo: %s: %s\n", path, QuorErrorText());
    return 1;
  }
  QuorMovieInfo info{};
  QuorGetMovieInfo(movie, &info);
  const uint32_t frames = info.frameCount;
  // 30000/1001, for example, is shown as 29.970 frames/s.
  const double rate = double(info.rateNumerator) / info.rateDenominator;

  // Every packet is read once for the tracks' largest packets and the largest frame.
  std::vector<uint32_t> largestTrackPacket(info.trackCount, 0);
  std::vector<QuorPacketSection> sections(info.trackCount);
  uint32_t largestFrame = 0;
  bool damaged = false;
  // Frames are numbered from 1. Each frame is visited and its packet read, and the first packet
  // that cannot be read marks the movie damaged and stops the scan. The largest sizes then cover
  // only the frames before it.
  for (uint32_t i = 1; i <= frames && !damaged; ++i) {
    QuorGoto(movie, static_cast<int32_t>(i));
    QuorFrameInfo frame{};
    QuorGetFrameInfo(movie, i, &frame);
    damaged = !QuorGetPacket(movie, sections.data(), info.trackCount, nullptr, nullptr);
    if (damaged) break;
    // The largest frame is measured from each frame's packet size and printed beside the header's
    // own figure, so the two can be compared.
    largestFrame = std::max(largestFrame, frame.packetSize);
    for (uint32_t t = 0; t < info.trackCount; ++t)
      if (sections[t].present)
        largestTrackPacket[t] = std::max(largestTrackPacket[t], sections[t].audioSize + 4);
  }

  // The version is stored as a character code and printed as that character.
  std::printf("%s: Quor movie, version %c\n", path, char(info.version));
  // The display mode takes three bits of the movie's flags, starting at
  // QUOR_OPEN_DISPLAY_MODE_SHIFT.
  const uint32_t mode = (movie->flags >> QUOR_OPEN_DISPLAY_MODE_SHIFT) & 7;
  std::printf("  picture       %u x %u coded, shown %u x %u (display mode %u, %s)\n", info.codedWidth,
              info.codedHeight, movie->width, movie->height, mode, kDisplayModes[mode]);
  std::printf("  colour        %s, %s\n", (movie->videoFlags & QUOR_VIDEO_GRAYSCALE) ? "grayscale" : "colour",
              (movie->videoFlags & QUOR_VIDEO_ALPHA) ? "with alpha" : "no alpha");
  std::printf("  frame rate    %u/%u (%.3f frames/s), %.2f s\n", info.rateNumerator, info.rateDenominator, rate,
              frames / rate);
  std::printf("  frames        %u (index made for %u), %u key frame%s%s\n", frames, info.indexFrameCount,
              info.keyFrameCount, info.keyFrameCount == 1 ? "" : "s", info.allKeyFrames ? " (all)" : "");
  std::printf("  frame size    largest %s (header says %s), average %s\n", Bytes(largestFrame).c_str(),
              Bytes(info.largestFrameSize).c_str(), Bytes(info.frameDataSize / frames).c_str());
  std::printf("  peak rate     %s in one second, from frame %u\n", Bytes(info.peakDataSize).c_str(), info.peakFrame);
  // Bytes per frame times frames per second.
  std::printf("  average rate  %s a second\n",
              Bytes(static_cast<uint64_t>(info.frameDataSize * rate / frames)).c_str());
  for (uint32_t t = 0; t < info.trackCount; ++t) {
    QuorTrackInfo track{};
    QuorGetTrackInfo(movie, t, &track);
    const uint32_t f = track.format;
    std::printf("  track %-3u     id %u, %u Hz, %s, %u-bit, largest packet %s, decodes to at most %s%s\n", t,
                track.id, QUOR_TRACK_RATE(f), (f & QUOR_TRACK_STEREO) ? "stereo" : "mono",
                (f & QUOR_TRACK_16BIT) ? 16 : 8, Bytes(largestTrackPacket[t]).c_str(),
                Bytes(track.largestDecoded).c_str(), (f & QUOR_TRACK_AUDIO) ? "" : " (no audio: never played)");
  }
  if (info.trackCount == 0) std::printf("  sound         none\n");
  if (damaged) std::printf("  warning       the file is damaged or cut short after frame %u\n", movie->currentFrame - 1);
  QuorClose(movie);
  return damaged ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments the usage goes to standard error with status 2; -h or --help as the first
  // argument prints it on standard output with status 0.
  if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
    std::fprintf(argc < 2 ? stderr : stdout, "usage: quorinfo MOVIE.qor...\n");
    return argc < 2 ? 2 : 0;
  }
  int status = 0;
  // Statuses are combined with OR, so one bad movie makes the run return 1 while the other movies
  // are still described.
  for (int i = 1; i < argc; ++i) status |= Describe(argv[i]);
  return status;
}
