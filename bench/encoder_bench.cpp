// The encoder on a realistic clip: a camera pan with a slow zoom over a photograph (Garden.jpg of
// Debian's mate-backgrounds package), 640 x 480, 120 frames at 25 frames/s, made by the
// benchmark itself. Measured in one run:
//   - our encoding through the library as quorenc does it (4:2:0 planes, a key frame every 10
//     seconds, a window of 8), at 1500 kbit/s with 1 and 2 threads, and at 500 and 3000 kbit/s
//     with 2 threads, with the bitrate made and the PSNR (luma, and Y, Cb and Cr together)
//     against the clip;
//   - our decoding of the 1500 kbit/s movie (QuorOpen, QuorDecodeFrame over every frame);
//   - libtheora's and libvpx's encoders (VP8, good quality, one pass, target bitrate) and
//     decoders on a YUV4MPEG2 file of the clip, run as separate processes at the same bitrates,
//     with the PSNR of what their own decoders make of their output.
// Times are per encoding or decoding of the whole clip, as multiples of our one-thread encoding
// of it at 1500 kbit/s; counters hold the absolute figures, and a closing table sets them beside
// the aims at 1500 kbit/s. Parts whose photograph or programs are missing are skipped with a note.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quor.h"
#include "quor_photo_pan.h"
#include "quormake.h"
#include "quormake_planes.h"
#include "ratio_reporter.h"
#include "y4m.h"

// Declared here because POSIX does not require any header to declare it; it is handed to
// posix_spawn so that each child program gets this process's environment, PATH included.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The clip lasts kFrames / kRate = 120 / 25 = 4.8 seconds. That figure turns file sizes into
// bitrates and gives the 10 * kRate = 250 frame key interval, which is longer than the clip.
constexpr uint32_t kWidth = 640, kHeight = 480, kFrames = 120, kRate = 25;
// If this file cannot be loaded, Clip records an error and every benchmark skips itself with it.
constexpr const char* kPhoto = "/usr/share/backgrounds/mate/nature/Garden.jpg";

// ---------------------------------------------------------------------------------------------
// The clip, made once: its pictures in memory and as a YUV4MPEG2 file in a scratch folder.

