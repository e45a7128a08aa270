// quordec: decodes a movie's frames to YUV4MPEG2, PNG pictures and WAV sound.
//
//   quordec MOVIE.qor [-o OUT.y4m] [--alpha ALPHA.y4m] [--png PATTERN] [--wav ID OUT.wav]...
//                     [--frames N] [--start N]
//
// -o: every frame becomes one 4:2:0 picture (Cmono for grayscale movies) cropped to the coded
// size, blue-difference plane before red-difference plane, at the file's frame rate; --alpha:
// the alpha plane as a second, mono stream. "-o -" writes to standard output. --png: each
// frame as a 32-bit PNG of the shown picture (with its alpha plane when the movie has one),
// named by a pattern such as frame%04d.png. --wav: the decoded sound of the track with that id
// as a 16-bit WAV file, each packet of the frames written giving its decoded size. Frames
// count from 1; pictures are decoded from the last key frame at or before --start so that
// they are exact, and the sound starts with the frame --start names.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "frame_output.h"
#include "options.h"
#include "output_file.h"
#include "quor.h"
#include "quor_info.h"

namespace {

// The last key frame at or before `frame` (1-based).
uint32_t KeyFrameBefore(const QuorMovie* movie, uint32_t frame) {
  QuorFrameInfo info{};
  for (uint32_t f = frame; f > 1; --f)
    if (QuorGetFrameInfo(movie, f, &info) && info.key) return f;
  return 1;
}

// A progress line on a terminal, at most four times a second.
class Progress {
 public:
  explicit Progress(uint32_t count) : count_(count), shown_(isatty(STDERR_FILENO) != 0) {}
  ~Progress() {
    if (shown_) std::fputc('\n', stderr);
  }
  void Written(uint32_t written) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ <= std::chrono::milliseconds(250) && written != count_) return;
    const double seconds = std::chrono::duration<double>(now - began_).count();
    std::fprintf(stderr, "\rframes %u/%u, %.0f frames/s ", written, count_, seconds > 0 ? written / seconds : 0.0);
    last_ = now;
  }

 private:
  uint32_t count_;
  bool shown_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now(), last_ = began_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string& path = options.movie;

  // The sound of --wav is decoded here, not played: no track is opened for playback.
  QuorChooseSoundTracks(0, nullptr);
  const bool wantAlpha = !options.alpha.empty() || !options.png.empty();
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST |
                                                (wantAlpha ? QUOR_OPEN_ALPHA : 0));
  if (!movie) Fail(path + ": " + QuorErrorText());
  std::unique_ptr<QuorMovie, void (*)(QuorMovie*)> closer(movie, QuorClose);
  if (!options.alpha.empty() && !(movie->flags & QUOR_OPEN_ALPHA)) Fail(path + ": the movie has no alpha plane");
  if (options.start > movie->frameCount)
    Fail(path + ": --start " + std::to_string(options.start) + " is past the last frame (" +
         std::to_string(movie->frameCount) + ")");
  const uint32_t available = movie->frameCount - options.start + 1;
  const uint32_t count = options.frames && options.frames < available ? options.frames : available;

  const auto outputs = OpenOutputs(options, movie);
  bool pictures = false;
  for (const auto& out : outputs) pictures = pictures || out->NeedsPictures();

  Progress progress(count);
  const uint32_t first = pictures ? KeyFrameBefore(movie, options.start) : options.start;
  if (first != 1) QuorGoto(movie, int32_t(first));
  for (uint32_t n = first, written = 0; written < count; ++n) {
    if ((pictures && QuorDecodeFrame(movie) != 0) || movie->stopped || !QuorGetPacket(movie, nullptr, 0, nullptr, nullptr))
      Fail(path + ": frame " + std::to_string(n) + " could not be read");
    if (n >= options.start) {
      for (const auto& out : outputs) out->Put(movie, n);
      progress.Written(++written);
    }
    if (written < count) QuorStepFrame(movie);
  }
  for (const auto& out : outputs) out->Finish();
  return 0;
}
