// The WAV reader on crafted files: the formats it takes and what it delivers, every refusal with
// its text, files cut at every length, and reading through the file layer, including a file
// that shrinks while it is read. Every case is also a seed of the fuzz target (fuzz/wav_fuzz.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jov_wav.h"
#include "movie_writer.h"
#include "scratch_dir.h"
#include "seeds.h"
#include "wav_bytes.h"

namespace quor::test {
namespace {

using jov::wav::WavReader;

// An exact-size heap copy, so that the address sanitizer sees any read past the file.
class Image {
 public:
  explicit Image(const std::vector<uint8_t>& bytes) : size_(bytes.size()), data_(std::make_unique<uint8_t[]>(std::max<size_t>(size_, 1))) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  std::span<const uint8_t> Span() const { return {data_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> data_;
};

std::vector<int16_t> ReadAll(WavReader& reader, size_t piece = 1000) {
  std::vector<int16_t> samples;
  std::vector<int16_t> buffer(piece);
  while (const uint32_t frames = reader.Read(buffer)) {
    samples.insert(samples.end(), buffer.begin(), buffer.begin() + frames * reader.Format().channels);
  }
  return samples;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (const int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

struct Accepted {
  const char* name;
  WavSpec spec;
  uint32_t frames;
  std::vector<int16_t> samples;
};

std::vector<Accepted> AcceptedCases() {
  std::vector<Accepted> cases;
  {
    Accepted c{"mono16", {}, 3, {1, -2, 32767}};
    c.spec.rate = 11025;
    c.spec.data = Pcm16Bytes(c.samples);
    cases.push_back(c);
  }
  {
    Accepted c{"stereo8", {}, 2, {-32768, 0, 32512, -256}};
    c.spec.channels = 2;
    c.spec.bits = 8;
    c.spec.rate = 22050;
    c.spec.data = Bytes({0, 128, 255, 127});
    cases.push_back(c);
  }
  {
    Accepted c{"extensible16", {}, 2, {100, -100, 200, -200}};
    c.spec.extensible = true;
    c.spec.channels = 2;
    c.spec.rate = 48000;
    c.spec.data = Pcm16Bytes(c.samples);
    cases.push_back(c);
  }
  {
    // Chunks of odd sizes before and after the format chunk and after the data, each padded.
    Accepted c{"extra_chunks", {}, 2, {7, 8}};
    c.spec.before = {{"JUNK", Bytes({1, 2, 3})}};
    c.spec.between = {{"LIST", Bytes({'I', 'N', 'F', 'O', 'x'})}, {"fact", Bytes({2, 0, 0, 0})}};
    c.spec.after = {{"id3 ", Bytes({9})}};
    c.spec.data = Pcm16Bytes(c.samples);
    cases.push_back(c);
  }
  {
    // 7 bytes of 16-bit stereo: one whole frame, the rest left out.
    Accepted c{"partial_frame", {}, 1, {5, 6}};
    c.spec.channels = 2;
    c.spec.data = Pcm16Bytes(std::vector<int16_t>{5, 6, 7, 8});
    c.spec.data.resize(7);
    cases.push_back(c);
  }
  {
    Accepted c{"no_samples", {}, 0, {}};
    cases.push_back(c);
  }
  return cases;
}

TEST(WavReader, AcceptedFormats) {
  for (const Accepted& c : AcceptedCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WavFileBytes(c.spec);
    WriteSeed("wav", c.name, bytes);
    const Image image(bytes);
    WavReader reader;
    ASSERT_TRUE(reader.OpenMemory(image.Span())) << reader.Error();
    EXPECT_EQ(reader.Format().sampleRate, c.spec.rate);
    EXPECT_EQ(reader.Format().channels, c.spec.channels);
    EXPECT_EQ(reader.Format().bitsPerSample, c.spec.bits);
    EXPECT_EQ(reader.Format().frames, c.frames);
    EXPECT_EQ(ReadAll(reader, 2), c.samples);
    EXPECT_EQ(reader.FramesLeft(), 0u);
    std::vector<int16_t> more(8);
    EXPECT_EQ(reader.Read(more), 0u);
    EXPECT_TRUE(reader.Error().empty());
  }
}

struct Refused {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string error;
};

std::vector<Refused> RefusedCases() {
  const auto with = [](auto change) {
    WavSpec spec;
    spec.data = Pcm16Bytes(std::vector<int16_t>{1, 2, 3, 4});
    change(spec);
    return WavFileBytes(spec);
  };
  std::vector<uint8_t> notRiff = with([](WavSpec&) {});
  notRiff[0] = 'X';
  // A chunk whose size runs past the end of the file: the LIST body and its pad byte cut off.
  std::vector<uint8_t> chunkPastEnd = with([](WavSpec& s) { s.between = {{"LIST", Bytes({1})}}; s.withData = false; });
  chunkPastEnd.resize(chunkPastEnd.size() - 2);
  std::vector<uint8_t> shortFormat = with([](WavSpec&) {});
  shortFormat[16] = 14;  // the format chunk claims 14 bytes; its last two read as a chunk header
  return {
      {"empty", {}, "truncated: 0 bytes"},
      {"five_bytes", Bytes({'R', 'I', 'F', 'F', 0}), "truncated: 5 bytes"},
      {"not_riff", notRiff, "Not a WAV file"},
      {"float", with([](WavSpec& s) { s.formatTag = 3; s.bits = 16; }), "not PCM (format 0x0003)"},
      {"compressed", with([](WavSpec& s) { s.formatTag = 0x55; }), "not PCM (format 0x0055)"},
      {"extensible_float", with([](WavSpec& s) { s.extensible = true; s.formatTag = 3; }), "not PCM (extensible, subformat 0x0003)"},
      {"no_data", with([](WavSpec& s) { s.withData = false; s.after = {{"LIST", Bytes({1, 2})}}; }), "no data chunk"},
      {"no_format", with([](WavSpec& s) { s.withFormat = false; s.withData = false; }), "no format chunk"},
      {"data_first", with([](WavSpec& s) { s.withFormat = false; s.after = {}; }), "data chunk comes before its format chunk"},
      {"three_channels", with([](WavSpec& s) { s.channels = 3; }), "3 channels; at most 2"},
      {"no_channels", with([](WavSpec& s) { s.channels = 0; s.blockAlign = 0; }), "no channels"},
      {"rate_zero", with([](WavSpec& s) { s.rate = 0; }), "sample rate is 0"},
      {"bits24", with([](WavSpec& s) { s.bits = 24; }), "24-bit samples"},
      {"block_align", with([](WavSpec& s) { s.blockAlign = 4; }), "block alignment is 4 bytes; its format needs 2"},
      {"data_past_end", with([](WavSpec& s) { s.dataSizeField = 1000; }), "data chunk holds 1000 bytes, the file only 8"},
      {"chunk_past_end", chunkPastEnd, "its 'LIST' chunk runs past the end"},
      {"format_too_short", shortFormat, "format chunk is too short (14 bytes)"},
  };
}

TEST(WavReader, RefusedFilesSayWhy) {
  for (const Refused& c : RefusedCases()) {
    SCOPED_TRACE(c.name);
    WriteSeed("wav", c.name, c.bytes);
    const Image image(c.bytes);
    WavReader reader;
    EXPECT_FALSE(reader.OpenMemory(image.Span()));
    EXPECT_NE(reader.Error().find(c.error), std::string::npos) << reader.Error();
    std::vector<int16_t> none(8);
    EXPECT_EQ(reader.Read(none), 0u);
  }
}

// A file cut anywhere before the end of its samples is refused with a text, never read past.
TEST(WavReader, FilesCutAtEveryLength) {
  WavSpec spec;
  spec.channels = 2;
  spec.before = {{"JUNK", Bytes({1, 2, 3})}};
  spec.data = Pcm16Bytes(std::vector<int16_t>{1, 2, 3, 4, 5, 6});
  spec.after = {{"LIST", Bytes({1, 2, 3, 4})}};
  const std::vector<uint8_t> whole = WavFileBytes(spec);
  const size_t samplesEnd = whole.size() - 12;  // the LIST chunk after the data is not needed
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Image image(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    WavReader reader;
    if (cut < samplesEnd) {
      EXPECT_FALSE(reader.OpenMemory(image.Span()));
      EXPECT_FALSE(reader.Error().empty());
    } else {
      ASSERT_TRUE(reader.OpenMemory(image.Span())) << reader.Error();
      EXPECT_EQ(ReadAll(reader), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    }
  }
}

// Through the file layer: the same samples as from memory; a missing file; a file that shrinks
// after it was opened stops the reading with a text.
TEST(WavReader, ReadsFilesThroughTheFileLayer) {
  const ScratchDir scratch;
  std::vector<int16_t> samples(2 * 100000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37);
  ASSERT_TRUE(WriteWavFile("sound.wav", samples, 44100, 2));

  WavReader reader;
  ASSERT_TRUE(reader.Open("sound.wav")) << reader.Error();
  EXPECT_EQ(reader.Format().frames, 100000u);
  EXPECT_EQ(ReadAll(reader, 4096), samples);

  EXPECT_FALSE(reader.Open("missing.wav"));
  EXPECT_NE(reader.Error().find("missing.wav cannot be opened"), std::string::npos);

  ASSERT_TRUE(reader.Open("sound.wav"));
  std::vector<int16_t> start(1000);
  EXPECT_EQ(reader.Read(start), 500u);
  std::filesystem::resize_file("sound.wav", 200000);
  const std::vector<int16_t> rest = ReadAll(reader, 4096);
  EXPECT_LT(rest.size(), samples.size() - 1000);
  EXPECT_NE(reader.Error().find("truncated"), std::string::npos);
  EXPECT_EQ(reader.FramesLeft(), 0u);
}

}  // namespace
}  // namespace quor::test