class Clip {
 public:
  // This function-local static is built on the first call. The benchmarks make that call before
  // their timing loops, so making the clip is never timed. The clip, with its scratch folder,
  // lives until the program exits.
  static const Clip& Get() {
    static const Clip clip;
    return clip;
  }
  // An empty string means the frames and clip.y4m are both ready. Every benchmark checks it before
  // using Path or Frames.
  const std::string& Error() const { return error_; }
  const std::vector<quor::art::Yuv420Picture>& Frames() const { return frames_; }
  // If folder_ is empty, as after a failed construction, this returns just the bare name. That is
  // why callers check Error first.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  // Each failure sets error_ and returns at once, keeping whatever was built so far. The frames
  // are rendered before the scratch folder is made, so a missing photograph leaves no folder
  // behind.
  Clip() {
    std::string error;
    std::optional<quor::art::RgbPicture> photo = quor::art::LoadJpeg(kPhoto, &error);
    if (!photo) {
      error_ = error + " (Debian package mate-backgrounds): the clip cannot be made";
      return;
    }
    // One RGB buffer of 640 * 480 * 3 = 921600 bytes is reused for every frame. Each frame is
    // converted into frames_[f] straight after it is rendered.
    const quor::art::PhotoPan pan(std::move(*photo), kWidth, kHeight, kFrames);
    std::vector<uint8_t> rgb(size_t{kWidth} * kHeight * 3);
    frames_.resize(kFrames);
    for (uint32_t f = 0; f < kFrames; ++f) {
      pan.Render(f, rgb);
      quor::art::RgbToYuv420(rgb, kWidth, kHeight, frames_[f]);
    }
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is unset or empty falls back to /tmp. mkdtemp replaces the trailing XXXXXX in
    // place, which is why it gets the string's writable data().
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/encoder-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      error_ = "no scratch folder in " + pattern;
      return;
    }
    // folder_ is set only once mkdtemp has succeeded, so the destructor removes only a folder this
    // code made.
    folder_ = pattern;
    std::FILE* out = std::fopen(Path("clip.y4m").c_str(), "wb");
    // The 420jpeg layout written here is the same one CompareStream demands of the other decoders'
    // output.
    const std::string header = quor::y4m::HeaderLine({kWidth, kHeight, kRate, 1, quor::y4m::Layout::k420Jpeg});
    // written goes false on the first failed write, and from then on the && skips every later
    // fwrite. A null out never reaches fwrite.
    bool written = out && std::fwrite(header.data(), 1, header.size(), out) == header.size();
    // For each frame, "FRAME\n" is written only in front of the Y plane, followed by Y, Cb and Cr
    // in that order. The test plane != &p.y lets Cb and Cr pass with no marker.
    for (const auto& p : frames_)
      for (const std::vector<uint8_t>* plane : {&p.y, &p.cb, &p.cr})
        written = written && (plane != &p.y || std::fwrite("FRAME\n", 1, 6, out) == 6) &&
                  std::fwrite(plane->data(), 1, plane->size(), out) == plane->size();
    // Thanks to the short-circuit, fclose runs only on an opened file. A failed open, a failed
    // write and a failed close all give the same error.
    if (!out || std::fclose(out) != 0 || !written) error_ = "the clip could not be written to " + Path("clip.y4m");
  }
  // Runs at program exit. The error_code overload of remove_all cannot throw there.
  ~Clip() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  std::vector<quor::art::Yuv420Picture> frames_;
  fs::path folder_;
  std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Quality: the squared errors of decoded pictures against the clip's.

class Quality {
 public:
  // The clip's planes are tightly packed and read at y * w + x, while decoded planes are read
  // through their strides. planes[0..2] must be Y, Cb, Cr, in the same order as sources.
  void Add(const quor::art::Yuv420Picture& source, const uint8_t* const planes[3], const uint32_t strides[3]) {
    const std::vector<uint8_t>* sources[3] = {&source.y, &source.cb, &source.cr};
    for (int p = 0; p < 3; ++p) {
      // For the clip, luma is 640 x 480 and each chroma plane is 320 x 240.
      const uint32_t w = p ? source.ChromaWidth() : source.width, h = p ? source.ChromaHeight() : source.height;
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          const double d = double((*sources[p])[size_t{y} * w + x]) - planes[p][size_t{y} * strides[p] + x];
          error_[p] += d * d;
          samples_[p] += 1;
        }
    }
    // The frame count doubles as the index of the next clip frame that CompareStream compares
    // against.
    ++frames_;
  }
  uint32_t Frames() const { return frames_; }
  // Squared errors are summed over all frames before conversion, so this is one PSNR of the whole
  // clip, not a mean of per-frame PSNRs.
  double LumaDb() const { return Db(error_[0], samples_[0]); }
  // All three planes are pooled. Per frame, luma has 307200 samples and each chroma plane 76800,
  // so luma carries 2/3 of the weight.
  double OverallDb() const {
    return Db(error_[0] + error_[1] + error_[2], samples_[0] + samples_[1] + samples_[2]);
  }

 private:
  // Computes 10 log10(255² · samples / error), which is PSNR from the mean squared error. A mean
  // squared error of 6.5025 gives 10 log10(10000) = 40 dB. Zero error is capped at 99 dB rather
  // than infinity.
  static double Db(double error, double samples) {
    return error == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * samples / error);
  }
  double error_[3] = {}, samples_[3] = {};
  uint32_t frames_ = 0;
};

