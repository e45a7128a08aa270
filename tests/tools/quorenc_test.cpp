// quorenc on YUV4MPEG2 streams of several layouts (from files and pipes) and on PNG sequences,
// decoded by the library and compared with the pictures they were made from; the rate options;
// inputs it must refuse, leaving no movie and no temporary file behind; and quorpan's stream.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "clips.h"
#include "quor.h"
#include "quor_info.h"
#include "quor_photo_pan.h"
#include "seeds.h"
#include "tool_fixture.h"
#include "y4m.h"

namespace quor::test {
namespace {

namespace fs = std::filesystem;
using y4m::Layout;

// The clip in BT.601 limited range at full resolution.
struct FullPlanes {
  // Planes are kept as unrounded doubles at full size, so chroma reductions average the exact
  // values.
  uint32_t width = 0, height = 0;
  std::vector<std::array<std::vector<double>, 3>> frames;  // Y, Cb, Cr
};

// Pictures hold 4 bytes per pixel in B, G, R order, and the fourth byte is ignored. With these
// BT.601 limited-range coefficients, white (255, 255, 255) gives Y = 16 + 0.858823 * 255 = 235,
// and Cb and Cr of 128, since their coefficients sum to zero.
FullPlanes ToYCbCr(const Clip& clip) {
  FullPlanes out{clip.width, clip.height, {}};
  for (const auto& picture : clip.frames) {
    std::array<std::vector<double>, 3> planes;
    for (size_t i = 0; i < picture.size(); i += 4) {
      const double b = picture[i], g = picture[i + 1], r = picture[i + 2];
      planes[0].push_back(16 + 0.256788 * r + 0.504129 * g + 0.097906 * b);
      planes[1].push_back(128 - 0.148223 * r - 0.290993 * g + 0.439216 * b);
      planes[2].push_back(128 + 0.439216 * r - 0.367788 * g - 0.071427 * b);
    }
    out.frames.push_back(std::move(planes));
  }
  return out;
}

// A plane averaged over boxes of fx x fy samples (an odd last column or row stands alone).
std::vector<double> Reduce(const std::vector<double>& plane, uint32_t width, uint32_t height, uint32_t fx, uint32_t fy) {
  // Output sizes round up, and n counts only the samples that exist. For example, a width of 7
  // with fx = 2 gives 4 columns, the last averaging a single sample.
  const uint32_t w = (width + fx - 1) / fx, h = (height + fy - 1) / fy;
  std::vector<double> out(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      double sum = 0;
      int n = 0;
      for (uint32_t v = y * fy; v < std::min((y + 1) * fy, height); ++v)
        for (uint32_t u = x * fx; u < std::min((x + 1) * fx, width); ++u, ++n) sum += plane[size_t{v} * width + u];
      out[size_t{y} * w + x] = sum / n;
    }
  return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<double>& plane) {
  // Values are rounded, then clamped to 0..255 before the byte cast; for example, 235.4 becomes
  // 235 and -0.6 becomes 0.
  for (double v : plane) out.push_back(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
}

// The clip as a stream of `layout` at `rate`, frame headers plain.
std::vector<uint8_t> ClipStream(const FullPlanes& clip, Layout layout, const std::string& rate = "25:1") {
  // Header fields are W and H for size, F for the rate, Ip for progressive, A1:1 for pixel aspect,
  // and C for the layout. Each frame is then "FRAME\n", the full luma plane, then Cb and Cr
  // reduced for 4:2:0 or 4:2:2, full for 4:4:4, and absent for mono.
  const std::string header = "YUV4MPEG2 W" + std::to_string(clip.width) + " H" + std::to_string(clip.height) + " F" +
                             rate + " Ip A1:1 C" + y4m::LayoutName(layout) + "\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  for (const auto& planes : clip.frames) {
    out.insert(out.end(), {'F', 'R', 'A', 'M', 'E', '\n'});
    Append(out, planes[0]);
    for (int p = 1; p <= 2 && layout != Layout::kMono; ++p) {
      if (layout == Layout::k420Jpeg) Append(out, Reduce(planes[p], clip.width, clip.height, 2, 2));
      if (layout == Layout::k422) Append(out, Reduce(planes[p], clip.width, clip.height, 2, 1));
      if (layout == Layout::k444) Append(out, planes[p]);
    }
  }
  return out;
}

// PSNR of decoded planes against reference planes, over all frames.
class Psnr {
 public:
  // Squared errors are summed over width x height. Decoded rows are read through stride, so any
  // row padding is skipped.
  void Add(const std::vector<double>& reference, const uint8_t* decoded, uint32_t stride, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const double d = reference[size_t{y} * width + x] - decoded[size_t{y} * stride + x];
        sum_ += d * d;
        ++count_;
      }
  }
  // PSNR is 10 log10(255^2 / mean squared error); for example, an error of 6.5 gives about 40 dB.
  // A zero error returns 99 instead of dividing by zero.
  double Db() const { return sum_ == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * count_ / sum_); }

