// quorenc: makes a Quor movie from a YUV4MPEG2 stream or a numbered PNG sequence.
//
//   quorenc INPUT OUTPUT.qor [--bitrate KBITS | --size BYTES] [--max-frame BYTES] [--keyint N]
//                            [--window N] [--gray] [--mode M] [--threads N] [--frames N]
//                            [--rate N[:D]] [--quiet]
//
// The input is opened and its frames counted before the movie is begun, since the movie's frame
// count is written first. The encoder writes OUTPUT.qor.tmp and renames it over OUTPUT.qor when
// the movie is complete; on a damaged input frame, an encoding failure or an interrupt the movie
// is discarded, so that OUTPUT.qor is either what it was or a whole new movie.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame_input.h"
#include "options.h"
#include "progress.h"
#include "quormake.h"
#include "wav_track_source.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
// Set once an interrupt made the encoder abandon the frame in hand, which fails the movie.
bool g_cancelled = false;

void OnInterrupt(int) { g_interrupted = 1; }

int Failure(const std::string& text) {
  std::fprintf(stderr, "quorenc: %s\n", text.c_str());
  return 1;
}

// The progress line, fed by the encoder's status texts, and where the frame data begins.
Progress* g_progress = nullptr;
uint64_t g_headerBytes = 0;
// Whether the encoder reported an error (such as a movie it could not put in place).
bool g_reported = false;
// The sound tracks' WAV files; one that turns out damaged while it is read stops the movie.
std::vector<std::unique_ptr<WavTrackSource>>* g_sounds = nullptr;

const WavTrackSource* FailedSound() {
  if (g_sounds)
    for (const auto& s : *g_sounds)
      if (s->Failed()) return s.get();
  return nullptr;
}

// The encoder's error and warning texts, and its "Compressing" text as each frame begins. An
// interrupt that comes while the encoder works through its window (the last frame handed over
// encodes every frame still buffered) abandons the frame in hand.
int32_t QUOR_CALL Status(int32_t code, QuorMakeSession* session, const char* text) {
  if ((g_interrupted || FailedSound()) && session && !g_cancelled) {
    QuorMakeCancel(session, 2);
    g_cancelled = true;
  }
  if (code == QUOR_MAKE_MESSAGE && text) {
    std::fprintf(stderr, "quorenc: %s\n", text);
    g_reported = true;
  }
  if (code == QUOR_MAKE_PROGRESS && g_progress && session && session->progressFrame >= 0)
    g_progress->Update(uint32_t(session->progressFrame),
                       session->fileSize > g_headerBytes ? session->fileSize - g_headerBytes : 0);
  return 0;
}

