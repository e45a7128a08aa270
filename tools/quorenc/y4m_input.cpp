// A YUV4MPEG2 stream as quorenc's input: 420jpeg planes go to the encoder as they are, other
// layouts after their chroma is resampled to 4:2:0.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame_input.h"
#include "quormake_planes.h"
#include "y4m.h"

namespace {

using FilePointer = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Copies `in` to the end into an unnamed file in $TMPDIR (else /tmp), positioned at its start.
FilePointer Spool(std::FILE* in, std::string& error) {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/quorenc-XXXXXX";
  // mkstemp fills in the XXXXXX and creates the file exclusively.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    // The folder is shown as the name up to its last slash.
    error = "cannot make a temporary file in " + name.substr(0, name.rfind('/')) + ": " + std::strerror(errno);
    return {nullptr, std::fclose};
  }
  ::unlink(name.c_str());
  FilePointer spool(::fdopen(fd, "w+b"), std::fclose);
  if (!spool) {
    ::close(fd);
    error = std::string("cannot use a temporary file: ") + std::strerror(errno);
    return spool;
  }
  std::vector<char> buffer(1 << 20);
  // Reads 1 MiB at a time. A short read means end of file or an error, and ferror tells them apart
  // after the loop.
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n && std::fwrite(buffer.data(), 1, n, spool.get()) != n) {
      error = std::string("cannot hold standard input in a temporary file: ") + std::strerror(errno);
      return {nullptr, std::fclose};
    }
    if (n < buffer.size()) break;
  }
  if (std::ferror(in)) {
    error = "standard input cannot be read";
    return {nullptr, std::fclose};
  }
  // Flushing and rewinding let the reader see the whole stream from its first byte.
  if (std::fflush(spool.get()) != 0 || std::fseek(spool.get(), 0, SEEK_SET) != 0) {
    error = std::string("cannot hold standard input in a temporary file: ") + std::strerror(errno);
    return {nullptr, std::fclose};
  }
  return spool;
}

class Y4mInput final : public FrameInput {
 public:
  // Members are built in declaration order: file_, then source_, then reader_. Each one takes the
  // one before it, so that order must be kept.
  explicit Y4mInput(FilePointer file) : file_(std::move(file)), source_(file_.get()), reader_(source_) {}

  bool Open(std::optional<uint32_t> mostFrames) {
    // The frame count has to be known before encoding, and counting it needs a seekable source.
    if (!source_.Seekable())
      return Fail("the stream must be counted before it is encoded, which a pipe named here does not allow; "
                  "give it on standard input as '-'");
    if (!reader_.ReadHeader()) return Fail(reader_.Error());
    const std::optional<uint32_t> count = reader_.CountFrames();
    if (!count) return Fail(reader_.Error());
    if (*count == 0) return Fail("the stream has no frames");
    const quor::y4m::StreamInfo& info = reader_.Info();
    width_ = info.width;
    height_ = info.height;
    rateNumerator_ = info.rateNumerator;
    rateDenominator_ = info.rateDenominator;
    mono_ = info.layout == quor::y4m::Layout::kMono;
    // A --frames limit only lowers the count: a 300-frame stream with a limit of 100 gives 100.
    frames_ = mostFrames ? std::min(*count, *mostFrames) : *count;
    return true;
  }

  Result Put(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes, bool key) override {
    // A failed read with no error text is the end of the stream; with error text it is a failure.
    if (!reader_.ReadFrame(frame_)) return reader_.Error().empty() ? Result::kEnded : Failed(reader_.Error());
    const quor::y4m::StreamInfo& info = reader_.Info();
    // Chroma planes are half the width, rounded up: 721 pixels wide gives 361.
    const uint32_t chromaWidth = (width_ + 1) / 2;
    QuorMakePlanes planes{};
    planes.luma = frame_.data();
    planes.lumaStride = int32_t(width_);
    if (info.layout == quor::y4m::Layout::k420Jpeg) {
      // The stream's Cb plane is the encoder's blue-difference plane, its Cr plane the red one.
      const std::vector<quor::y4m::PlaneSize> sizes = quor::y4m::FramePlanes(info);
      // A 420jpeg frame holds its planes back to back, Y then Cb then Cr, so each chroma pointer
      // is the previous plane's start plus that plane's bytes.
      planes.blue = frame_.data() + sizes[0].Bytes();
      planes.red = planes.blue + sizes[1].Bytes();
    } else {
      // Other layouts are resampled into cb_ and cr_, which are reused from frame to frame.
      quor::y4m::ChromaTo420(info, frame_, cb_, cr_);
      planes.blue = cb_.data();
      planes.red = cr_.data();
    }
    planes.redStride = planes.blueStride = int32_t(chromaWidth);
    QuorMakePutPlanes(session, targetBytes, maximumBytes, key ? 1 : 0, &planes);
    return Result::kPut;
  }

 private:
  FilePointer file_;
  quor::y4m::FileSource source_;
  quor::y4m::Reader reader_;
  std::vector<uint8_t> frame_, cb_, cr_;
};

}  // namespace

std::unique_ptr<FrameInput> OpenY4m(const std::string& path, std::optional<uint32_t> mostFrames, std::string& error) {
  FilePointer file(nullptr, std::fclose);
  if (path == "-") {
    // Standard input redirected from a file is read in place; a pipe is held in a temporary file.
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    // The descriptor is duplicated, so closing the FILE closes only the copy and leaves standard
    // input open.
    if (at >= 0) file = FilePointer(::fdopen(::dup(STDIN_FILENO), "rb"), std::fclose);
    else file = Spool(stdin, error);
    if (!file) {
      // Spool fills in error itself; an empty error means dup or fdopen failed, and errno gives
      // the reason.
      if (error.empty()) error = std::string("standard input cannot be read: ") + std::strerror(errno);
      return nullptr;
    }
  } else {
    file = FilePointer(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
      error = std::strerror(errno);
      return nullptr;
    }
  }
  auto input = std::make_unique<Y4mInput>(std::move(file));
  if (!input->Open(mostFrames)) {
    error = input->Error();
    return nullptr;
  }
  return input;
}
