// An output file (or standard output for "-") whose failures end the program with a message.
// A file is written under a temporary name beside its destination and renamed over it when
// finished, so that a failed or interrupted run never leaves a half-written file under the
// final name; Fail removes the temporary files of every unfinished output.
#pragma once

#include <cstdio>
#include <string>

[[noreturn]] void Fail(const std::string& text);

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, size_t size);
  // Rewrites bytes already written (files only).
  void WriteAt(long offset, const void* data, size_t size);
  // Flushes, closes and puts the file in place.
  void Finish();
  FILE* File() const { return file_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;  // empty for standard output and once finished
  FILE* file_ = nullptr;
};
