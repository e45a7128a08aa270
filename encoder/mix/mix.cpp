// QuorMix: a movie copied with a new set of audio tracks. Every input track is copied, replaced
// by newly coded sound or dropped, and tracks may be added; every frame's video is copied byte
// for byte. The output is written under its name followed by ".tmp" and renamed over it at the
// end, so the input (which may carry the output's name) is untouched until then.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio_packets.h"
#include "container.h"
#include "frame_budget.h"
#include "jov_file.h"
#include "jov_os_file.h"
#include "quor_bytes.h"
#include "quormake.h"
#include "replace_file.h"
#include "workers_count.h"

namespace quor::make {
namespace {

constexpr int32_t kFileBuffer = 0x40000;
// Run refuses an output name unless it, ".tmp" and the terminator fit in this many bytes.
constexpr size_t kNameSize = 256;

const char* const kCantOpen = "Couldn't open input Quor file.";
const char* const kNotQuor = "Input file isn't a Quor file.";
const char* const kCantCreate =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n"
    "  1) mixing to a read-only drive (like a CD-ROM),\n"
    "  2) mixing to a drive that is full (out of disk space), or\n"
    "  3) mixing multiple files to the same Quor output filename.";
const char* const kCutShort = "Damaged Quor file: the file ends before its last frame does.";
const char* const kDamagedFrame = "Damaged Quor file: a frame's audio runs past the frame.";
const char* const kWriteFailed = "Couldn't write the temporary file.";
const char* const kOutOfMemory = "Out of memory!";

// What becomes of a track: kCopied keeps the input's packets and table words, kEncoded codes new
// sound through a description's audioProc, and kDropped leaves nothing in the output.
enum class Slot { kCopied, kEncoded, kDropped };

// Input tracks take the first slots, in input order; added tracks follow and are always kEncoded.
// The output's tables list the slots in this order, skipping dropped ones.
struct TrackSlot {
  Slot kind = Slot::kCopied;
  uint32_t largestPacket = 0, format = 0, id = 0;  // the input's words, for a copied slot
  TrackState state;                                 // an encoded slot's
};

class Mixer {
 public:
  Mixer(QuorMakeStatusProc status) : status_(status) {}
  // Releases whatever an early return from Run leaves behind; on its normal path Run closes and
  // nulls both files itself.
  ~Mixer() {
    for (TrackSlot& slot : slots_)
      if (slot.kind == Slot::kEncoded) ReleaseTrack(slot.state);
    if (input_) JovFileClose(input_);
    if (output_) JovFileClose(output_);
  }

  uint32_t Run(const char* inputName, const char* outputName, uint32_t offset, FrameRate rateOverride,
               int32_t delay, std::span<QuorMakeTrack> descriptions);

 private:
  void Tell(const char* text) {
    if (status_) status_(QUOR_MAKE_MESSAGE, Progress(), text);
  }
  // QuorMix hands its status and audio procs this QuorMixProgress through the session pointer
  // type.
  QuorMakeSession* Progress() { return reinterpret_cast<QuorMakeSession*>(&progress_); }
  bool ReadInput(uint32_t offset);
  bool DecideSlots(std::span<QuorMakeTrack> descriptions, int32_t delay);
  bool CopyFrame(uint32_t i, bool& cancelled);
  void WriteHeaderAndTables(uint32_t size);

