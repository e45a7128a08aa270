// File-name operations: extensions, full forms, drive, directory test and pieces of a path.
#include <cstring>
#include <string>

#include "file_system.h"
#include "full_path.h"
#include "jov_strings.h"
#include "path_separators.h"
#include "text_chars.h"

extern "C" {

// Scans backwards and returns a pointer to the last '.' of the last path element, or null when a
// ':' or directory separator comes first: "a.b.c" gives ".c", "dir.x/file" gives null.
char* HasExtension(const char* path) {
  if (!path) return nullptr;
  for (std::size_t i = std::strlen(path); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '.') return const_cast<char*>(path + i - 1);
    if (c == ':' || jov::util::IsDirSeparator(c)) return nullptr;
  }
  return nullptr;
}

void ExpandFileName(char* path) {
  if (!path) return;
  // When the full form cannot be made (too long, or the current directory unknown) the text is
  // left unchanged.
  if (const auto full = jov::util::FullPath(path)) jov::util::CopyBounded(path, *full);
}

char GetDrive(char* path) {
  if (!path) return '\0';
  ExpandFileName(path);
  // On POSIX the expanded form starts with '/', so that is what comes back there.
  return jov::util::ToUpperAscii(path[0]);
}

int IsDirectory(char* path, int stay) {
  if (!path) return 0;
  Trim(path);
  // The buffer is rewritten in full form before the test, even when it names no directory; a
  // nonzero `stay` also makes it the current directory and returns whether that worked.
  if (const auto full = jov::util::FullPath(path)) {
    jov::util::CopyBounded(path, jov::util::WithoutTrailingSeparator(*full));
  }
  const std::string name(path);
  if (!jov::util::CanEnterDirectory(name)) return 0;
  return stay ? jov::util::EnterDirectory(name) : 1;
}

void GetFilePieces(char* path, uint8_t keepDrive, uint8_t keepDirectory, uint8_t keepName,
                   uint8_t keepExtension) {
  if (!path) return;
  const char* first = path;
  while (jov::util::IsBlank(*first)) ++first;
  if (!*first) return;  // a blank path is left as it is
  Trim(path);
  std::string full = jov::util::FullPath(path).value_or(std::string(path));
  const std::string directory = jov::util::WithoutTrailingSeparator(full);
  // A directory is turned into its contents pattern and loses name and extension: "/tmp" with all
  // pieces kept becomes "/tmp/".
  if (jov::util::CanEnterDirectory(directory)) {
    full = directory;
    if (!jov::util::IsDirSeparator(full.back())) full += jov::util::kDirSeparator;
    full += "*.*";
    keepName = keepExtension = 0;
  }
  const jov::util::PathPieces pieces = jov::util::SplitPath(full);
  std::string result;
  if (keepDrive) result += pieces.drive;
  if (keepDirectory) result += pieces.directory;
  if (keepName) result += pieces.name;
  if (keepExtension) result += pieces.extension;
  jov::util::CopyBounded(path, result);
}

}  // extern "C"