 private:
  double sum_ = 0;
  uint64_t count_ = 0;
};

struct Decoded {
  bool opened = false;
  std::string error;
  QuorMovieInfo info{};
  uint32_t videoFlags = 0;
  std::vector<bool> keys;
  std::array<Psnr, 3> psnr;  // Y, Cb, Cr against the reference
};

// Decodes `path`; `reference` (when given) is compared plane by plane, chroma as 4:2:0.
Decoded DecodeAndCompare(const std::string& path, const FullPlanes* reference) {
  Decoded out;
  QuorChooseSoundTracks(0, nullptr);
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST);
  if (!movie) {
    out.error = QuorErrorText();
    return out;
  }
  out.opened = true;
  out.videoFlags = movie->videoFlags;
  QuorGetMovieInfo(movie, &out.info);
  // Each frame's key flag comes from QuorGetFrameInfo (1-based) before decoding. The loop stops on
  // a decode error or once the movie is stopped, so keys can be shorter than frameCount.
  for (uint32_t f = 0; f < out.info.frameCount; ++f) {
    QuorFrameInfo frame{};
    QuorGetFrameInfo(movie, f + 1, &frame);
    out.keys.push_back(frame.key != 0);
    if (QuorDecodeFrame(movie) != 0 || movie->stopped) break;
    QuorPicture p{};
    QuorGetPicture(movie, &p);
    if (reference && f < reference->frames.size()) {
      const auto& planes = reference->frames[f];
      out.psnr[0].Add(planes[0], p.plane[0], p.stride[0], p.width, p.height);
      // Grayscale movies skip chroma. Reference chroma is reduced 2 x 2 to 4:2:0 size; index 3 - c
      // sends Cb (c = 1) to plane 2 and Cr (c = 2) to plane 1.
      if (!(movie->flags & QUOR_OPEN_GRAYSCALE))
        for (int c = 1; c <= 2; ++c)  // the movie's plane 1 is Cr, plane 2 Cb
          out.psnr[c].Add(Reduce(planes[c], reference->width, reference->height, 2, 2), p.plane[3 - c],
                          p.stride[3 - c], p.chromaWidth, p.chromaHeight);
    }
    QuorStepFrame(movie);
  }
  QuorClose(movie);
  return out;
}

void WritePng(const std::string& path, const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_BGRA;
  // A row stride of 0 lets libpng work out the stride from the width and the BGRA format.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bgra.data(), 0, nullptr)) << image.message;
}

class Quorenc : public ToolTest {};

