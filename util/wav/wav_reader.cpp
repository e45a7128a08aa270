// The WAV header walk (RIFF header, chunks up to the data chunk) and the sample reading.
#include "jov_wav.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace jov::wav {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kPlainFormatBytes = 16;
constexpr uint32_t kExtensibleFormatBytes = 40;
// The PCM subformat GUID after its leading format code 0x0001 (00000001-0000-0010-8000-00AA00389B71).
constexpr std::array<uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr int32_t kFileBuffer = 64 * 1024;

// Bytes are assembled little-endian whatever the host's byte order.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (static_cast<uint32_t>(Le16(p + 2)) << 16); }

std::string ChunkName(const uint8_t* id) {
  std::string name;
  // Bytes outside printable ASCII show as '?', keeping error texts printable.
  for (int i = 0; i < 4; ++i) name += (id[i] >= 0x20 && id[i] < 0x7F) ? static_cast<char>(id[i]) : '?';
  return name;
}

std::string Text(const char* pattern, uint32_t a, uint32_t b = 0) {
  char text[160];
  // Texts longer than the buffer are cut; patterns with one %u ignore `b`.
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

WavReader::~WavReader() { Close(); }

// error_ is kept, so Error() still tells why after the reader is closed.
void WavReader::Close() {
  if (file_) JovFileClose(file_);
  file_ = nullptr;
  memory_ = {};
  size_ = position_ = 0;
  format_ = {};
  frameBytes_ = framesLeft_ = 0;
}

bool WavReader::Fail(std::string text) {
  error_ = std::move(text);
  return false;
}

bool WavReader::Open(const char* path) {
  Close();
  error_.clear();
  file_ = path ? JovFileOpen(kFileBuffer, path, JOV_FILE_READ) : nullptr;
  if (!file_) return Fail(std::string("The WAV file ") + (path ? path : "(no name)") + " cannot be opened.");
  size_ = JovFileSize(file_);
  // A refused file leaves the reader closed, with Format() zeroed and Read() giving 0, while
  // Error() keeps the reason.
  if (ReadHeader()) return true;
  const std::string why = error_;
  Close();
  error_ = why;
  return false;
}

bool WavReader::OpenMemory(std::span<const uint8_t> bytes) {
  Close();
  error_.clear();
  memory_ = bytes;
  // Bytes beyond UINT32_MAX are never read.
  size_ = static_cast<uint32_t>(std::min<size_t>(bytes.size(), UINT32_MAX));
  if (ReadHeader()) return true;
  const std::string why = error_;
  Close();
  error_ = why;
  return false;
}

uint32_t WavReader::ReadBytes(uint8_t* destination, uint32_t bytes) {
  // Clamping to the bytes left keeps every read inside the file or image, whatever size was asked.
  bytes = std::min(bytes, size_ - position_);
  uint32_t got = bytes;
  if (file_) {
    // ReadHeader moves position_ over skipped chunks without reading, so the file is sought to it
    // first.
    if (JovFileGetPos(file_) != position_) JovFileSetPos(file_, position_);
    got = JovFileGet(file_, destination, bytes);
  } else {
    std::memcpy(destination, memory_.data() + position_, bytes);
  }
  // A file read may return fewer bytes than asked; position_ advances only by what came.
  position_ += got;
  return got;
}

bool WavReader::ReadHeader() {
  uint8_t riff[12];
  if (size_ < sizeof riff) return Fail(Text("The WAV file is truncated: %u bytes, too short for a RIFF header.", size_));
  ReadBytes(riff, sizeof riff);
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail("Not a WAV file: it does not start with RIFF....WAVE.");
  // The RIFF size is often wrong in files that were written as streams; the chunks are walked
  // within the real size of the file instead.
  bool haveFormat = false;
  // Walks chunk headers while at least 8 bytes remain; fewer ends the walk.
  while (size_ - position_ >= 8) {
    uint8_t header[8];
    ReadBytes(header, sizeof header);
    const uint32_t chunkBytes = Le32(header + 4);
    // room is measured after the chunk header, so a chunk size is compared with the bytes that can
    // actually hold it.
    const uint32_t room = size_ - position_;
    if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) return Fail("The WAV file's data chunk comes before its format chunk.");
      if (chunkBytes > room)
        return Fail(Text("The WAV file is truncated: its data chunk holds %u bytes, the file only %u after it.", chunkBytes, room));
      // A partial last frame is dropped: 10 data bytes of 16-bit stereo (4 bytes a frame) are 2
      // frames; frameBytes_ is nonzero here because the format chunk came first, and the samples
      // are read from here on, as position_ stands just after the data chunk header.
      format_.frames = chunkBytes / frameBytes_;
      framesLeft_ = format_.frames;
      return true;
    }
    if (chunkBytes > room)
      return Fail("The WAV file is truncated: its '" + ChunkName(header) + "' chunk runs past the end.");
    const uint32_t chunkEnd = position_ + chunkBytes;
    // Only the first format chunk is used; a later one is skipped like any other chunk.
    if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
      uint8_t fmt[kExtensibleFormatBytes] = {};
      if (chunkBytes < kPlainFormatBytes) return Fail(Text("The WAV file's format chunk is too short (%u bytes).", chunkBytes));
      // The buffer is zeroed and at most 40 bytes are read; a plain chunk fills only the first 16.
      ReadBytes(fmt, std::min(chunkBytes, kExtensibleFormatBytes));
      uint16_t tag = Le16(fmt);
      if (tag == kFormatExtensible) {
        // The extension size at offset 16 must be at least 22 for the subformat at offset 24 and
        // its GUID tail at 26 to 39 to be present.
        if (chunkBytes < kExtensibleFormatBytes || Le16(fmt + 16) < 22)
          return Fail(Text("The WAV file's extensible format chunk is too short (%u bytes).", chunkBytes));
        const uint16_t subformat = Le16(fmt + 24);
        if (std::memcmp(fmt + 26, kPcmGuidTail.data(), kPcmGuidTail.size()) != 0 || subformat != kFormatPcm)
          return Fail(Text("The WAV file's sound is not PCM (extensible, subformat 0x%04X); only PCM is read.", subformat));
        tag = kFormatPcm;
      }
      if (tag != kFormatPcm) return Fail(Text("The WAV file's sound is not PCM (format 0x%04X); only PCM is read.", tag));
      format_.channels = Le16(fmt + 2);
      format_.sampleRate = Le32(fmt + 4);
      format_.bitsPerSample = Le16(fmt + 14);
      const uint32_t blockAlign = Le16(fmt + 12);
      if (format_.channels == 0) return Fail("The WAV file declares no channels.");
      if (format_.channels > 2) return Fail(Text("The WAV file has %u channels; at most 2 are read.", format_.channels));
      if (format_.sampleRate == 0) return Fail("The WAV file's sample rate is 0.");
      if (format_.bitsPerSample != 8 && format_.bitsPerSample != 16)
        return Fail(Text("The WAV file has %u-bit samples; only 8- and 16-bit samples are read.", format_.bitsPerSample));
      // Stereo 16-bit gives 4 bytes, mono 8-bit gives 1; the declared block alignment must match
      // this.
      frameBytes_ = format_.channels * format_.bitsPerSample / 8;
      if (blockAlign != frameBytes_)
        return Fail(Text("The WAV file's block alignment is %u bytes; its format needs %u.", blockAlign, frameBytes_));
      haveFormat = true;
    }
    // Chunks are padded to an even size; the pad byte of the last chunk may be missing.
    position_ = chunkEnd + std::min<uint32_t>(chunkBytes & 1, size_ - chunkEnd);
  }
  return Fail(haveFormat ? "The WAV file has no data chunk." : "The WAV file has no format chunk.");
}

