// The coder object and its block cycle: framing and padding of the input, transform, the
// psychoacoustic measures, the band search with its smoothing over time, the block layout and
// the decoded-byte account.
#include <quor_audiocoder.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

#include "band_layout.h"
#include "band_quantiser.h"
#include "block_writer.h"
#include "coder_memory.h"
#include "forward_rdft.h"
#include "masking_threshold.h"
#include "tonality.h"

namespace quor::audiocoder {

struct Coder {
  BandLayout layout;
  float scale = 0.0f;  // 1 / sqrt(T)
  bool firstBlock = true;
  uint64_t inputBytes = 0;      // sample bytes handed in
  uint64_t accountedBytes = 0;  // decoded bytes reported
  // 4/5 of each band's last searched index, rounded down.
  std::array<uint8_t, kMaxBands> previousIndex{};
  ForwardRdft transform;
  std::span<uint8_t> input;  // T samples, 16-bit little-endian
  std::span<float> signal;   // T
  std::span<float> spectrum;  // T + 2
  std::span<int16_t> quantised;  // T
  BinHistory history;
  std::span<uint8_t> output;  // MaxBlockBytes
};

namespace {

constexpr uint32_t kTopIndex = 255;
constexpr size_t kAlign = 32;
constexpr size_t AlignUp(size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

// Offsets of the parts inside the coder's single block.
struct Placement {
  size_t input, signal, spectrum, quantised, history, output, transform, total;
};

Placement Place(const BandLayout& layout) {
  const size_t n = layout.length;
  Placement p{};
  size_t at = AlignUp(sizeof(Coder));
  const auto take = [&at](size_t bytes) {
    const size_t start = at;
    at = AlignUp(at + bytes);
    return start;
  };
  p.input = take(n * 2);
  p.signal = take(n * sizeof(float));
  p.spectrum = take((n + 2) * sizeof(float));
  p.quantised = take(n * sizeof(int16_t));
  p.history = take(4 * (n / 2) * sizeof(float));
  p.output = take(MaxBlockBytes(layout.length, layout.bandCount));
  p.transform = take(ForwardRdft::StateBytes(layout.length));
  p.total = at;
  return p;
}

struct FreeBlock {
  void operator()(std::byte* block) const { jovfree(block); }
};

inline int16_t LoadSample(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Samples `present` .. T - 1 repeat the last sample present of their channel (silence when there
// is none at all).
void PadBlock(std::span<uint8_t> input, uint32_t present, uint32_t channels) {
  const uint32_t samples = static_cast<uint32_t>(input.size() / 2);
  if (present == 0) {
    std::fill(input.begin(), input.end(), uint8_t{0});
    return;
  }
  // Filled in order, so p - channels is either the channel's last sample present or padding
  // already written; with fewer samples present than channels, the last one stands in.
  for (uint32_t p = present; p < samples; ++p) {
    const uint32_t source = p >= channels ? p - channels : present - 1;
    std::memcpy(&input[2 * p], &input[2 * source], 2);
  }
}

}  // namespace

Coder* Create(uint32_t sampleRate, uint32_t channels) {
  const std::optional<BandLayout> layout = MakeBandLayout(sampleRate, channels);
  if (!layout) return nullptr;
  const Placement place = Place(*layout);
  std::unique_ptr<std::byte, FreeBlock> memory(static_cast<std::byte*>(jovmalloc(place.total)));
  if (!memory) return nullptr;
  std::byte* const base = memory.get();
  std::memset(base, 0, place.total);
  const uint32_t n = layout->length;
  const auto floats = [base](size_t offset, size_t count) {
    return std::span<float>(reinterpret_cast<float*>(base + offset), count);
  };
  const size_t bins = n / 2;
  Coder* coder = std::construct_at(
      reinterpret_cast<Coder*>(base),
      Coder{
          .layout = *layout,
          .scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(n))),
          .firstBlock = true,
          .inputBytes = 0,
          .accountedBytes = 0,
          .previousIndex = {},
          .transform = ForwardRdft(n, {base + place.transform, ForwardRdft::StateBytes(n)}),
          .input = {reinterpret_cast<uint8_t*>(base + place.input), size_t{n} * 2},
          .signal = floats(place.signal, n),
          .spectrum = floats(place.spectrum, n + 2),
          .quantised = {reinterpret_cast<int16_t*>(base + place.quantised), n},
          .history = {floats(place.history, bins), floats(place.history + bins * sizeof(float), bins),
                      floats(place.history + 2 * bins * sizeof(float), bins),
                      floats(place.history + 3 * bins * sizeof(float), bins)},
          .output = {reinterpret_cast<uint8_t*>(base + place.output), MaxBlockBytes(n, layout->bandCount)},
      });
  memory.release();
  return coder;
}

std::span<uint8_t> InputArea(Coder* coder) {
  if (!coder) return {};
  const size_t kept = coder->firstBlock ? 0 : size_t{coder->layout.overlap} * 2;
  return coder->input.subspan(kept);
}

CompressedBlock Compress(Coder* coder, uint32_t level, uint32_t bytesPut) {
  if (!coder) return {};
  const BandLayout& layout = coder->layout;
  const uint32_t n = layout.length;
  const uint32_t v = layout.overlap;

  const uint32_t kept = coder->firstBlock ? 0 : v;
  const uint32_t put = std::min(bytesPut, (n - kept) * 2) & ~1u;
  coder->inputBytes += put;
  PadBlock(coder->input, kept + put / 2, layout.channels);

  // Transform, scaled so that the decoder's output scale returns the samples.
  for (uint32_t t = 0; t < n; ++t) coder->signal[t] = LoadSample(&coder->input[2 * t]);
  coder->transform.Run(coder->signal, coder->spectrum);
  const std::span<float> spectrum = coder->spectrum.first(n);
  for (float& value : spectrum) value *= coder->scale;
  const float dc = spectrum[0], nyquist = spectrum[1];
  // Bin 0 goes into band 0's measures as the pair (1, 0); it is never coded as a value.
  spectrum[0] = 1.0f;
  spectrum[1] = 0.0f;

  const BandEnergies energies = MeasureBands(spectrum, layout, coder->history);
  const std::array<double, kMaxBands> thresholds = MaskingThresholds(energies, layout, level);

  std::array<uint8_t, kMaxBands> indices{};
  for (uint32_t k = 0; k < layout.bandCount; ++k) {
    const std::span<const float> values = spectrum.subspan(2 * layout.edges[k], 2 * (layout.edges[k + 1] - layout.edges[k]));
    const uint32_t searched = SearchBandIndex(values, thresholds[k]);
    // A band stays at least as coarse as 4/5 of its last search: loud blocks mask what follows.
    // A search that ends at the top index found nothing above the threshold (silence, or sound
    // below the hearing floor): it masks nothing, and carrying 4/5 of 255 would zero every
    // value of the next block, the first sound after a pause.
    indices[k] = static_cast<uint8_t>(std::max<uint32_t>(searched, coder->previousIndex[k]));
    coder->previousIndex[k] = static_cast<uint8_t>(searched == kTopIndex ? 0 : searched * 4 / 5);
    QuantiseBand(values, indices[k], coder->quantised.subspan(2 * layout.edges[k], values.size()));
  }

  const size_t length = WriteBlock(
      {.dc = dc, .nyquist = nyquist, .bandIndices = std::span(indices).first(layout.bandCount), .quantised = coder->quantised},
      coder->output);

  // The block's last overlap samples open the next block.
  std::memmove(coder->input.data(), coder->input.data() + 2 * (n - v), size_t{v} * 2);
  coder->firstBlock = false;

  const uint64_t due = coder->inputBytes - coder->accountedBytes;
  const uint32_t decoded = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{n - v} * 2, due));
  coder->accountedBytes += decoded;
  return {coder->output.first(length), decoded};
}

uint64_t PendingBytes(const Coder* coder) { return coder ? coder->inputBytes - coder->accountedBytes : 0; }

void Release(Coder* coder) {
  if (!coder) return;
  std::destroy_at(coder);
  jovfree(coder);
}

}  // namespace quor::audiocoder
