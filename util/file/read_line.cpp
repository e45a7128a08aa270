// Reading a line of text.
#include <span>

#include "file_state.h"
#include "file_transfer.h"

extern "C" char* QUOR_CALL JovFileGetLine(JovFile* file, char* text, uint32_t capacity) {
  if (!text || capacity == 0) return text;
  uint32_t stored = 0;
  if (jov::util::file::FileState* f = jov::util::file::OpenState(file); f && capacity >= 2) {
    jov::util::file::TurnToReading(*f);
    const uint64_t size = jov::util::file::MeasuredSize(*f);
    while (stored < capacity - 1 && jov::util::file::Position(*f) < size) {
      uint8_t byte = 0;
      // A file cut shorter since it was measured ends the line too.
      if (jov::util::file::ReadAcross(*f, std::span(&byte, 1)) == 0) break;
      text[stored++] = static_cast<char>(byte);
      if (byte == '\n') break;
    }
  }
  while (stored > 0 && (text[stored - 1] == '\n' || text[stored - 1] == '\r')) --stored;
  text[stored] = '\0';
  return text;
}