// A decoded YUV4MPEG2 file (4:2:0, the clip's size) against the clip.
std::optional<Quality> CompareStream(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + " cannot be read";
    return std::nullopt;
  }
  quor::y4m::FileSource source(file);
  quor::y4m::Reader reader(source);
  Quality quality;
  std::vector<uint8_t> frame;
  // The header is checked first: it must parse and must match the clip's width, height and 4:2:0
  // layout. Any failure leaves error set, so the frame loop never runs.
  if (!reader.ReadHeader()) error = path + ": " + reader.Error();
  else if (reader.Info().width != kWidth || reader.Info().height != kHeight || reader.Info().layout != quor::y4m::Layout::k420Jpeg)
    error = path + ": not a 4:2:0 stream of the clip's size";
  // The loop stops on an error, once kFrames frames are compared (any extra frames are left
  // unread), or when the reader has no more frames.
  while (error.empty() && quality.Frames() < kFrames && reader.ReadFrame(frame)) {
    // This expects a tightly packed 4:2:0 frame: Y at offset 0, Cb at 640 * 480 = 307200 and Cr at
    // 307200 * 5 / 4 = 384000.
    const uint8_t* planes[3] = {frame.data(), frame.data() + kWidth * kHeight, frame.data() + kWidth * kHeight * 5 / 4};
    const uint32_t strides[3] = {kWidth, kWidth / 2, kWidth / 2};
    quality.Add(Clip::Get().Frames()[quality.Frames()], planes, strides);
  }
  std::fclose(file);
  // A stream that ends early is a failure, so a short decode can never report a PSNR over only
  // part of the clip.
  if (error.empty() && quality.Frames() != kFrames)
    error = path + ": " + std::to_string(quality.Frames()) + " frames decoded, not " + std::to_string(kFrames);
  if (!error.empty()) return std::nullopt;
  return quality;
}

// ---------------------------------------------------------------------------------------------
// The figures of the closing table.

struct Figures {
  // A zero means the figure was never measured. PrintTable shows a zero decodeFps as "-".
  double encodeFps = 0, encodeCpuFps = 0, decodeFps = 0, kilobits = 0, lumaDb = 0, overallDb = 0;
};
// One map is shared by every benchmark. It is filled during the run and read by PrintTable only
// after all benchmarks are done.
std::map<std::string, Figures>& Table() {
  static std::map<std::string, Figures> table;
  return table;
}
// Keys sort by coder, then by bitrate.
std::string Key(const std::string& coder, int64_t kilobits) {
  // The bitrate is zero-padded to five digits so the map's string order follows the numbers:
  // "/00500" < "/01500" < "/03000". Unpadded, "1500" < "3000" < "500".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(kilobits));
  return coder + "/" + digits;
}

// Uses the whole file's size, container included: bytes * 8 bits / 4.8 s / 1000. For example,
// 900000 bytes gives 7200000 / 4.8 / 1000 = 1500 kbit/s. A missing file gives 0.
double MadeKilobits(const std::string& path) {
  std::error_code ec;
  const auto bytes = fs::file_size(path, ec);
  return ec ? 0 : double(bytes) * 8 * kRate / kFrames / 1000;
}

// The figures measured from the decoded movie are stored in the closing table's row and also shown
// as the benchmark's counters.
void SetQualityCounters(benchmark::State& state, const Quality& q, double kilobits, Figures& figures) {
  figures.kilobits = kilobits;
  figures.lumaDb = q.LumaDb();
  figures.overallDb = q.OverallDb();
  state.counters["kbit/s"] = kilobits;
  state.counters["PSNR_Y"] = figures.lumaDb;
  state.counters["PSNR_YCbCr"] = figures.overallDb;
}

