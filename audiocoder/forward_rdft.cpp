#include "forward_rdft.h"

#include <kiss_fftr.h>

#include <cassert>

namespace quor::audiocoder {

static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float), "bins are interleaved float pairs");

size_t ForwardRdft::StateBytes(uint32_t length) {
  size_t bytes = 0;
  kiss_fftr_alloc(static_cast<int>(length), 0, nullptr, &bytes);
  return bytes;
}

ForwardRdft::ForwardRdft(uint32_t length, std::span<std::byte> state) : length_(length) {
  size_t bytes = state.size();
  config_ = kiss_fftr_alloc(static_cast<int>(length), 0, state.data(), &bytes);
  assert(config_ != nullptr);
}

void ForwardRdft::Run(std::span<const float> signal, std::span<float> spectrum) const {
  const uint32_t n = length_;
  assert(signal.size() >= n && spectrum.size() >= n + 2);
  // X[j] = sum x[t] e^(-2 pi i j t / T) = R[j] - i I[j], for j = 0 .. T/2.
  kiss_fftr(static_cast<kiss_fftr_cfg>(config_), signal.data(), reinterpret_cast<kiss_fft_cpx*>(spectrum.data()));
  spectrum[1] = spectrum[n];  // the Nyquist term (real) takes the place of the DC's empty sine
  for (uint32_t j = 1; j < n / 2; ++j) spectrum[2 * j + 1] = -spectrum[2 * j + 1];
}

}  // namespace quor::audiocoder