  QuorMakeStatusProc status_;
  QuorMixProgress progress_{};
  JovFile* input_ = nullptr;
  JovFile* output_ = nullptr;
  Header header_;
  // The input's four signature bytes, written back unchanged so the output keeps the input's
  // letter.
  char magic_[4] = {};
  // Start of the movie in the input file; the index offsets are relative to it.
  uint32_t offset_ = 0;
  FrameRate rate_;
  // tables_ holds the input's largest-packet, format and id tables, trackCount words each. index_
  // holds the frame offsets with their key-frame bits, indexFrameCount + 1 words. outputIndex_ is
  // the output's counterpart.
  std::vector<uint32_t> tables_, index_, outputIndex_;
  std::vector<TrackSlot> slots_;
  uint32_t outputTracks_ = 0;
  // frame_ holds one input frame and is sized to the largest frame CheckIndex reports; packets_
  // gathers the output frame's audio before its video is written.
  std::vector<uint8_t> frame_, packets_;
  uint32_t largestFrame_ = 0;
};

bool Mixer::ReadInput(uint32_t offset) {
  offset_ = offset;
  uint8_t bytes[kHeaderSize];
  JovFileSetPos(input_, offset);
  const uint32_t got = JovFileGetNB(input_, bytes, kHeaderSize);
  // Four bytes are enough to recognise "QOR" followed by a letter from f to i; a short read or any
  // other signature is reported as not a Quor file.
  if (got < 4 || std::memcmp(bytes, "QOR", 3) != 0 || bytes[3] < 'f' || bytes[3] > 'i') {
    Tell(kNotQuor);
    return false;
  }
  std::memcpy(magic_, bytes, 4);
  // The input is checked as the decoder checks a movie it opens: nothing in it is trusted.
  const uint64_t size = JovFileSize(input_);
  // Bytes from the movie's start to the end of the file, 0 when the offset lies past the end; the
  // checks measure against this, not the file size.
  const uint64_t available = size > offset ? size - offset : 0;
  const char* damage = ParseHeader({bytes, got}, header_);
  if (!damage) damage = CheckLayout(header_, available);
  if (damage) {
    Tell(damage);
    return false;
  }
  tables_.resize(3 * size_t(header_.trackCount));
  index_.resize(size_t(header_.indexFrameCount) + 1);
  JovFileSetPos(input_, offset + kHeaderSize);
  JovFileGetNB(input_, tables_.data(), uint32_t(tables_.size() * 4));
  JovFileGetNB(input_, index_.data(), uint32_t(index_.size() * 4));
  for (uint32_t& w : tables_) w = LoadLe32(reinterpret_cast<const uint8_t*>(&w));
  for (uint32_t& w : index_) w = LoadLe32(reinterpret_cast<const uint8_t*>(&w));
  uint32_t largest = 0;
  if (const char* e = CheckIndex(header_, index_, available, largest)) {
    Tell(e);
    return false;
  }
  // Every frame is copied: the file must hold them all.
  if (PacketOffset(index_[header_.frameCount]) > available) {
    Tell(kCutShort);
    return false;
  }
  frame_.resize(largest);
  return true;
}

// outputTracks_ starts at inputs plus descriptions. Replacing a track takes 1 off, and so does a
// description with no audioProc that matches nothing; dropping a track takes 2 off. Example: 2
// inputs, with descriptions replacing the first, dropping the second and adding one with an
// audioProc: 5 - 1 - 2 = 2.
bool Mixer::DecideSlots(std::span<QuorMakeTrack> descriptions, int32_t delay) {
  const uint32_t inputTracks = header_.trackCount;
  outputTracks_ = inputTracks + uint32_t(descriptions.size());
  // The slot is kEncoded before either check, so the destructor calls ReleaseTrack on it whichever
  // check fails.
  auto encode = [&](TrackSlot& slot, const QuorMakeTrack& d) {
    slot.kind = Slot::kEncoded;
    if (d.rate > 0xFFFF) {
      Tell("An audio track's sample rate must be 1 to 65535 Hz.");
      return false;
    }
    if (!SetUpTrack(slot.state, d, header_.frameCount, rate_)) {
      Tell(kOutOfMemory);
      return false;
    }
    slot.state.silenceBytes = SilenceLead(slot.state, delay, rate_);
    return true;
  };
  slots_.resize(inputTracks);
  for (uint32_t t = 0; t < inputTracks; ++t) {
    TrackSlot& slot = slots_[t];
    slot.largestPacket = tables_[t];
    slot.format = tables_[inputTracks + t];
    slot.id = tables_[2 * inputTracks + t];
    // Only a description with a nonzero rate matches, and a matched one gets rate 0, so each
    // description is used at most once.
    auto d = std::find_if(descriptions.begin(), descriptions.end(),
                          [&](const QuorMakeTrack& x) { return x.rate != 0 && x.id == slot.id; });
    if (d == descriptions.end()) continue;
    if (d->audioProc) {
      if (!encode(slot, *d)) return false;
      outputTracks_ -= 1;
    } else {
      slot.kind = Slot::kDropped;
      outputTracks_ -= 2;
    }
    d->rate = 0;
  }
  for (QuorMakeTrack& d : descriptions) {
    if (d.rate == 0) continue;
    if (d.audioProc) {
      slots_.emplace_back();
      if (!encode(slots_.back(), d)) return false;
    } else {
      outputTracks_ -= 1;
    }
    d.rate = 0;
  }
  return true;
}

bool Mixer::CopyFrame(uint32_t i, bool& cancelled) {
  const uint32_t at = PacketOffset(index_[i]), size = PacketOffset(index_[i + 1]) - at;
  const uint32_t position = JovFileGetPos(output_);
  // The output offset keeps the input entry's key-frame bit, so key frames stay where they were.
  outputIndex_[i] = position | (index_[i] & kKeyFrameBit);
  progress_.frame = i;
  progress_.outputBytes = position;
  // A stop request still lets this frame finish; Run's loop ends after it and the temporary file
  // is erased.
  if (status_ && status_(QUOR_MAKE_PROGRESS, Progress(), "") != 0) cancelled = true;
  JovFileSetPos(input_, offset_ + at);
  if (JovFileGetNB(input_, frame_.data(), size) != size) {
    Tell(kCutShort);
    return false;
  }
  packets_.clear();
  // Each track's packet is a 4-byte little-endian length and that many bytes, in track order; what
  // follows the last packet is the video.
  size_t pos = 0;
  for (uint32_t t = 0; t < header_.trackCount; ++t) {
    // These two checks keep pos + 4 + length within the frame, so a damaged length never reads
    // past its end.
    if (size - pos < 4) {
      Tell(kDamagedFrame);
      return false;
    }
    const uint32_t length = LoadLe32(&frame_[pos]);
    if (length > size - pos - 4) {
      Tell(kDamagedFrame);
      return false;
    }
    TrackSlot& slot = slots_[t];
    if (slot.kind == Slot::kCopied) packets_.insert(packets_.end(), &frame_[pos], &frame_[pos] + 4 + length);
    if (slot.kind == Slot::kEncoded) AppendAudioPacket(slot.state, Progress(), i, rate_, packets_);
    pos += 4 + size_t(length);
  }
  for (size_t t = header_.trackCount; t < slots_.size(); ++t)
    AppendAudioPacket(slots_[t].state, Progress(), i, rate_, packets_);
  JovFilePutNB(output_, packets_.data(), uint32_t(packets_.size()));
  JovFilePutNB(output_, frame_.data() + pos, uint32_t(size - pos));
  const uint32_t end = JovFileGetPos(output_);
  outputIndex_[i + 1] = end | (index_[i + 1] & kKeyFrameBit);
  // The output frame size can differ from the input's once audio is replaced, added or dropped.
  largestFrame_ = std::max(largestFrame_, end - position);
  return !output_->writeError;
}

// Writes over the zeros Run reserved at offset 0. First comes the header, with new file size,
// largest frame, frame rate and track count. Then come the three track tables in slot order
// without dropped slots, then outputIndex_. Example: a 10000-byte file gets 9992 in its second
// word.
void Mixer::WriteHeaderAndTables(uint32_t size) {
  JovFileSetPos(output_, 0);
  JovFilePutNB(output_, magic_, 4);
  JovFilePut32(output_, size - 8);
  JovFilePut32(output_, header_.frameCount);
  JovFilePut32(output_, largestFrame_);
  JovFilePut32(output_, header_.indexFrameCount);
  JovFilePut32(output_, header_.width);
  JovFilePut32(output_, header_.height);
  JovFilePut32(output_, rate_.numerator);
  JovFilePut32(output_, rate_.denominator);
  JovFilePut32(output_, header_.videoFlags);
  JovFilePut32(output_, outputTracks_);
  auto kept = [](const TrackSlot& s) { return s.kind != Slot::kDropped; };
  for (const TrackSlot& s : slots_)
    if (kept(s)) JovFilePut32(output_, s.kind == Slot::kEncoded ? s.state.largestPacket : s.largestPacket);
  for (const TrackSlot& s : slots_)
    if (kept(s)) JovFilePut32(output_, s.kind == Slot::kEncoded ? s.state.rateWord : s.format);
  for (const TrackSlot& s : slots_)
    if (kept(s)) JovFilePut32(output_, s.kind == Slot::kEncoded ? s.state.id : s.id);
  for (uint32_t w : outputIndex_) JovFilePut32(output_, w);
}

uint32_t Mixer::Run(const char* inputName, const char* outputName, uint32_t offset, FrameRate rateOverride,
                    int32_t delay, std::span<QuorMakeTrack> descriptions) {
  if (!inputName || !outputName || std::strlen(outputName) + 5 > kNameSize) {
    Tell(kCantOpen);
    return 0;
  }
  input_ = JovFileOpen(kFileBuffer, inputName, JOV_FILE_READ);
  if (!input_) {
    Tell(kCantOpen);
    return 0;
  }
  if (!ReadInput(offset)) return 0;
  char temporary[kNameSize];
  std::snprintf(temporary, sizeof temporary, "%s.tmp", outputName);
  output_ = JovFileCreate(kFileBuffer, temporary);
  if (!output_) {
    Tell(kCantCreate);
    return 0;
  }
  rate_ = rateOverride.numerator && rateOverride.denominator
              ? rateOverride
              : FrameRate{header_.rateNumerator, header_.rateDenominator};
  progress_ = {0, 0, JovFileSize(input_), header_.width, header_.height, 0, header_.frameCount, rate_.numerator,
               rate_.denominator};
  // When this fails, ok stays false: nothing is written, no frame is copied and the temporary file
  // is erased.
  bool ok = DecideSlots(descriptions, delay);
  // An unfinished input's index entries past its frames point at the end of the output.
  outputIndex_.assign(index_.size(), 0);
  const uint32_t tracks = outputTracks_;
  // Example: 2 output tracks and 101 index entries put the first frame at kHeaderSize + 24 + 404.
  const uint32_t first = kHeaderSize + 12 * tracks + 4 * uint32_t(outputIndex_.size());
  std::vector<uint8_t> zeros(first, 0);
  // Zeros hold the place of the header, tables and index, which are written last once frame
  // offsets and sizes are known.
  if (ok) JovFilePutNB(output_, zeros.data(), first);
  bool cancelled = false;
  for (uint32_t i = 0; ok && i < header_.frameCount && !cancelled; ++i) ok = CopyFrame(i, cancelled);
  if (ok && !cancelled) {
    const uint32_t end = JovFileGetPos(output_);
    for (uint32_t i = header_.frameCount + 1; i < outputIndex_.size(); ++i) outputIndex_[i] = end;
    const uint32_t size = JovFileSize(output_);
    WriteHeaderAndTables(size);
    JovFileFlush(output_, 1);
    if (output_->writeError) {
      Tell(kWriteFailed);
      ok = false;
    }
  }
  JovFileClose(input_);
  input_ = nullptr;
  const uint32_t size = JovFileSize(output_);
  JovFileClose(output_);
  output_ = nullptr;
  if (!ok || cancelled) {
    JovFileErase(temporary);
    return 0;
  }
  // Only now is the output name replaced, so an input carrying the same name stays readable
  // throughout the mix.
  PutInPlace(outputName, temporary, status_, Progress());
  return size;
}

}  // namespace
}  // namespace quor::make

extern "C" uint32_t QUOR_CALL QuorMix(const char* input, const char* output, uint32_t inputOffset,
                                      uint32_t rateNumerator, uint32_t rateDenominator, int32_t audioDelay,
                                      uint32_t descriptionCount, QuorMakeTrack* descriptions,
                                      QuorMakeStatusProc status) {
  if (descriptionCount == 0 || !descriptions) return 0;
  quor::make::WorkerCount();
  quor::make::Mixer mixer(status);
  return mixer.Run(input, output, inputOffset, {rateNumerator, rateDenominator}, audioDelay,
                   {descriptions, descriptionCount});
}