// Frames per second of wall time, and per second of processor time (every thread of the
// encoder), which a busy machine disturbs less.
void SetEncodeCounters(benchmark::State& state, double seconds, double cpu, Figures& figures) {
  // Every iteration encodes all kFrames frames, so frames/s = 120 * iterations / total wall
  // seconds.
  figures.encodeFps = kFrames * double(state.iterations()) / seconds;
  // A CPU time of zero leaves the rate at 0 instead of dividing by zero.
  figures.encodeCpuFps = cpu > 0 ? kFrames * double(state.iterations()) / cpu : 0;
  state.counters["frames/s"] = figures.encodeFps;
  state.counters["frames/cpu_s"] = figures.encodeCpuFps;
}

// Process CPU seconds (every thread, and finished children).
double CpuSeconds(int who) {
  // RUSAGE_SELF covers every thread of this process. RUSAGE_CHILDREN covers only children that
  // have already been waited for.
  rusage usage{};
  ::getrusage(who, &usage);
  // User and system time are added together, each as whole seconds plus microseconds.
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---------------------------------------------------------------------------------------------
// Ours, through the library.

// Encodes the clip to `path` as quorenc does it; false when the movie could not be made.
bool EncodeOurs(const std::string& path, int64_t kilobits) {
  // The bytes per frame at the target bitrate: kilobits * 1000 / 8 bytes per second, divided by
  // kRate. At 1500 kbit/s that is 187500 / 25 = 7500 bytes.
  const auto target = uint32_t(kilobits * 125 / kRate);
  // The third argument after kFrames is 10 * kRate = 250 frames, longer than the 120-frame clip.
  QuorMakeSession* s = QuorMake(path.c_str(), int32_t(kWidth * 4), kWidth, kHeight, kFrames, 10 * kRate, 0, kRate, 1, 0,
                                nullptr, 8, nullptr);
  // A session that cannot be opened counts as a failed encoding.
  if (!s) return false;
  bool first = true;
  for (const auto& p : Clip::Get().Frames()) {
    // The library's planes come in the order Y, Cr, Cb, so Cr is passed before Cb. The strides are
    // 640 for luma and 320 for each chroma plane.
    QuorMakePlanes planes{p.y.data(), p.cr.data(), p.cb.data(), nullptr, int32_t(kWidth), int32_t(kWidth / 2),
                          int32_t(kWidth / 2), 0};
    // The flag that follows target * 8 is 1 only for the clip's first frame.
    QuorMakePutPlanes(s, target, target * 8, first ? 1 : 0, &planes);
    first = false;
  }
  // The error is read before QuorMakeClose; after that call the code never touches s again.
  const bool failed = s->error != 0;
  // Success needs both a nonzero return from QuorMakeClose and no error recorded during encoding.
  return QuorMakeClose(s, 0) != 0 && !failed;
}

// Decodes our movie; with `quality`, compares every frame with the clip.
bool DecodeOurs(const std::string& path, Quality* quality) {
  QuorChooseSoundTracks(0, nullptr);
  // The movie is opened with no read thread, so every frame is decoded on this thread inside the
  // timed loop.
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST);
  if (!movie) return false;
  // A movie with the wrong frame count is a failure without decoding anything, since the loop
  // never starts.
  bool whole = movie->frameCount == kFrames;
  for (uint32_t f = 0; whole && f < kFrames; ++f) {
    // A decode error or a stopped movie ends the loop. Frame f is always compared with clip frame
    // f.
    if (QuorDecodeFrame(movie) != 0 || movie->stopped) whole = false;
    if (whole && quality) {
      QuorPicture p{};
      QuorGetPicture(movie, &p);
      // The movie's plane 1 is Cr, plane 2 Cb.
      const uint8_t* planes[3] = {p.plane[0], p.plane[2], p.plane[1]};
      // The strides are swapped in step with the planes, so Quality receives Y, Cb, Cr.
      const uint32_t strides[3] = {p.stride[0], p.stride[2], p.stride[1]};
      quality->Add(Clip::Get().Frames()[f], planes, strides);
    }
    // The movie is stepped after every decoded frame, whether or not it is being compared.
    QuorStepFrame(movie);
  }
  // Closed on every path, including after a failed decode.
  QuorClose(movie);
  return whole;
}

