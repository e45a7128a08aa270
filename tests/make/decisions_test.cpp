// The encoder's choices are fixed: movies made from the test clips (camera pans at several sizes
// up to 640 x 480, fades, noise, flat colours, odd sizes, grayscale and alpha, several targets
// and key intervals) hash, file and reconstructions alike, to the values recorded here, on one
// worker thread as on two. Any change to what the encoder decides or writes fails loudly.
#include <cstdio>

#include "make_fixture.h"

namespace quor::test {
namespace {

// FNV-1a, 64 bits.
struct Hash {
  uint64_t value = 0xcbf29ce484222325ull;
  void Bytes(const std::vector<uint8_t>& bytes) {
    for (const uint8_t b : bytes) value = (value ^ b) * 0x100000001b3ull;
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

class EncoderDecisions : public MakeTest {};

TEST_F(EncoderDecisions, MoviesAreUnchanged) {
  struct Case {
    const char* name;
    ClipKind kind;
    uint32_t width, height, frames, formatCode, targetBytes, keyInterval;
    const char *file, *reconstructions;
  };
  const Case cases[] = {
      {"pan", ClipKind::kPanAndZoom, 96, 64, 12, 0, 96 * 64 / 2, 0,
       "77384c70640d1a7f", "b51ad2cc2c2e3ba5"},
      {"pan, low rate, keys", ClipKind::kPanAndZoom, 96, 64, 12, 0, 300, 4,
       "8f05f295c9105ee2", "7732d9503063390b"},
      {"fade", ClipKind::kFade, 64, 48, 12, 0, 64 * 48 / 2, 0,
       "b7c4953f6cb97bde", "4f539fa04983d30c"},
      {"noise", ClipKind::kNoise, 48, 32, 6, 0, 48 * 32 / 2, 0,
       "c37cf0663838e4c2", "6e8f066afd73ce9e"},
      {"flat", ClipKind::kFlat, 64, 48, 12, 0, 400, 0,
       "12476132ff9ea616", "fcef6fac1e80c5d5"},
      {"odd", ClipKind::kPanAndZoom, 45, 27, 12, 0, 45 * 27 / 2, 0,
       "2c23ab168eb19e96", "b891eeec75a67916"},
      {"gray", ClipKind::kPanAndZoom, 64, 48, 12, 100, 64 * 48 / 2, 0,
       "18d91585a750bf1f", "15981086b7d46db5"},
      {"alpha", ClipKind::kPanAndZoom, 64, 48, 12, 1000, 64 * 48 / 2, 5,
       "43be31a1261a101a", "c9b17862bbe19887"},
      // A camera pan at 640 x 480 and 1.5 Mbit/s at 25 frames/s.
      {"pan 640x480", ClipKind::kPanAndZoom, 640, 480, 4, 0, 7500, 0,
       "703f8b56498f4e68", "3d03ec7a5642390e"},
  };
  const uint32_t threads = QuorMakeSetMaxCPUs(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Clip clip = MakeClip(c.kind, c.width, c.height, c.frames);
    MakeOptions o;
    o.formatCode = c.formatCode;
    o.targetBytes = c.targetBytes;
    o.keyInterval = c.keyInterval;
    for (const uint32_t workers : {1u, 2u}) {
      SCOPED_TRACE(workers);
      QuorMakeSetMaxCPUs(workers);
      const MakeRun run = Make("decisions.qor", clip, o);
      ASSERT_TRUE(run.made);
      ASSERT_EQ(run.reconstructions.size(), c.frames);
      Hash file, reconstructions;
      file.Bytes(ReadBytes(Path("decisions.qor")));
      for (const auto& frame : run.reconstructions)
        for (const std::vector<uint8_t>& plane : frame) reconstructions.Bytes(plane);
      EXPECT_EQ(file.Hex(), c.file) << "the movie";
      EXPECT_EQ(reconstructions.Hex(), c.reconstructions) << "the reconstructions";
    }
  }
  QuorMakeSetMaxCPUs(threads);
}

}  // namespace
}  // namespace quor::test
