// The operating system's files: the one narrow seam through which the buffered file layer
// opens, reads, writes, moves in, measures, flushes, dates, erases and renames files. Handles are
// plain numbers (all bits set: no file) so that each platform keeps its own kind behind them.
//
// Sharing. A file opened for reading (or for reading and writing) lets others read it too; a
// file created "not shared" admits nobody else while it is open; a file created "with read"
// lets others read it while it is written; a create never empties a file that someone else has
// open. On POSIX systems this is advisory, with flock() locks taken without waiting: an open
// takes a shared lock; a create takes an exclusive one before it empties the file and, when
// others may read, turns it into a shared one afterwards. An open or create that meets a
// conflicting lock fails; programs that take no locks are not held back. Two opens for reading
// and writing are not kept apart.
//
// Positions and sizes are 64-bit here; the file layer above decides what it accepts.
#ifndef JOV_OS_FILE_H
#define JOV_OS_FILE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t JovOsFile;
#define JOV_OS_NO_FILE ((JovOsFile)-1)

// An existing file (never a directory), for reading or for reading and writing, shared for
// reading, with the hint that it will be read sequentially. JOV_OS_NO_FILE on failure.
JovOsFile JovOsFileOpen(const char* name, int writable);
// Creates the file, or empties an existing one, for reading and writing; others may read it only
// when `othersMayRead` is set. JOV_OS_NO_FILE on failure.
JovOsFile JovOsFileCreate(const char* name, int othersMayRead);
void JovOsFileClose(JovOsFile file);

// Reads or writes at the file pointer and moves it by the bytes moved, which are returned:
// fewer than asked only at the end of the file (reading) or on a failure.
uint32_t JovOsFileRead(JovOsFile file, void* destination, uint32_t bytes);
uint32_t JovOsFileWrite(JovOsFile file, const void* source, uint32_t bytes);
// Sets the file pointer (it may lie beyond the end); true on success.
int JovOsFileSeek(JovOsFile file, uint64_t position);
// The file's size in bytes, or -1 when it cannot be told. The file pointer stays.
int64_t JovOsFileSize(JovOsFile file);
// Hands everything written to the disk itself; true on success.
int JovOsFileFlush(JovOsFile file);

// Times count 100-nanosecond units since the start of 1601 (UTC).
// The last-write time, or 0 when it cannot be told.
uint64_t JovOsFileGetWriteTime(JovOsFile file);
// Sets the last-write and last-access times (and the creation time where the system keeps one
// that can be set; POSIX systems do not); true on success.
int JovOsFileSetTimes(JovOsFile file, uint64_t time);

// True when something (a file, a folder...) goes by that name.
int JovOsFileExists(const char* name);
// 0 erased, 1 no such file, 2 any other failure.
int JovOsFileErase(const char* name);
// Gives the existing file the new name, which must not name a file yet (an existing one is not
// replaced). Both names lie on one volume. 0 done, 1 the existing file does not exist, 2 any
// other failure.
int JovOsFileRename(const char* newName, const char* existingName);
// The same, except that a file under the new name is replaced in one step: whatever happens, a
// file of that name is either the old one or the new one. Same results.
int JovOsFileReplace(const char* newName, const char* existingName);

#ifdef __cplusplus
}
#endif

#endif
