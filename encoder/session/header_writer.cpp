/*
 * Writes the header and tables at the session's start and rewrites them at checkpoints. Both paths
 * use WriteTables, so the tables land in the same bytes each time.
 */
#include "header_writer.h"

#include "session.h"

namespace quor::make {
namespace {

void WriteTables(Session& s) {
  for (uint32_t t = 0; t < s.trackCount; ++t) JovFilePut32(s.file, s.tracks[t].largestPacket);
  for (uint32_t t = 0; t < s.trackCount; ++t) JovFilePut32(s.file, s.tracks[t].rateWord);
  for (uint32_t t = 0; t < s.trackCount; ++t) JovFilePut32(s.file, s.tracks[t].id);
  // The index holds totalFrames + 1 words of 4 bytes each.
  JovFilePutNB(s.file, s.frameIndex, (s.totalFrames + 1) * 4);
}

}  // namespace

void WriteHeader(Session& s) {
  JovFilePutNB(s.file, "QORi", 4);
  // These three words are zero until PatchHeader fills them in.
  JovFilePut32(s.file, 0);  // file size - 8
  JovFilePut32(s.file, 0);  // frames written
  JovFilePut32(s.file, 0);  // largest frame
  JovFilePut32(s.file, s.totalFrames);
  JovFilePut32(s.file, s.width);
  JovFilePut32(s.file, s.height);
  JovFilePut32(s.file, s.rate.numerator);
  JovFilePut32(s.file, s.rate.denominator);
  // The display mode goes in the top four bits; the mask keeps only two bits of the video flags.
  JovFilePut32(s.file, (s.displayMode << 28) | (s.videoFlags & 0x120000u));
  JovFilePut32(s.file, s.trackCount);
  WriteTables(s);
}

void PatchHeader(Session& s) {
  const uint32_t end = JovFileGetPos(s.file);
  const uint32_t size = JovFileSize(s.file);
  // Offset 4 is just past the 4-byte "QORi" tag.
  JovFileSetPos(s.file, 4);
  JovFilePut32(s.file, size - 8);
  JovFilePut32(s.file, s.framesWritten);
  JovFilePut32(s.file, s.window.largestFrame);
  // The tables start at 44, after the tag and ten words.
  JovFileSetPos(s.file, 44);
  WriteTables(s);
  // Restores the position so frames keep being appended at the end.
  JovFileSetPos(s.file, end);
}

}  // namespace quor::make