uint32_t WavReader::Read(std::span<int16_t> out) {
  if (frameBytes_ == 0) return 0;
  const uint32_t channels = format_.channels;
  // Samples that would not make a whole frame (an odd count for stereo) are left untouched.
  uint32_t wanted = static_cast<uint32_t>(std::min<size_t>(out.size() / channels, framesLeft_));
  uint32_t done = 0;
  uint8_t bytes[4096];
  while (wanted > 0) {
    // At most 4096 bytes a pass: 1024 frames for 16-bit stereo.
    const uint32_t frames = std::min<uint32_t>(wanted, sizeof bytes / frameBytes_);
    const uint32_t got = ReadBytes(bytes, frames * frameBytes_) / frameBytes_;
    int16_t* samples = out.data() + static_cast<size_t>(done) * channels;
    const uint32_t count = got * channels;
    if (format_.bitsPerSample == 16) {
      for (uint32_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(Le16(bytes + 2 * i));
    } else {
      // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0, 255 gives 32512.
      for (uint32_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
    }
    done += got;
    wanted -= got;
    framesLeft_ -= got;
    // Fewer whole frames than asked means the file ended early; the reader then reports no frames
    // left.
    if (got < frames) {
      error_ = "The WAV file is truncated: it ended while its samples were read.";
      framesLeft_ = 0;
      break;
    }
  }
  return done;
}

}  // namespace jov::wav
