/*
 * Generates deterministic 16-bit test sound and measures how closely a decoded copy matches it.
 * MakeSound builds each channel as doubles with one of the generators, then clamps and
 * interleaves. A single mt19937 seeded once serves all channels in turn, so the random kinds
 * differ between channels yet repeat for a given seed. Speech passes a pulse train through three
 * Resonator filters retuned as the vowel changes, and music mixes four voices of harmonic notes.
 * SignalToNoiseDb compares the signals over their shorter length.
 */
#include "test_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quor::test {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int16_t Clamp16(double value) {
  // Rounds, then saturates: 40000.4 becomes 32767 and -1.6 becomes -2.
  return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// A two-pole resonator at `hz` with bandwidth `bandwidth` Hz.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  // The pole radius follows from the bandwidth. Bandwidth 80 at 8000 Hz gives r = exp(-0.0314),
  // about 0.969. The gain 1 - r scales the input.
  void Tune(double hz, double bandwidth, double rate) {
    const double r = std::exp(-std::numbers::pi * bandwidth / rate);
    a1 = 2.0 * r * std::cos(kTwoPi * hz / rate);
    a2 = -r * r;
    gain = 1.0 - r;
  }
  // Computes y[n] = gain * x + a1 * y[n-1] + a2 * y[n-2]; y1 and y2 carry the state between calls.
  double Step(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

std::vector<double> Tones(uint32_t channel, uint32_t frames) {
  // Frequencies as fractions of the rate, so that every rate keeps them below its Nyquist.
  const double fractions[2][3] = {{0.01, 0.045, 0.13}, {0.017, 0.06, 0.21}};
  const double amplitudes[3] = {9000, 6000, 3000};
  std::vector<double> out(frames);
  for (uint32_t t = 0; t < frames; ++t) {
    double v = 0;
    // The offset i shifts each sine's phase. `channel` must be 0 or 1, since `fractions` has only
    // two rows.
    for (int i = 0; i < 3; ++i) v += amplitudes[i] * std::sin(kTwoPi * fractions[channel][i] * t + i);
    out[t] = v;
  }
  return out;
}

std::vector<double> SpeechLike(uint32_t rate, uint32_t frames, std::mt19937& random) {
  std::normal_distribution<double> hiss(0.0, 1.0);
  std::vector<double> out(frames);
  Resonator formants[3];
  const double formantHz[4][3] = {{700, 1220, 2600}, {300, 2300, 3000}, {500, 900, 2400}, {400, 1900, 2550}};
  double phase = 0.0;
  for (uint32_t t = 0; t < frames; ++t) {
    const double seconds = static_cast<double>(t) / rate;
    const double syllable = std::fmod(seconds * 4.0, 1.0);   // four syllables a second
    // The vowel cycles over four syllables, and every seventh syllable (index % 7 == 6) is silent.
    const int vowel = static_cast<int>(seconds * 4.0) % 4;
    const bool pause = static_cast<int>(seconds * 4.0) % 7 == 6;
    const double pitch = 110.0 + 40.0 * std::sin(kTwoPi * 0.7 * seconds);
    if (t % 64 == 0) {
      // The filters are retuned every 64 samples, with bandwidths 80, 120 and 160 Hz and centres
      // capped at 0.45 of the rate. At 5000 Hz, 2600 Hz drops to 2250 Hz.
      for (int f = 0; f < 3; ++f) formants[f].Tune(std::min(formantHz[vowel][f], rate * 0.45), 80.0 + 40 * f, rate);
    }
    // The phase grows by pitch / rate and each wrap emits one pulse. At 110 Hz and an 8000 Hz
    // rate, that is a pulse about every 73 samples.
    phase += pitch / rate;
    double source = 0.0;
    if (phase >= 1.0) {
      phase -= 1.0;
      source = 1.0;  // a glottal pulse
    }
    // A half-sine rises and falls over each syllable.
    const double envelope = pause ? 0.0 : std::sin(std::numbers::pi * syllable);
    double voiced = 0.0;
    for (Resonator& r : formants) voiced += r.Step(source * 60000.0);
    // Hiss fills the last fifth of each spoken syllable.
    const double fricative = syllable > 0.8 && !pause ? 900.0 * hiss(random) : 0.0;
    out[t] = voiced * envelope * 1.6 + fricative;
  }
  return out;
}

std::vector<double> MusicLike(uint32_t rate, uint32_t channel, uint32_t frames, std::mt19937& random) {
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> out(frames);
  // Voices play notes of a scale; each note has a fast attack and an exponential decay.
  const double scale[8] = {220.0, 246.94, 277.18, 293.66, 329.63, 369.99, 415.30, 440.0};
  struct Voice {
    double noteSeconds, hz = 0, start = -1;
  } voices[4] = {{0.5}, {0.75}, {1.0}, {0.375}};
  std::uniform_int_distribution<int> pick(0, 7);
  for (uint32_t t = 0; t < frames; ++t) {
    const double seconds = static_cast<double>(t) / rate;
    double v = 0.0;
    for (int i = 0; i < 4; ++i) {
      Voice& voice = voices[i];
      // A start of -1 forces a first note at t = 0. After that, a new note begins once the voice's
      // note length has passed.
      if (voice.start < 0 || seconds - voice.start >= voice.noteSeconds) {
        voice.start = seconds;
        // Voice 2 plays an octave up and voice 3 an octave down.
        voice.hz = scale[pick(random)] * (i == 3 ? 0.5 : (i == 2 ? 2.0 : 1.0));
      }
      const double age = seconds - voice.start;
      // The attack is linear over 10 ms, then the note decays as exp(-3 * age).
      const double envelope = std::min(1.0, age / 0.01) * std::exp(-age * 3.0);
      double tone = 0.0;
      for (int h = 1; h <= 5; ++h) {
        // Channel 1 is detuned by 0.2 percent.
        const double hz = voice.hz * h * (channel == 0 ? 1.0 : 1.002);
        // Harmonics at or above 0.45 of the rate are left out.
        if (hz < rate * 0.45) tone += std::sin(kTwoPi * hz * age) / h;
      }
      v += 2500.0 * envelope * tone;
    }
    out[t] = v + 150.0 * noise(random);
  }
  return out;
}

}  // namespace