// An 8-frame 96 x 64 clip at 30000:1001 is encoded in each layout, reading the stream from a file
// argument, from a pipe through "-", and from redirected input. Afterwards the directory must hold
// only err, in and out.qor, with no temporary file left.
TEST_F(Quorenc, StreamsOfEachLayoutDecodeToTheirPictures) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 96, 64, 8);
  const FullPlanes planes = ToYCbCr(clip);
  const struct {
    Layout layout;
    const char* command;  // "in" is the stream, "out.qor" the movie
  } cases[] = {
      {Layout::k420Jpeg, "%q in out.qor --bitrate 4000"},
      {Layout::k422, "cat in | %q - out.qor --bitrate 4000"},
      {Layout::k444, "%q - out.qor --bitrate 4000 < in"},
      {Layout::kMono, "%q in out.qor --bitrate 4000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(y4m::LayoutName(c.layout));
    const std::vector<uint8_t> stream = ClipStream(planes, c.layout, "30000:1001");
    WriteSeed("y4m", std::string("clip-") + y4m::LayoutName(c.layout), stream);
    Write("in", stream);
    ASSERT_EQ(Run(c.command), 0) << Errors();
    EXPECT_NE(Errors().find("out.qor: 8 frames"), std::string::npos) << Errors();
    const Decoded d = DecodeAndCompare(Path("out.qor"), &planes);
    ASSERT_TRUE(d.opened) << d.error;
    EXPECT_EQ(d.info.frameCount, 8u);
    EXPECT_EQ(d.info.codedWidth, 96u);
    EXPECT_EQ(d.info.rateNumerator, 30000u);
    EXPECT_EQ(d.info.rateDenominator, 1001u);
    // Luma must reach 36 dB; chroma, checked only for layouts with colour, 34 dB.
    EXPECT_GE(d.psnr[0].Db(), 36);
    if (c.layout == Layout::kMono) {
      EXPECT_TRUE(d.videoFlags & QUOR_VIDEO_GRAYSCALE);
    } else {
      EXPECT_FALSE(d.videoFlags & QUOR_VIDEO_GRAYSCALE);
      EXPECT_GE(d.psnr[1].Db(), 34) << "Cb";
      EXPECT_GE(d.psnr[2].Db(), 34) << "Cr";
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"err", "in", "out.qor"}));
  }
}

TEST_F(Quorenc, PngSequencesDecodeToTheirPictures) {
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 90, 60, 6);
  for (uint32_t f = 0; f < 6; ++f) {
    char name[32];
    // Names start at frame0001.png, and the %04d pattern below matches them.
    std::snprintf(name, sizeof name, "frame%04u.png", f + 1);
    WritePng(Path(name), clip.frames[f], 90, 60);
  }
  ASSERT_EQ(Run("%q frame%04d.png out.qor --rate 10 --bitrate 2000"), 0) << Errors();
  const FullPlanes planes = ToYCbCr(clip);
  const Decoded d = DecodeAndCompare(Path("out.qor"), &planes);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.info.frameCount, 6u);
  EXPECT_EQ(d.info.rateNumerator, 10u);
  EXPECT_EQ(d.info.rateDenominator, 1u);
  EXPECT_GE(d.psnr[0].Db(), 36);
  EXPECT_GE(d.psnr[1].Db(), 34);
  EXPECT_GE(d.psnr[2].Db(), 34);
}

TEST_F(Quorenc, OptionsReachTheMovie) {
  const FullPlanes planes = ToYCbCr(MakeClip(ClipKind::kPanAndZoom, 128, 96, 20));
  Write("in", ClipStream(planes, Layout::k420Jpeg));
  // --frames: at most that many; --gray, --mode and --keyint: the header and the key frames.
  ASSERT_EQ(Run("%q in out.qor --frames 7 --gray --mode 3 --keyint 3 --threads 1 --window 2 --quiet"), 0) << Errors();
  EXPECT_EQ(Errors(), "");
  Decoded d = DecodeAndCompare(Path("out.qor"), nullptr);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.info.frameCount, 7u);
  EXPECT_TRUE(d.videoFlags & QUOR_VIDEO_GRAYSCALE);
  EXPECT_EQ(d.videoFlags >> 28, 3u);
  // With --frames 7 taken from a 20-frame clip and --keyint 3, key frames fall on frames 0, 3 and
  // 6. The mode value sits in the top four bits of videoFlags.
  EXPECT_EQ(d.keys, (std::vector<bool>{true, false, false, true, false, false, true}));
  // --size: the whole movie near that size; by default a key frame every 10 seconds only.
  for (const uint32_t size : {20000u, 80000u}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(Run("%q in out.qor --size " + std::to_string(size)), 0) << Errors();
    const auto bytes = fs::file_size(dir_ / "out.qor");
    // The file must land between 85% and 110% of the asked size. The 20 frames at 25:1 last 0.8 s,
    // less than 10 s, so the default yields one key frame.
    EXPECT_GT(bytes, size * 0.85);
    EXPECT_LT(bytes, size * 1.1);
    d = DecodeAndCompare(Path("out.qor"), nullptr);
    EXPECT_EQ(std::count(d.keys.begin(), d.keys.end(), true), 1);
  }
}