bool IsPngPattern(const std::string& input) { return input.find('%') != std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);

  std::string error;
  const std::unique_ptr<FrameInput> input = IsPngPattern(options.input)
                                                ? OpenPngSequence(options.input, options.frames, error)
                                                : OpenY4m(options.input, options.frames, error);
  if (!input) return Failure((options.input == "-" ? "standard input" : options.input) + ": " + error);

  uint32_t rateNumerator = input->RateNumerator(), rateDenominator = input->RateDenominator();
  if (options.rateNumerator) rateNumerator = options.rateNumerator, rateDenominator = options.rateDenominator;
  if (rateNumerator == 0 && rateDenominator == 0)
    return Failure(options.input + ": the stream gives no frame rate (no F field); give one with --rate");
  if (rateNumerator == 0 || rateDenominator == 0)
    return Failure(options.input + ": the frame rate " + std::to_string(rateNumerator) + ":" +
                   std::to_string(rateDenominator) + " is zero; give one with --rate");
  const double rate = double(rateNumerator) / rateDenominator;

  // Each frame's share of the data rate (audio and video; there is no audio here).
  const uint32_t frames = input->Frames();
  const uint64_t share = options.size ? *options.size / frames
                                      : uint64_t(options.kilobits) * 125 * rateDenominator / rateNumerator;
  const auto targetBytes = uint32_t(std::clamp<uint64_t>(share, 1, UINT32_MAX));
  const uint32_t maximumBytes =
      options.maximumFrame ? *options.maximumFrame : uint32_t(std::min<uint64_t>(uint64_t(targetBytes) * 8, UINT32_MAX));
  const uint32_t keyInterval =
      options.keyInterval ? *options.keyInterval : std::max<uint32_t>(1, uint32_t(std::lround(10 * rate)));
  const uint32_t formatCode = options.mode + (options.gray || input->Mono() ? 100 : 0);
  if (options.threads) QuorMakeSetMaxCPUs(options.threads);

  // From here on an interrupt is noticed between frames, so that the movie can be thrown away.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  // Sound tracks from WAV files, each pulled by the encoder as the frames are written.
  std::vector<std::unique_ptr<WavTrackSource>> sounds;
  std::vector<QuorMakeTrack> tracks;
  for (const AudioTrackOption& a : options.audio) {
    sounds.push_back(std::make_unique<WavTrackSource>(a.wav));
    if (!sounds.back()->Opened()) return Failure(a.wav + ": " + sounds.back()->Error());
    tracks.push_back(sounds.back()->Track(a.id, a.level));
  }
  g_sounds = &sounds;
  QuorMakeSession* session =
      QuorMake(options.output.c_str(), input->Pitch(), input->Width(), input->Height(), frames, keyInterval, formatCode,
               rateNumerator, rateDenominator, uint32_t(tracks.size()), tracks.data(), int32_t(options.window), Status);
  if (!session) return Failure(options.output + ": the movie could not be begun");

  // The frame data begins after the header and the frame index.
  g_headerBytes = 44 + 4 * (uint64_t(frames) + 1);
  Progress progress(frames, rate, !options.quiet);
  g_progress = &progress;
  uint32_t put = 0;
  for (uint32_t n = 0; n < frames; ++n) {
    if (g_interrupted) {
      QuorMakeClose(session, 1);
      progress.Finish(options.output, 0, 0);
      return Failure("interrupted; " + options.output + " was not written");
    }
    // The first frame is a key frame, and the key interval counts from it.
    const FrameInput::Result result = input->Put(session, targetBytes, maximumBytes, n == 0);
    if (result == FrameInput::Result::kFailed) {
      QuorMakeClose(session, 1);
      progress.Finish(options.output, 0, 0);
      return Failure(options.input + ": " + input->Error() + "; " + options.output + " was not written");
    }
    // The movie keeps the frames the input held: the encoder finishes a movie closed early.
    if (result == FrameInput::Result::kEnded) break;
    ++put;
    if (session->error) break;
  }
  if (const WavTrackSource* sound = FailedSound()) {
    QuorMakeClose(session, 1);
    progress.Finish(options.output, 0, 0);
    return Failure(sound->Path() + ": " + sound->Error() + "; " + options.output + " was not written");
  }
  if (session->error || g_interrupted) {
    QuorMakeClose(session, 1);
    progress.Finish(options.output, 0, 0);
    return Failure(g_interrupted ? "interrupted; " + options.output + " was not written"
                                 : options.output + ": the movie could not be written");
  }
  g_reported = false;
  const uint32_t bytes = QuorMakeClose(session, 0);
  g_progress = nullptr;
  if (g_cancelled) {
    progress.Finish(options.output, 0, 0);
    return Failure("interrupted; " + options.output + " was not written");
  }
  const std::string summary = progress.Finish(options.output, put, bytes);
  if (put < frames)
    std::fprintf(stderr, "quorenc: %s: the stream ended after %u of the %u frames its size suggests\n",
                 options.input.c_str(), put, frames);
  // The encoder has said why when the new movie could not take the output's name.
  struct stat st{};
  if (g_reported || ::stat(options.output.c_str(), &st) != 0)
    return Failure(options.output + ": the movie could not be put in place");
  if (!options.quiet) std::fprintf(stderr, "%s\n", summary.c_str());
  return 0;
}
