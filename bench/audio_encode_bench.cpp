// Audio encoding of 30 seconds of a 44100 Hz stereo music-like signal (harmonic notes with
// attack and decay, a little noise) on one core: our coder at level 2 (the baseline) and at
// other levels, beside two general-purpose perceptual encoders run as separate processes on the
// same signal written as a WAV file (skipped when they are not installed). Times are processor
// time (ours: this thread's; theirs: the child processes'), so that other work on the machine
// does not count. Counters: times real time, the bitrate, and the SNR of the decoded sound
// against the input (our decoder for ours, each tool's own decoder for theirs; SNR is not what
// perceptual coders aim at, so theirs is reported but says little about their quality).
// Ratios: processor time per 30 seconds of sound as a multiple of our level-2 encode.
#include <benchmark/benchmark.h>
#include <quor_audio.h>
#include <quor_audiocoder.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jov_wav.h"
#include "ratio_reporter.h"
#include "test_signals.h"
#include "wav_bytes.h"

namespace {

namespace coder = quor::audiocoder;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kSeconds = 30;
// No level is set by default anywhere: 2 sits between the finest (0) and level 4, from which
// on the hearing floor stops rising.
constexpr uint32_t kLevel = 2;

const std::vector<int16_t>& Music() {
  static const std::vector<int16_t> music =
      quor::test::MakeSound(quor::test::SoundKind::kMusicLike, kRate, kChannels, kRate * kSeconds);
  return music;
}

struct Encoded {
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<uint32_t> decodedBytes;
  uint64_t bytes = 0;
};

Encoded Encode(uint32_t level, bool keep) {
  const std::vector<int16_t>& music = Music();
  std::unique_ptr<coder::Coder, coder::ReleaseCoder> c(coder::Create(kRate, kChannels));
  Encoded out;
  size_t at = 0;
  while (at < music.size() || coder::PendingBytes(c.get()) != 0) {
    const std::span<uint8_t> area = coder::InputArea(c.get());
    const size_t take = std::min(area.size() / 2, music.size() - at);
    std::memcpy(area.data(), music.data() + at, take * 2);  // the samples are little-endian here
    at += take;
    const coder::CompressedBlock block = coder::Compress(c.get(), level, static_cast<uint32_t>(take * 2));
    out.bytes += block.bytes.size();
    if (keep) {
      out.blocks.emplace_back(block.bytes.begin(), block.bytes.end());
      out.decodedBytes.push_back(block.decodedBytes);
    }
  }
  return out;
}

double OurSnr(const Encoded& encoded) {
  QuorAudioDecoder* decoder = QuorAudioDecoderOpen(kRate, kChannels, 1);
  std::vector<int16_t> decoded;
  for (size_t b = 0; b < encoded.blocks.size(); ++b) {
    const int16_t* samples = nullptr;
    uint32_t bytes = 0;
    const std::vector<uint8_t>& block = encoded.blocks[b];
    QuorAudioDecodeBlock(decoder, &samples, &bytes, block.data(), block.data() + block.size(), nullptr);
    decoded.insert(decoded.end(), samples, samples + std::min(bytes, encoded.decodedBytes[b]) / 2);
  }
  QuorAudioDecoderClose(decoder);
  return quor::test::SignalToNoiseDb(Music(), decoded);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double ChildSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Report(benchmark::State& state, double processorSeconds, uint64_t codedBytes, double snr) {
  state.counters["x_realtime"] = static_cast<double>(kSeconds) * state.iterations() / processorSeconds;
  state.counters["kbit_s"] = static_cast<double>(codedBytes) * 8.0 / 1000.0 / kSeconds;
  state.counters["snr_db"] = snr;
}

void EncodeQuor(benchmark::State& state, uint32_t level) {
  Music();
  uint64_t bytes = 0;
  double total = 0.0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bytes = Encode(level, false).bytes;
    const double seconds = ThreadSeconds() - start;
    state.SetIterationTime(seconds);
    total += seconds;
  }
  Report(state, total, bytes, OurSnr(Encode(level, true)));
}

void EncodeQuorLevel2(benchmark::State& state) { EncodeQuor(state, kLevel); }
void EncodeQuorAtLevel(benchmark::State& state) { EncodeQuor(state, static_cast<uint32_t>(state.range(0))); }

// ---- Outside encoders, as processes on a WAV file ----

struct Scratch {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("audio-encode-bench-" + std::to_string(::getpid()));
  Scratch() {
    std::filesystem::create_directories(folder);
    quor::test::WriteWavFile((folder / "music.wav").string(), Music(), kRate, kChannels);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string Path(const char* name) const { return (folder / name).string(); }
};

const Scratch& Files() {
  static const Scratch scratch;
  return scratch;
}

bool Installed(const char* program) { return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0; }

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The decoded WAV against the input, at the delay (within +-4096 frames) where they agree best:
// decoders may keep or drop an encoder's priming samples.
double ToolSnr(const std::string& decodedWav) {
  jov::wav::WavReader reader;
  if (!reader.Open(decodedWav.c_str()) || reader.Format().channels != kChannels) return -1.0;
  std::vector<int16_t> decoded(static_cast<size_t>(reader.Format().frames) * kChannels);
  decoded.resize(static_cast<size_t>(reader.Read(decoded)) * kChannels);
  const std::vector<int16_t>& music = Music();
  // The delay with the least error over one second (every 7th sample), then the SNR over the
  // whole span the two have in common.
  int bestDelay = 0;
  double leastError = 1e300;
  for (int delay = -4096; delay <= 4096; ++delay) {
    const size_t from = kRate * kChannels * 5, count = kRate * kChannels;
    const long shift = static_cast<long>(delay) * kChannels;
    if (from + shift + count > decoded.size()) continue;
    double error = 0.0;
    for (size_t i = 0; i < count; i += 7) {
      const double d = music[from + i] - decoded[from + shift + i];
      error += d * d;
    }
    if (error < leastError) leastError = error, bestDelay = delay;
  }
  const long shift = static_cast<long>(bestDelay) * kChannels;
  const size_t musicStart = static_cast<size_t>(std::max(0L, -shift));
  const size_t decodedStart = static_cast<size_t>(std::max(0L, shift));
  const size_t length = std::min(music.size() - musicStart, decoded.size() - decodedStart);
  return quor::test::SignalToNoiseDb(std::span(music).subspan(musicStart, length), std::span(decoded).subspan(decodedStart, length));
}

void EncodeWithTool(benchmark::State& state, const char* encoder, const char* decoder, const std::string& encode,
                    const std::string& decode, const char* output, const char* decodedName) {
  if (!Installed(encoder) || !Installed(decoder)) {
    state.SkipWithError((std::string(encoder) + " or " + decoder + " is not installed (scripts/setup installs them)").c_str());
    return;
  }
  const Scratch& files = Files();
  double total = 0.0;
  for (auto _ : state) {
    const double start = ChildSeconds();
    if (!Run(encode)) {
      state.SkipWithError((std::string(encoder) + " failed").c_str());
      return;
    }
    const double seconds = ChildSeconds() - start;
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const uint64_t bytes = std::filesystem::file_size(files.Path(output));
  const double snr = Run(decode) ? ToolSnr(files.Path(decodedName)) : -1.0;
  Report(state, total, bytes, snr);
}

void EncodeOggenc(benchmark::State& state) {
  const Scratch& f = Files();
  EncodeWithTool(state, "oggenc", "oggdec", "oggenc -Q -o " + f.Path("music.ogg") + " " + f.Path("music.wav"),
                 "oggdec -Q -o " + f.Path("music-ogg.wav") + " " + f.Path("music.ogg"), "music.ogg", "music-ogg.wav");
}

void EncodeOpusenc(benchmark::State& state) {
  const Scratch& f = Files();
  EncodeWithTool(state, "opusenc", "opusdec", "opusenc --quiet " + f.Path("music.wav") + " " + f.Path("music.opus"),
                 "opusdec --quiet --rate 44100 " + f.Path("music.opus") + " " + f.Path("music-opus.wav"), "music.opus",
                 "music-opus.wav");
}

BENCHMARK(EncodeQuorLevel2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(EncodeQuorAtLevel)->ArgName("level")->Arg(0)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(EncodeOggenc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(EncodeOpusenc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return quor::bench::RunWithRatios(argc, argv, {"EncodeQuorLevel2", "our coder at level 2, the same 30 seconds"});
}
