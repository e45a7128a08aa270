// Sound for the audio coder's tests and benchmark: 16-bit samples, channels interleaved, made
// deterministically from a seed, and the signal-to-noise ratio of a decoded copy.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quor::test {

enum class SoundKind {
  kTones,       // three steady sines per channel, a different set in each channel
  kNoise,       // white noise
  kSilence,     // all zero
  kSpeechLike,  // a voice-like pulse train through moving formants, syllables, pauses, hiss
  kMusicLike,   // notes of several harmonic tones with attack and decay envelopes, and noise
  kSquare,      // full-scale square waves (32767 / -32768), periods of 8 and 10 samples
  kAlternating, // 32767, -32768, 32767, ... in every channel
};

// `frames` frames of `channels` samples at `rate` Hz.
std::vector<int16_t> MakeSound(SoundKind kind, uint32_t rate, uint32_t channels, uint32_t frames, uint32_t seed = 1);

// 10 log10(sum of x^2 / sum of (x - y)^2) over the common length; 200 when they are equal.
double SignalToNoiseDb(std::span<const int16_t> original, std::span<const int16_t> decoded);

}  // namespace quor::test