// Named only by bitrate, so OurDecoding reads the file the latest encoding at that bitrate wrote.
// The one-thread and two-thread runs at 1500 both write the same file.
std::string OurMovie(int64_t kilobits) { return Clip::Get().Path("ours-" + std::to_string(kilobits) + ".qor"); }

// Only the encoding is timed. The decoding and comparison that give the PSNR happen after the
// loop.
void OurEncoding(benchmark::State& state) {
  // range(0) is the thread count and range(1) the bitrate, in the order given by Args in Register.
  const int64_t threads = state.range(0), kilobits = state.range(1);
  if (!Clip::Get().Error().empty()) return state.SkipWithError(Clip::Get().Error().c_str());
  // Set before the timed loop so that the encoder's setup is not part of the measured time.
  QuorMakeSetMaxCPUs(uint32_t(threads));
  const std::string path = OurMovie(kilobits);
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    // CPU time is this process's usage before and after the encoding. It counts every encoder
    // thread, and also any other thread this process has running.
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto began = std::chrono::steady_clock::now();
    if (!EncodeOurs(path, kilobits)) return state.SkipWithError("the encoder could not make the movie");
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Reported as the iteration's time because the benchmark is registered with UseManualTime.
    state.SetIterationTime(s);
    seconds += s;
    cpu += CpuSeconds(RUSAGE_SELF) - cpuBefore;
  }
  Quality quality;
  if (!DecodeOurs(path, &quality)) return state.SkipWithError("our decoder could not read the movie");
  // Keys look like "quor 1 thread/01500" or "quor 2 threads/00500".
  Figures& figures = Table()[Key("quor " + std::to_string(threads) + (threads == 1 ? " thread" : " threads"), kilobits)];
  SetEncodeCounters(state, seconds, cpu, figures);
  // The bitrate shown is the one the movie's file size gives, not the target.
  SetQualityCounters(state, quality, MadeKilobits(path), figures);
}

// Every iteration decodes the whole movie without comparison, so the time is decoding alone.
void OurDecoding(benchmark::State& state) {
  const int64_t kilobits = state.range(0);
  if (!Clip::Get().Error().empty()) return state.SkipWithError(Clip::Get().Error().c_str());
  const std::string path = OurMovie(kilobits);
  // When the movie is missing, for example because a filter kept the encodings from running, it is
  // encoded here first. That encoding is not timed.
  if (!fs::exists(path) && !EncodeOurs(path, kilobits)) return state.SkipWithError("the encoder could not make the movie");
  double seconds = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    if (!DecodeOurs(path, nullptr)) return state.SkipWithError("our decoder could not read the movie");
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.SetIterationTime(s);
    seconds += s;
  }
  // 120 frames per iteration, divided by the summed wall time.
  const double fps = kFrames * double(state.iterations()) / seconds;
  // The rate goes only into rows an encoding has already made, so decoding never creates a row
  // that holds nothing but a decode rate.
  for (const char* coder : {"quor 1 thread", "quor 2 threads"})
    if (Table().count(Key(coder, kilobits))) Table()[Key(coder, kilobits)].decodeFps = fps;
  state.counters["frames/s"] = fps;
}

// ---------------------------------------------------------------------------------------------
// The other formats' programs, as processes.