// Frame headers with fields between plain first and last ones can make a stream's size suggest
// more frames than it holds: the movie keeps the frames there are.
TEST_F(Quorenc, AStreamShorterThanItsSizeSuggestsKeepsItsFrames) {
  const FullPlanes planes = ToYCbCr(MakeClip(ClipKind::kPanAndZoom, 16, 16, 3));
  std::vector<uint8_t> stream = ClipStream(planes, Layout::k420Jpeg);
  // A 16 x 16 4:2:0 frame is 256 + 2 * 64 = 384 plane bytes plus the 6-byte "FRAME\n", so this is
  // where the second of three frames starts. The replacement header is 396 bytes, 390 more than
  // the original, exactly one frame's worth. The size therefore suggests 4 frames while only 3
  // exist.
  const size_t second = stream.size() - 2 * (6 + 384);
  const std::string fields = "FRAME X" + std::string(384 + 4, 'x') + "\n";
  stream.erase(stream.begin() + long(second), stream.begin() + long(second) + 6);
  stream.insert(stream.begin() + long(second), fields.begin(), fields.end());
  Write("in", stream);
  ASSERT_EQ(Run("%q in out.qor"), 0) << Errors();
  EXPECT_NE(Errors().find("the stream ended after 3 of the 4 frames"), std::string::npos) << Errors();
  const Decoded d = DecodeAndCompare(Path("out.qor"), &planes);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.info.frameCount, 3u);
  EXPECT_GE(d.psnr[0].Db(), 30);
}

