// quormix: a movie copied with its sound tracks kept, dropped, replaced or added.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "options.h"
#include "quor.h"
#include "quor_info.h"
#include "quormake.h"
#include "wav_track_source.h"

namespace {

// Exits with 1 for problems found while working, whereas option mistakes exit with 2.
[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "quormix: %s\n", text.c_str());
  std::exit(1);
}

// The ids of the input's tracks, read through the decoder (which also refuses a damaged movie).
std::vector<uint32_t> TrackIds(const std::string& path) {
  QuorChooseSoundTracks(0, nullptr);
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_NO_INITIAL_FILL | QUOR_OPEN_TRACK_LIST);
  if (!movie) Fail(path + ": " + QuorErrorText());
  QuorMovieInfo info{};
  QuorGetMovieInfo(movie, &info);
  std::vector<uint32_t> ids;
  // Ids are collected in the decoder's track order.
  for (uint32_t t = 0; t < info.trackCount; ++t) {
    QuorTrackInfo track{};
    QuorGetTrackInfo(movie, t, &track);
    ids.push_back(track.id);
  }
  QuorClose(movie);
  return ids;
}

// Holds what the Status callback needs during QuorMix. The callback's signature carries no user
// pointer, so it reaches this through g_run, which must be set before QuorMix is called. Sources
// are held by pointer, so each keeps its address as the vector grows.
struct Run {
  std::vector<std::unique_ptr<WavTrackSource>> sources;
  bool quiet = false, shown = false;
  std::vector<std::string> messages;
  uint32_t frames = 0;
};
Run* g_run = nullptr;

int32_t QUOR_CALL Status(int32_t code, QuorMakeSession* session, const char* text) {
  Run& run = *g_run;
  // Messages are kept and printed only after QuorMix returns, so they do not break into the
  // progress line.
  if (code == QUOR_MAKE_MESSAGE) {
    run.messages.push_back(text);
    return 0;
  }
  // Any other code passes a QuorMixProgress through the session parameter.
  const auto* progress = reinterpret_cast<const QuorMixProgress*>(session);
  // The last frame count seen is used in the closing summary.
  run.frames = progress->frameCount;
  if (!run.quiet && isatty(STDERR_FILENO)) {
    std::fprintf(stderr, "\rframe %u/%u ", progress->frame + 1, progress->frameCount);
    run.shown = true;
  }
  // A WAV file that turned out damaged stops the mix, which is then thrown away.
  for (const auto& s : run.sources)
    if (s->Failed()) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const MixOptions o = ParseMixOptions(argc, argv);
  const std::vector<uint32_t> ids = TrackIds(o.input);
  std::set<uint32_t> used(ids.begin(), ids.end());
  Run run;
  run.quiet = o.quiet;
  g_run = &run;
  std::vector<QuorMakeTrack> descriptions;
  for (const TrackChange& c : o.changes) {
    // A drop or a replacement must name a track the input has, and an added track with a given id
    // must not clash with one.
    if (c.kind != TrackChange::kAdd && !used.count(c.id))
      Fail(o.input + " has no sound track with id " + std::to_string(c.id));
    if (c.kind == TrackChange::kAdd && c.idGiven && used.count(c.id))
      Fail(o.input + " already has a sound track with id " + std::to_string(c.id));
    if (c.kind == TrackChange::kDrop) {
      // A drop opens no WAV file; its description carries just the id, with null pointers.
      descriptions.push_back({c.id, 1, 16, 1, 0, nullptr, nullptr});
      continue;
    }
    run.sources.push_back(std::make_unique<WavTrackSource>(c.wav));
    WavTrackSource& source = *run.sources.back();
    if (!source.Opened()) Fail(c.wav + ": " + source.Error());
    uint32_t id = c.id;
    // Without --track-id, c.id is 0, so the added track takes the lowest free id: with ids 0, 1
    // and 3 in use, it gets 2.
    if (c.kind == TrackChange::kAdd && !c.idGiven)
      while (used.count(id)) ++id;
    // Recording the id keeps later additions from taking it too.
    used.insert(id);
    descriptions.push_back(source.Track(id, c.level));
  }
  if (descriptions.empty()) {
    // Keep every track: a description that names no track makes QuorMix copy them all.
    uint32_t unused = 0;
    while (used.count(unused)) ++unused;
    descriptions.push_back({unused, 1, 16, 1, 0, nullptr, nullptr});
  }
  const auto began = std::chrono::steady_clock::now();
  const uint32_t size = QuorMix(o.input.c_str(), o.output.c_str(), 0, o.rateNumerator, o.rateDenominator, o.delay,
                                uint32_t(descriptions.size()), descriptions.data(), Status);
  if (run.shown) std::fputc('\n', stderr);
  for (const std::string& m : run.messages) std::fprintf(stderr, "quormix: %s\n", m.c_str());
  // A damaged WAV file is reported before the general failure, since it is what stopped the mix.
  for (const auto& s : run.sources)
    if (s->Failed()) Fail(s->Path() + ": " + s->Error());
  if (size == 0) Fail("the movie was not written");
  if (!run.messages.empty()) return 1;  // the movie was made but could not be put in place
  if (!o.quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "quormix: %s: %u frames, %u bytes, %.2f s\n", o.output.c_str(), run.frames, size, seconds);
  }
  return 0;
}