std::vector<int16_t> MakeSound(SoundKind kind, uint32_t rate, uint32_t channels, uint32_t frames, uint32_t seed) {
  // Interleaved: frame t of channel c lives at t * channels + c.
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  std::mt19937 random(seed);
  for (uint32_t c = 0; c < channels; ++c) {
    // kSilence leaves these zeros in place.
    std::vector<double> channel(frames, 0.0);
    switch (kind) {
      case SoundKind::kTones:
        channel = Tones(c, frames);
        break;
      case SoundKind::kNoise: {
        std::uniform_real_distribution<double> uniform(-12000.0, 12000.0);
        for (double& v : channel) v = uniform(random);
        break;
      }
      case SoundKind::kSilence:
        break;
      case SoundKind::kSpeechLike:
        channel = SpeechLike(rate, frames, random);
        if (c == 1) {  // the second channel a little quieter and later, as from a second microphone
          // Walking backwards reads channel[t - 7] before it is overwritten. The signal just made
          // for this channel is delayed by 7 samples and scaled by 0.7.
          for (uint32_t t = frames; t-- > 0;) channel[t] = t >= 7 ? 0.7 * channel[t - 7] : 0.0;
        }
        break;
      case SoundKind::kMusicLike:
        channel = MusicLike(rate, c, frames, random);
        break;
      case SoundKind::kSquare: {
        // The periods are 8, 10, 12 and so on by channel.
        const uint32_t period = 8 + 2 * c;
        // The first half of each period is high: for period 8, four samples of 32767, then four of
        // -32768.
        for (uint32_t t = 0; t < frames; ++t) channel[t] = (t % period) < period / 2 ? 32767.0 : -32768.0;
        break;
      }
      case SoundKind::kAlternating:
        for (uint32_t t = 0; t < frames; ++t) channel[t] = t % 2 == 0 ? 32767.0 : -32768.0;
        break;
    }
    for (uint32_t t = 0; t < frames; ++t) out[static_cast<size_t>(t) * channels + c] = Clamp16(channel[t]);
  }
  return out;
}

double SignalToNoiseDb(std::span<const int16_t> original, std::span<const int16_t> decoded) {
  const size_t n = std::min(original.size(), decoded.size());
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double x = original[i], d = x - decoded[i];
    signal += x * x;
    noise += d * d;
  }
  // Equal or empty inputs give 200; a silent original with differing output gives -200.
  if (noise == 0.0) return 200.0;
  if (signal == 0.0) return -200.0;
  return 10.0 * std::log10(signal / noise);
}

}  // namespace quor::test