std::optional<std::string> FindProgram(const std::string& name) {
  // Searches the PATH folders in order and returns the first executable candidate. Without a PATH,
  // it uses /usr/bin:/bin.
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  // The <= lets the segment after the last colon be tried too. An empty segment gives "/" + name,
  // so "/a::/b" tries "/a/name", "/name" and "/b/name".
  for (size_t at = 0; at <= folders.size();) {
    // find returns npos after the last colon. Clamping to size() ends that segment at the end of
    // the string and moves at past size, which ends the loop.
    const size_t colon = std::min(folders.find(':', at), folders.size());
    const std::string candidate = folders.substr(at, colon - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return std::nullopt;
}

// Runs `arguments` with standard output to `output` (or /dev/null) and standard error to
// /dev/null; the wall seconds it took, or nothing when it could not run or failed.
std::optional<double> RunProgram(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // O_TRUNC means an output file left by an earlier run is overwritten, not appended to.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // posix_spawn takes non-const char pointers. The strings stay in arguments until the call has
  // returned.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The clock starts before the spawn, so the time includes starting the process.
  const auto began = std::chrono::steady_clock::now();
  // posix_spawn does not search PATH, so argv[0] must be a full path. FindProgram supplies one.
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The file actions are freed whether or not the spawn succeeded.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  // Retries waitpid when a signal interrupts it, so the child is always reaped and the end time
  // comes after it exits.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // A non-zero exit status, or death by a signal, counts as a failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return seconds;
}

// One of the other formats: how its programs encode the clip and decode a file to a stream.
struct OtherCoder {
  // Identifies the coder in table keys, notes and the closing table.
  const char* name;
  // Named in the note shown when a program is missing.
  const char* package;
  // The encoder's program name, searched for on PATH and also used in the encoded file's name.
  const char* encoder;
  const char* decoder;
  // Extension of the encoded file.
  const char* extension;
  std::vector<std::string> (*encode)(const std::string& program, const std::string& in, const std::string& out,
                                     int64_t kilobits);
  // Decodes `in` into a YUV4MPEG2 stream at `out` (a file or /dev/null).
  std::vector<std::string> (*decode)(const std::string& program, const std::string& in, const std::string& out);
  // When true, the decoder's argv does not include out, and RunProgram points standard output at
  // out instead.
  bool decodesToStandardOutput;
};

// The Theora decoder gets only the input, and its stream goes to standard output. That is why
// decodesToStandardOutput is true.
const OtherCoder kTheora{
    "libtheora", "libtheora-bin", "theora_encoder_example", "theora_dump_video", "ogv",
    [](const std::string& program, const std::string& in, const std::string& out, int64_t kilobits) {
      return std::vector<std::string>{program, "-V", std::to_string(kilobits), "-o", out, in};
    },
    [](const std::string& program, const std::string& in, const std::string&) {
      return std::vector<std::string>{program, in};
    },
    true};

// vpxdec writes the stream to the file named after -o, so its standard output goes to /dev/null.
const OtherCoder kVp8{
    "libvpx VP8", "vpx-tools", "vpxenc", "vpxdec", "ivf",
    [](const std::string& program, const std::string& in, const std::string& out, int64_t kilobits) {
      return std::vector<std::string>{program,        "--codec=vp8", "--good", "--passes=1", "--end-usage=vbr",
                                      "--target-bitrate=" + std::to_string(kilobits), "--ivf",   "--quiet",
                                      "-o",           out,           in};
    },
    [](const std::string& program, const std::string& in, const std::string& out) {
      return std::vector<std::string>{program, "-o", out, in};
    },
    false};

// One encoded file per program and bitrate, e.g. "vpxenc-1500.ivf" in the scratch folder.
// OtherDecoding reuses it.
std::string OtherFile(const OtherCoder& coder, int64_t kilobits) {
  return Clip::Get().Path(std::string(coder.encoder) + "-" + std::to_string(kilobits) + "." + coder.extension);
}

// The programs of `coder`, or a note on the state when one is missing.
std::optional<std::pair<std::string, std::string>> Programs(benchmark::State& state, const OtherCoder& coder) {
  if (!Clip::Get().Error().empty()) {
    state.SkipWithError(Clip::Get().Error().c_str());
    return std::nullopt;
  }
  const auto encoder = FindProgram(coder.encoder), decoder = FindProgram(coder.decoder);
  if (!encoder || !decoder) {
    // The note names whichever program is missing. When both are missing, it names the encoder.
    const std::string note = std::string(encoder ? coder.decoder : coder.encoder) + " not found (Debian package " +
                             coder.package + "): " + coder.name + " is left out";
    state.SkipWithError(note.c_str());
    return std::nullopt;
  }
  return std::pair{*encoder, *decoder};
}

std::optional<double> DecodeOther(const OtherCoder& coder, const std::string& program, const std::string& in,
                                  const std::string& out) {
  const auto arguments = coder.decode(program, in, out);
  return coder.decodesToStandardOutput ? RunProgram(arguments, out) : RunProgram(arguments);
}

// coder arrives as the extra argument given to RegisterBenchmark.
void OtherEncoding(benchmark::State& state, const OtherCoder* coder) {
  const int64_t kilobits = state.range(0);
  const auto programs = Programs(state, *coder);
  if (!programs) return;
  const std::string file = OtherFile(*coder, kilobits), clip = Clip::Get().Path("clip.y4m");
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    // RunProgram waits for the child before returning, so the change in RUSAGE_CHILDREN is exactly
    // this encoder's CPU time.
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    const auto s = RunProgram(coder->encode(programs->first, clip, file, kilobits));
    if (!s) return state.SkipWithError((std::string(coder->encoder) + " failed").c_str());
    state.SetIterationTime(*s);
    seconds += *s;
    cpu += CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
  }
  // The decoded stream goes into the scratch folder only long enough to be compared, and is
  // removed afterwards whatever the outcome.
  const std::string decoded = Clip::Get().Path("decoded.y4m");
  std::string error;
  std::optional<Quality> quality;
  if (!DecodeOther(*coder, programs->second, file, decoded)) error = std::string(coder->decoder) + " failed";
  else quality = CompareStream(decoded, error);
  fs::remove(decoded);
  if (!quality) return state.SkipWithError(error.c_str());
  Figures& figures = Table()[Key(coder->name, kilobits)];
  SetEncodeCounters(state, seconds, cpu, figures);
  SetQualityCounters(state, *quality, MadeKilobits(file), figures);
}

// Decodes to /dev/null, so the timing excludes writing a real file. Three timed runs are made, as
// registered.
void OtherDecoding(benchmark::State& state, const OtherCoder* coder) {
  const int64_t kilobits = state.range(0);
  const auto programs = Programs(state, *coder);
  if (!programs) return;
  const std::string file = OtherFile(*coder, kilobits);
  // If no earlier encoding left the file, it is encoded here without timing.
  if (!fs::exists(file) && !RunProgram(coder->encode(programs->first, Clip::Get().Path("clip.y4m"), file, kilobits)))
    return state.SkipWithError((std::string(coder->encoder) + " failed").c_str());
  double seconds = 0;
  for (auto _ : state) {
    const auto s = DecodeOther(*coder, programs->second, file, "/dev/null");
    if (!s) return state.SkipWithError((std::string(coder->decoder) + " failed").c_str());
    state.SetIterationTime(*s);
    seconds += *s;
  }
  const double fps = kFrames * double(state.iterations()) / seconds;
  // Unlike OurDecoding, this creates the row if no encoding has made it.
  Table()[Key(coder->name, kilobits)].decodeFps = fps;
  state.counters["frames/s"] = fps;
}

// ---------------------------------------------------------------------------------------------

void Register() {
  // Each encoding runs once, since one pass over the clip is the measurement. Encodings are
  // registered before decodings so that, in a full run, the movies and table rows already exist
  // when decoding runs.
  benchmark::RegisterBenchmark("OurEncoding", OurEncoding)
      ->ArgNames({"threads", "kbps"})
      ->Args({1, 1500})
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("OurEncodingTwoThreads", OurEncoding)
      ->ArgNames({"threads", "kbps"})
      ->Args({2, 1500})
      ->Args({2, 500})
      ->Args({2, 3000})
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("OurDecoding", OurDecoding)
      ->ArgName("kbps")
      ->Arg(1500)
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  for (const OtherCoder* coder : {&kTheora, &kVp8}) {
    // The name comes from the pointer, giving TheoraEncoding, Vp8Decoding and the like.
    const std::string name = coder == &kTheora ? "Theora" : "Vp8";
    benchmark::RegisterBenchmark((name + "Encoding").c_str(), OtherEncoding, coder)
        ->ArgName("kbps")
        ->Arg(1500)
        ->Arg(500)
        ->Arg(3000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark((name + "Decoding").c_str(), OtherDecoding, coder)
        ->ArgName("kbps")
        ->Arg(1500)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  }
}

// The closing table: every coder's figures, then the aims at 1500 kbit/s.
void PrintTable() {
  // Nothing is printed when every benchmark was skipped or filtered out.
  if (Table().empty()) return;
  std::printf("\nThe pan over Garden.jpg, %u x %u, %u frames at %u frames/s:\n", kWidth, kHeight, kFrames, kRate);
  std::printf("  %-16s %6s %8s %8s %11s %10s %12s %10s\n", "", "kbit/s", "made", "PSNR Y", "PSNR YCbCr", "encode f/s",
              "f/CPU second", "decode f/s");
  // Rows come out in Key order: grouped by coder, then by rising bitrate.
  for (const auto& [key, f] : Table()) {
    const size_t slash = key.rfind('/');
    // stoi removes the key's zero padding, turning "01500" into "1500". A decode rate that was
    // never measured prints as "-".
    std::printf("  %-16s %6s %8.0f %8.2f %11.2f %10.1f %12.1f %10s\n", key.substr(0, slash).c_str(),
                std::to_string(std::stoi(key.substr(slash + 1))).c_str(), f.kilobits, f.lumaDb, f.overallDb, f.encodeFps,
                f.encodeCpuFps, f.decodeFps > 0 ? std::to_string(int(std::lround(f.decodeFps))).c_str() : "-");
  }
  // Looks up a coder's row at 1500 kbit/s; nullptr when that row was never made.
  const auto find = [](const std::string& coder) -> const Figures* {
    const auto it = Table().find(Key(coder, 1500));
    return it == Table().end() ? nullptr : &it->second;
  };
  const Figures *two = find("quor 2 threads"), *theora = find("libtheora"), *vp8 = find("libvpx VP8");
  std::printf("Aims at 1500 kbit/s:\n");
  // Each aim is printed only when all the rows it needs exist.
  if (two) std::printf("  encoding with 2 threads at 40 frames/s or more: %.1f frames/s (%s)\n", two->encodeFps,
                       two->encodeFps >= 40 ? "met" : "not met");
  if (two && theora)
    std::printf("  luma PSNR within 1.5 dB of libtheora's: %.2f dB against %.2f dB (%s)\n", two->lumaDb, theora->lumaDb,
                two->lumaDb >= theora->lumaDb - 1.5 ? "met" : "not met");
  // Compared only when both rows have a measured decode rate.
  for (const Figures* other : {theora, vp8})
    if (two && other && two->decodeFps > 0 && other->decodeFps > 0)
      std::printf("  decoding faster than %s: %.0f frames/s against %.0f (%s)\n", other == theora ? "libtheora's" : "libvpx's",
                  two->decodeFps, other->decodeFps, two->decodeFps > other->decodeFps ? "met" : "not met");
}

}  // namespace

// Registration has to come before the run, and the table is printed afterwards so that every
// benchmark's figures are in it. The run's status is still returned.
int main(int argc, char** argv) {
  Register();
  const int status =
      quor::bench::RunWithRatios(argc, argv, {"OurEncoding", "our one-thread encoding of the clip at 1500 kbit/s"});
  PrintTable();
  return status;
}
