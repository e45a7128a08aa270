// Single-precision forward real DFT of a power-of-two length T, in caller-provided memory, laid
// out as the audio blocks carry spectra:
//   out[0] = R[0], out[1] = R[T/2], out[2j] = R[j], out[2j + 1] = I[j] for 0 < j < T/2, with
//   R[j] = sum over t of x[t] cos(2 pi j t / T) and I[j] = sum over t of x[t] sin(2 pi j t / T).
// The decoder's inverse turns this back into T/2 times the signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quor::audiocoder {

class ForwardRdft {
 public:
  // Bytes of state for length T (at least 4, even).
  static size_t StateBytes(uint32_t length);

  // Builds the tables inside `state` (StateBytes(length) bytes, kept alive by the caller).
  ForwardRdft(uint32_t length, std::span<std::byte> state);

  uint32_t Length() const { return length_; }

  // signal: T floats; spectrum: T + 2 floats (the transform's work area), of which the first T
  // hold the result.
  void Run(std::span<const float> signal, std::span<float> spectrum) const;

 private:
  uint32_t length_;
  void* config_;
};

}  // namespace quor::audiocoder
