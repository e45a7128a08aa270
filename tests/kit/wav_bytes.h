// WAV file images for the WAV reader's tests, its fuzz seeds and the benchmarks: the format
// chunk plain or extensible, any extra chunks around it (odd sizes padded), the data chunk with
// its size field free to lie.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quor::test {

struct WavChunk {
  std::string id;  // 4 characters
  std::vector<uint8_t> body;
};

struct WavSpec {
  uint16_t formatTag = 1;  // written as the subformat's code when extensible
  bool extensible = false;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  std::optional<uint16_t> blockAlign;  // channels x bits / 8 when not given
  bool withFormat = true, withData = true;
  std::vector<WavChunk> before, between, after;  // around the format chunk and after the data
  std::vector<uint8_t> data;
  std::optional<uint32_t> dataSizeField;  // the data chunk's size as written; data.size() if not given
};

std::vector<uint8_t> WavFileBytes(const WavSpec& spec);

// 16-bit little-endian samples.
std::vector<uint8_t> Pcm16Bytes(std::span<const int16_t> samples);

// A plain 16-bit PCM WAV file of the samples.
bool WriteWavFile(const std::string& path, std::span<const int16_t> samples, uint32_t rate, uint32_t channels);

}  // namespace quor::test
