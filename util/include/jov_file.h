// JovFile: a buffered file with bit access. One object reads and writes in turn (it changes
// direction by itself, keeping one position), through an optional memory buffer, with a cursor
// that may stand between bits. Bit fields are packed least significant bit first (the first
// bit written into a byte is its bit 0); 16- and 32-bit numbers are little-endian.
//
// Positions and sizes are 32-bit: a file is used up to 4 GiB - 1 bytes. Writes that would carry
// the position past that are cut short and set the write error; reads stop there; JovFileSize
// of a larger file reports 4 GiB - 1.
//
// Names are at most JOV_FILE_NAME_SIZE - 1 (127) bytes: open and create refuse longer ones.
//
// Memory: the object and its buffer come from jovmalloc and go back through jovfree, which this
// library does not define. Whatever links it provides them: the utility core (jovutilcore) or
// the encoder's own allocator with its memory hooks.
//
// A null or closed file answers 0 (JovFileAtEnd: true) to every operation and does nothing.
#ifndef JOV_FILE_H
#define JOV_FILE_H

#include <stdint.h>

#include "quor_export.h"

#define JOV_FILE_NAME_SIZE 128
#define JOV_FILE_READ 250        // JovFileOpen: reading only
#define JOV_FILE_READ_WRITE 251  // JovFileOpen: reading and writing

#ifdef __cplusplus
extern "C" {
#endif

// The fields callers may read; the rest of the state lies behind them and is private.
typedef struct JovFile {
  intptr_t handle;      // the system's handle; all bits set when there is no file
  uint32_t writeError;  // 1 once the system wrote fewer bytes than asked; never cleared
  char name[JOV_FILE_NAME_SIZE];  // as passed to open or create
} JovFile;

// ---- Opening and closing ----
// The buffer holds |bufferSize| bytes (0: unbuffered); it is allocated at first use and, when
// that fails, the file goes on unbuffered.
// An existing file, for reading (JOV_FILE_READ) or reading and writing (JOV_FILE_READ_WRITE),
// shared for reading, read sequentially. Starts reading at 0. Null on failure.
JovFile* QUOR_CALL JovFileOpen(int32_t bufferSize, const char* name, uint32_t mode);
// Creates or empties the file for reading and writing, not shared. Starts writing at 0.
JovFile* QUOR_CALL JovFileCreate(int32_t bufferSize, const char* name);
// As JovFileCreate; others may read the file while it is written.
JovFile* QUOR_CALL JovFileCreateWithRead(int32_t bufferSize, const char* name);
// Writing: pads a partial byte with zero bits and writes the buffer. Then closes and frees.
void QUOR_CALL JovFileClose(JovFile* file);
// The stored name (null when closed); also copied to `text` (JOV_FILE_NAME_SIZE bytes) if given.
const char* QUOR_CALL JovFileGetName(JovFile* file, char* text);

// ---- Position ----
// Bytes passed; a partly read or partly written byte does not count.
uint32_t QUOR_CALL JovFileGetPos(JovFile* file);
// Moves to a byte (the bit position becomes 0) and returns the previous position; a move to
// the current position changes nothing. Writing: a partial byte is padded and written first.
// Reading: a position inside the buffer's bytes costs no system call.
uint32_t QUOR_CALL JovFileSetPos(JovFile* file, uint32_t position);
// The larger of the size measured once and the position.
uint32_t QUOR_CALL JovFileSize(JovFile* file);
int QUOR_CALL JovFileAtEnd(JovFile* file);
// True only when reading and the byte at `position` is in the buffer.
int QUOR_CALL JovFileIsInBuffer(JovFile* file, uint32_t position);
// Bits of the current byte already read or written (0-7).
uint32_t QUOR_CALL JovFileBitPos(JovFile* file);

// ---- Reading (a writing file pads its partial byte, writes its buffer and turns to reading) ----
// Bytes delivered, fewer at the end of the file. GetNB ignores the bit position; Get and the
// numbers read across it. A number cut short by the end holds 0 in its missing bytes.
uint32_t QUOR_CALL JovFileGetNB(JovFile* file, void* destination, uint32_t bytes);
uint32_t QUOR_CALL JovFileGet(JovFile* file, void* destination, uint32_t bytes);
uint32_t QUOR_CALL JovFileGet8(JovFile* file);
uint32_t QUOR_CALL JovFileGet16(JovFile* file);
uint32_t QUOR_CALL JovFileGet32(JovFile* file);
// The next n bits (n taken as ((n - 1) mod 32) + 1; 0 reads nothing and gives 0), the first in
// bit 0. At the end of the file the bits that are there (the rest 0) and the cursor stays.
uint32_t QUOR_CALL JovFileGetBits(JovFile* file, uint32_t bits);
// One line, cut at capacity - 1 bytes or at the end of the file, without its line end
// (trailing CR and LF removed); always terminated when capacity is at least 1.
char* QUOR_CALL JovFileGetLine(JovFile* file, char* text, uint32_t capacity);

// ---- Writing (a reading file turns to writing at its position; a partly read byte is
// written anew) ----
// Bytes taken. PutNB ignores the bit position; Put and the numbers are shifted into the bits.
uint32_t QUOR_CALL JovFilePutNB(JovFile* file, const void* source, uint32_t bytes);
uint32_t QUOR_CALL JovFilePut(JovFile* file, const void* source, uint32_t bytes);
// Each returns its value.
uint32_t QUOR_CALL JovFilePut8(JovFile* file, uint32_t value);
uint32_t QUOR_CALL JovFilePut16(JovFile* file, uint32_t value);
uint32_t QUOR_CALL JovFilePut32(JovFile* file, uint32_t value);
// The low n bits of the value (n as for JovFileGetBits; 0 writes nothing).
uint32_t QUOR_CALL JovFilePutBits(JovFile* file, uint32_t value, uint32_t bits);
// Writing: pads the partial byte with zero bits and writes it. Reading: skips the rest of the
// partly read byte.
void QUOR_CALL JovFileByteAlign(JovFile* file);
// Byte-aligns, then moves up to the next multiple of `alignment` (0 and 1: none), writing zero
// bytes where the file is shorter.
void QUOR_CALL JovFileAlign(JovFile* file, uint32_t alignment);
// Writing: pads a partial byte and writes the buffer; `hard` also flushes the system's caches.
void QUOR_CALL JovFileFlush(JovFile* file, int hard);

// ---- Times, names and whole files ----
// Times are the high 32 bits of 100-nanosecond units since 1601 (UTC).
uint32_t QUOR_CALL JovFileGetTime(JovFile* file);  // last write
// Flushes (not hard), then sets the last-write and last-access times (low 32 bits 0).
void QUOR_CALL JovFileSetTime(JovFile* file, uint32_t timeHigh);
// 0 erased, 1 no such file, 2 any other failure.
int QUOR_CALL JovFileErase(const char* name);
// Note the order: the new name first. It must not name a file yet. 0 done, 1 the existing file
// does not exist, 2 any other failure.
int QUOR_CALL JovFileRename(const char* newName, const char* existingName);
// Appends the text (no line end added), creating the file when there is none.
void QUOR_CALL LogString(const char* name, const char* text);
// The file's size, or 0 when it cannot be opened.
uint32_t QUOR_CALL jovfilesize(const char* name);

#ifdef __cplusplus
}
#endif

#endif
