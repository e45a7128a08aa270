/*
 * Drives the encoder's public interface for tests and reads the result back. Make points the
 * global g_run and the frame observer at a fresh MakeRun and opens a session. It puts the clip's
 * frames, cycling through the clip when more are put than it holds, and closes the session.
 * Finally it detaches both hooks, so status calls and reconstructions from outside the run are not
 * recorded. DecodeMovie decodes the file and copies each plane row by row into packed buffers laid
 * out like the reconstructions, which ExpectDecodesToReconstruction compares byte for byte. SetUp
 * and TearDown give each test its own scratch folder named by process id and test name.
 */
#include "make_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "frame_observer.h"
#include "quor.h"

namespace quor::test {
namespace {

// Global because the status callback has no context pointer; set only while Make runs.
MakeRun* g_run = nullptr;  // the run being recorded

int32_t QUOR_CALL RecordStatus(int32_t code, QuorMakeSession* session, const char* text) {
  // Status calls outside a run are ignored and answered with 0.
  if (!g_run) return 0;
  if (code == QUOR_MAKE_PROGRESS)
    g_run->progress.push_back(std::string(text) + " " + std::to_string(session ? session->progressFrame : -2));
  else
    g_run->messages.push_back(text);
  return 0;
}

// Each present plane is copied as width x height bytes; a plane with null data stays an empty
// vector.
void Observe(void* context, uint32_t, const make::FramePlanes& reconstruction) {
  auto* run = static_cast<MakeRun*>(context);
  std::array<std::vector<uint8_t>, 4> copy;
  for (unsigned p = 0; p < 4; ++p)
    if (reconstruction[p].data)
      copy[p].assign(reconstruction[p].data, reconstruction[p].data + size_t(reconstruction[p].width) * reconstruction[p].height);
  run->reconstructions.push_back(std::move(copy));
}

// Rounds up to a multiple of 8: 45 gives 48, 48 stays 48.
uint32_t RoundUp8(uint32_t n) { return (n + 7) & ~7u; }

}  // namespace

void MakeTest::SetUp() {
  dir_ = std::filesystem::temp_directory_path() /
         ("quormake-test-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Removed first so files from an earlier run with the same process id and test name are gone.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void MakeTest::TearDown() {
  // Detached again as a guard so no later encoder call reaches a run that no longer exists.
  make::SetFrameObserver(nullptr, nullptr);
  // The error_code overload keeps a failed removal from throwing during teardown.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

MakeRun MakeTest::Make(const std::string& name, const Clip& clip, const MakeOptions& o) {
  MakeRun run;
  g_run = &run;
  make::SetFrameObserver(Observe, &run);
  // Announced and put counts can differ from the clip length to make unfinished or overlong
  // movies.
  const uint32_t announced = o.framesAnnounced ? o.framesAnnounced : uint32_t(clip.frames.size());
  QuorMakeSession* s = QuorMake(Path(name).c_str(), int32_t(clip.width * 4), clip.width, clip.height, announced,
                                o.keyInterval, o.formatCode, o.rateNumerator, o.rateDenominator, uint32_t(o.tracks.size()), o.tracks.data(),
                                o.windowSize, statusProc_ ? statusProc_ : RecordStatus);
  run.made = s != nullptr;
  if (s) {
    const uint32_t put = o.framesPut ? o.framesPut : uint32_t(clip.frames.size());
    for (uint32_t f = 0; f < put; ++f)
      QuorMakePutVideo(s, o.targetBytes, o.maximumBytes, f < o.keyRequests.size() ? o.keyRequests[f] : 0,
                       clip.frames[f % clip.frames.size()].data());
    run.closeResult = QuorMakeClose(s, 0);
  }
  make::SetFrameObserver(nullptr, nullptr);
  g_run = nullptr;
  return run;
}

DecodedMovie DecodeMovie(const std::string& path, bool alpha) {
  DecodedMovie out;
  QuorChooseSoundTracks(0, nullptr);
  QuorMovie* movie = QuorOpen(path.c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST | (alpha ? QUOR_OPEN_ALPHA : 0));
  if (!movie) {
    out.error = QuorErrorText();
    return out;
  }
  out.opened = true;
  out.frames = movie->frameCount;
  for (uint32_t f = 0; f < movie->frameCount; ++f) {
    // Stops at the first failing or stopped frame, so fewer planes than frameCount can come back;
    // callers compare the counts.
    if (QuorDecodeFrame(movie) != 0 || movie->stopped) break;
    QuorPicture p{};
    QuorGetPicture(movie, &p);
    // Coded sizes are rounded up to 8 to match the reconstruction buffers; alpha uses the luma
    // size and the luma stride.
    const uint32_t sizes[4][2] = {{RoundUp8(p.width), RoundUp8(p.height)},
                                  {RoundUp8(p.chromaWidth), RoundUp8(p.chromaHeight)},
                                  {RoundUp8(p.chromaWidth), RoundUp8(p.chromaHeight)},
                                  {RoundUp8(p.width), RoundUp8(p.height)}};
    const uint8_t* sources[4] = {p.plane[0], p.plane[1], p.plane[2], p.alpha};
    const uint32_t strides[4] = {p.stride[0], p.stride[1], p.stride[2], p.stride[0]};
    std::array<std::vector<uint8_t>, 4> planes;
    for (unsigned i = 0; i < 4; ++i) {
      // Grayscale movies leave the chroma planes empty even when the decoder hands back pointers.
      if (!sources[i] || ((i == 1 || i == 2) && (movie->flags & QUOR_OPEN_GRAYSCALE))) continue;
      for (uint32_t y = 0; y < sizes[i][1]; ++y)
        planes[i].insert(planes[i].end(), sources[i] + size_t(y) * strides[i], sources[i] + size_t(y) * strides[i] + sizes[i][0]);
    }
    out.planes.push_back(std::move(planes));
    QuorStepFrame(movie);
  }
  QuorClose(movie);
  return out;
}

void MakeTest::ExpectDecodesToReconstruction(const std::string& name, const MakeRun& run, bool alpha) {
  const DecodedMovie decoded = DecodeMovie(Path(name), alpha);
  ASSERT_TRUE(decoded.opened) << decoded.error;
  ASSERT_EQ(decoded.planes.size(), run.reconstructions.size());
  for (size_t f = 0; f < decoded.planes.size(); ++f)
    for (unsigned p = 0; p < 4; ++p) {
      if (p == 3 && !alpha) continue;
      // The first differing plane stops the test, naming the frame and plane.
      ASSERT_EQ(decoded.planes[f][p], run.reconstructions[f][p]) << "frame " << f << " plane " << p;
    }
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  // Little-endian; a read past the end returns a fixed marker value instead of touching memory, so
  // the expectation fails visibly.
  return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                            : 0xDEADBEEF;
}

double LumaPsnr(const std::vector<uint8_t>& picture, uint32_t width, uint32_t height,
                const std::vector<uint8_t>& decodedLuma, uint32_t decodedStride) {
  double sum = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &picture[(size_t(y) * width + x) * 4];
      // Luma from the blue, green and red bytes in fixed point over 1024, plus 16: white gives 879
      // x 255 / 1024 + 16 = 234.
      const int luma = (100 * p[0] + 516 * p[1] + 263 * p[2]) / 1024 + 16;
      const double d = luma - decodedLuma[size_t(y) * decodedStride + x];
      sum += d * d;
    }
  const double mse = sum / (double(width) * height);
  // Identical pictures report 99 instead of an infinite value; a mean squared error of 1 gives
  // about 48.1 dB.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace quor::test
