/*
 * Builds WAV file images byte by byte, little-endian throughout. Put writes an integer's low bytes
 * first. PutChunk frames a body with its four-character id and size field, and pads odd bodies to
 * even length. WavFileBytes lays out the RIFF header and the spec's chunks before, between and
 * after, with the format and data chunks in their places, then patches the RIFF size once
 * everything is appended. Pcm16Bytes and WriteWavFile build a plain 16-bit PCM file on top of
 * these.
 */
#include "wav_bytes.h"

#include "movie_writer.h"

namespace quor::test {
namespace {

// Writes the low `bytes` bytes of value, least significant first: 0x0102 with 2 bytes appends 02
// then 01.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& body,
              std::optional<uint32_t> sizeField = std::nullopt) {
  // id must hold at least four characters; exactly four are copied.
  out.insert(out.end(), id.begin(), id.begin() + 4);
  // The size field is the body's length unless a value is given, so tests can write a size that
  // disagrees with the body.
  Put(out, sizeField.value_or(static_cast<uint32_t>(body.size())), 4);
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte follows the body but is not counted in the size field: a 5-byte body writes size
  // 5 and takes 6 bytes.
  if (body.size() % 2 == 1) out.push_back(0);
}

}  // namespace

std::vector<uint8_t> WavFileBytes(const WavSpec& spec) {
  // The RIFF size is left zero here and filled in at the end, because it depends on every chunk
  // appended after it.
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const WavChunk& c : spec.before) PutChunk(out, c.id, c.body);
  if (spec.withFormat) {
    std::vector<uint8_t> fmt;
    // Derived alignment is bytes per sample frame: 2 channels of 16 bits give 4.
    const uint32_t blockAlign = spec.blockAlign.value_or(static_cast<uint16_t>(spec.channels * spec.bits / 8));
    Put(fmt, spec.extensible ? 0xFFFE : spec.formatTag, 2);
    Put(fmt, spec.channels, 2);
    Put(fmt, spec.rate, 4);
    // Bytes per second is rate times block alignment: 8000 Hz mono 16-bit gives 16000.
    Put(fmt, spec.rate * blockAlign, 4);
    Put(fmt, blockAlign, 2);
    Put(fmt, spec.bits, 2);
    if (spec.extensible) {
      Put(fmt, 22, 2);                          // extension size
      Put(fmt, spec.bits, 2);                   // valid bits
      Put(fmt, spec.channels == 2 ? 3 : 4, 4);  // speaker mask
      Put(fmt, spec.formatTag, 2);              // the subformat GUID
      for (const uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) fmt.push_back(b);
    }
    PutChunk(out, "fmt ", fmt);
  }
  for (const WavChunk& c : spec.between) PutChunk(out, c.id, c.body);
  if (spec.withData) PutChunk(out, "data", spec.data, spec.dataSizeField);
  for (const WavChunk& c : spec.after) PutChunk(out, c.id, c.body);
  // The RIFF size counts everything after its own field, 'WAVE' included: the total less the
  // 'RIFF' id and the field, 8 bytes.
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

std::vector<uint8_t> Pcm16Bytes(std::span<const int16_t> samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  // The cast keeps the two's-complement bits, so -1 writes FF FF.
  for (const int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  return out;
}

// Relies on WavSpec's defaults for a 16-bit, format-tag-1 file with derived alignment; channels is
// narrowed to 16 bits.
bool WriteWavFile(const std::string& path, std::span<const int16_t> samples, uint32_t rate, uint32_t channels) {
  WavSpec spec;
  spec.rate = rate;
  spec.channels = static_cast<uint16_t>(channels);
  spec.data = Pcm16Bytes(samples);
  return WriteFile(path, WavFileBytes(spec));
}

}  // namespace quor::test
