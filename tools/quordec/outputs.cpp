// The outputs quordec knows, in the order they are opened.
#include "frame_output.h"
#include "png_frames.h"
#include "wav_track.h"
#include "y4m_frames.h"

namespace {

using Outputs = std::vector<std::unique_ptr<FrameOutput>>;

void OpenY4m(const Options& o, QuorMovie* movie, Outputs& out) {
  if (!o.y4m.empty()) out.push_back(std::make_unique<Y4mFrames>(movie, o.y4m, o.alpha));
}

void OpenPng(const Options& o, QuorMovie*, Outputs& out) {
  if (!o.png.empty()) out.push_back(std::make_unique<PngFrames>(o.png));
}

// One WavTrack per --wav pair, in command-line order.
void OpenWav(const Options& o, QuorMovie* movie, Outputs& out) {
  for (const auto& [id, path] : o.wavs) out.push_back(std::make_unique<WavTrack>(movie, id, path));
}

// The order of this table sets the order in which outputs are opened, given each frame and
// finished.
constexpr void (*kOutputs[])(const Options&, QuorMovie*, Outputs&) = {OpenY4m, OpenPng, OpenWav};

}  // namespace

Outputs OpenOutputs(const Options& options, QuorMovie* movie) {
  Outputs outputs;
  for (auto open : kOutputs) open(options, movie, outputs);
  return outputs;
}