TEST_F(Quorenc, BadInputsLeaveNoMovieBehind) {
  const FullPlanes planes = ToYCbCr(MakeClip(ClipKind::kPanAndZoom, 32, 16, 6));
  const std::vector<uint8_t> good = ClipStream(planes, Layout::k420Jpeg);
  // Each frame is 6 + 768 = 774 bytes. Dropping half of that, 387 bytes, leaves the last frame 387
  // bytes; after its 6-byte header that is 381 of 768 plane bytes, which is the number in the
  // message.
  const size_t frameBytes = 6 + 32 * 16 * 3 / 2, headerBytes = good.size() - 6 * frameBytes;
  std::vector<uint8_t> cut(good.begin(), good.end() - frameBytes / 2);
  std::vector<uint8_t> badFrame = good;
  // Offset 4 in the fifth frame's header is the final letter of "FRAME", so the header no longer
  // matches.
  badFrame[headerBytes + 4 * frameBytes + 4] = 'X';  // frame 5's header, noticed while encoding
  // Each replacement changes the first occurrence only, which is in the stream header.
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string text(good.begin(), good.end());
    text.replace(text.find(from), from.size(), to);
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  const Clip clip = MakeClip(ClipKind::kFlat, 32, 16, 1);
  const struct {
    const char* name;
    std::function<void()> make;
    const char* input;
    const char* message;
  } cases[] = {
      {"truncated", [&] { Write("in.y4m", cut); }, "in.y4m", "in.y4m: frame 6 is cut short (381 of 768 bytes)"},
      {"layout", [&] { Write("in.y4m", replace("C420jpeg", "C420p12")); }, "in.y4m", "unsupported chroma layout"},
      {"no-rate", [&] { Write("in.y4m", replace(" F25:1", "")); }, "in.y4m", "no frame rate"},
      {"zero-rate", [&] { Write("in.y4m", replace("F25:1", "F0:1")); }, "in.y4m", "the frame rate 0:1 is zero"},
      {"bad-frame", [&] { Write("in.y4m", badFrame); }, "in.y4m",
       "in.y4m: frame 5 does not start with \"FRAME\"; out.qor was not written"},
      {"not-y4m", [&] { Write("in.y4m", {'R', 'I', 'F', 'F'}); }, "in.y4m", "not a YUV4MPEG2 stream"},
      {"missing", [] {}, "in.y4m", "in.y4m: No such file"},
      {"no-png", [] {}, "f%03d.png", "no PNG sequence there (neither f000.png nor f001.png exists)"},
      {"png-pattern", [] {}, "f%s.png", "one frame number"},
      {"bad-png",
       [&] {
         // A damaged f003.png (only the signature and two zero bytes) sits between valid pictures,
         // and its name must appear in the error.
         for (const char* name : {"f000.png", "f001.png", "f002.png"}) WritePng(Path(name), clip.frames[0], 32, 16);
         Write("f003.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
         WritePng(Path("f004.png"), clip.frames[0], 32, 16);
       },
       "f%03d.png", "f003.png: "},
      {"png-size",
       [&] {
         // The sequence starts at f001 because there is no f000. The second picture is 16 x 16,
         // not 32 x 16.
         WritePng(Path("f001.png"), clip.frames[0], 32, 16);
         WritePng(Path("f002.png"), MakeClip(ClipKind::kFlat, 16, 16, 1).frames[0], 16, 16);
       },
       "f%03d.png", "f002.png: the picture is 16 x 16, the first was 32 x 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory is emptied before each case so files from one case cannot affect the next.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    c.make();
    if (std::string(c.input) == "in.y4m" && fs::exists(dir_ / "in.y4m")) {
      std::ifstream in(dir_ / "in.y4m", std::ios::binary);
      WriteSeed("y4m", std::string("bad-") + c.name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    const std::vector<std::string> before = Names();
    // The input is quoted so the shell passes % patterns through unchanged, and the exit status
    // must be exactly 1.
    EXPECT_EQ(Run(std::string("%q '") + c.input + "' out.qor"), 1);
    EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    std::vector<std::string> after = Names();
    // "err" comes from Run's redirect and is removed from the list, so the comparison shows that
    // neither out.qor nor out.qor.tmp was left.
    after.erase(std::find(after.begin(), after.end(), "err"));
    EXPECT_EQ(after, before) << "no out.qor and no out.qor.tmp";
  }
}

// Ctrl-C while the movie is being made: the movie is thrown away, temporary file and all. With
// a window longer than the clip, the encoder works through every frame as the last is handed
// over, so the interrupt comes while it does.
TEST_F(Quorenc, AnInterruptDiscardsTheMovie) {
  FullPlanes planes = ToYCbCr(MakeClip(ClipKind::kPanAndZoom, 160, 120, 10));
  // The 10 pictures repeat to make 60 frames, all of them within the 64-frame window passed below.
  for (size_t f = 10; f < 60; ++f) planes.frames.push_back(planes.frames[f % 10]);
  Write("in", ClipStream(planes, Layout::k420Jpeg));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child runs the encoder in the test directory; _exit(127) applies only if execl fails.
  if (pid == 0) {
    ::chdir(dir_.c_str());
    ::execl(QUORENC_PATH, QUORENC_PATH, "in", "out.qor", "--window", "64", "--quiet", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The movie is begun (its temporary file made) before the first frame is read.
  for (int i = 0; i < 1000 && !fs::exists(dir_ / "out.qor.tmp"); ++i) ::usleep(10000);
  // The loop above waits up to 1000 x 10 ms for the temporary file to appear, then waits 0.3 s
  // more before interrupting.
  EXPECT_TRUE(fs::exists(dir_ / "out.qor.tmp"));
  ::usleep(300000);
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // After the interrupt the encoder must exit with status 1 and leave only the input behind.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(Names(), (std::vector<std::string>{"in"}));
}

// quorpan's stream: the frames of the pan over the photograph, as the library renders them.
TEST_F(Quorenc, QuorpanWritesThePanAsA420Stream) {
  // A small photograph of smooth colours.
  art::RgbPicture photo{200, 150, {}};
  for (uint32_t y = 0; y < 150; ++y)
    for (uint32_t x = 0; x < 200; ++x)
      photo.pixels.insert(photo.pixels.end(), {uint8_t(x), uint8_t(y + 50), uint8_t(128 + 100 * std::sin(x / 9.0))});
  std::FILE* file = std::fopen(Path("photo.jpg").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = 200;
  info.image_height = 150;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < 150) {
    JSAMPROW row = photo.pixels.data() + size_t{info.next_scanline} * 600;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);

  // Both runs make a 45 x 31 pan of 4 frames, once to pan.y4m with --rate 50:2 and once to
  // standard output through a pipe.
  ASSERT_EQ(Run("%p photo.jpg 45 31 4 pan.y4m --rate 50:2"), 0) << Errors();
  ASSERT_EQ(Run("%p photo.jpg 45 31 4 - | cat > piped.y4m"), 0) << Errors();
  std::ifstream in(dir_ / "pan.y4m", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  y4m::MemorySource source(bytes);
  y4m::Reader reader(source);
  ASSERT_TRUE(reader.ReadHeader()) << reader.Error();
  EXPECT_EQ(reader.Info().width, 45u);
  EXPECT_EQ(reader.Info().height, 31u);
  EXPECT_EQ(reader.Info().rateNumerator, 50u);
  EXPECT_EQ(reader.Info().rateDenominator, 2u);
  EXPECT_EQ(reader.Info().layout, Layout::k420Jpeg);
  EXPECT_EQ(reader.CountFrames(), 4u);

  std::string error;
  auto read = art::LoadJpeg(Path("photo.jpg"), &error);
  ASSERT_TRUE(read) << error;
  const art::PhotoPan pan(std::move(*read), 45, 31, 4);
  std::vector<uint8_t> rgb(45 * 31 * 3), frame;
  art::Yuv420Picture expected;
  for (uint32_t f = 0; f < 4; ++f) {
    // Each frame read from the stream must equal the library's render of the same frame, converted
    // to 4:2:0, with planes in Y, Cb, Cr order.
    ASSERT_TRUE(reader.ReadFrame(frame)) << reader.Error();
    pan.Render(f, rgb);
    art::RgbToYuv420(rgb, 45, 31, expected);
    std::vector<uint8_t> planes = expected.y;
    planes.insert(planes.end(), expected.cb.begin(), expected.cb.end());
    planes.insert(planes.end(), expected.cr.begin(), expected.cr.end());
    EXPECT_EQ(frame, planes) << f;
  }
  std::ifstream piped(dir_ / "piped.y4m", std::ios::binary);
  const std::vector<uint8_t> pipedBytes{std::istreambuf_iterator<char>(piped), {}};
  // The piped output, written without --rate, must have the same byte count as the file output.
  EXPECT_EQ(pipedBytes.size(), bytes.size());
  // A missing photograph fails, names the file, and leaves neither the output nor its temporary
  // file.
  EXPECT_NE(Run("%p missing.jpg 45 31 4 never.y4m"), 0);
  EXPECT_NE(Errors().find("missing.jpg"), std::string::npos) << Errors();
  EXPECT_FALSE(fs::exists(dir_ / "never.y4m"));
  EXPECT_FALSE(fs::exists(dir_ / "never.y4m.tmp"));
}

}  // namespace
}  // namespace quor::test
