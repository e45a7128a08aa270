// Movies made from clips of every kind decode to exactly the encoder's reconstruction, frame by
// frame, and look like their pictures.
#include "make_fixture.h"

namespace quor::test {
namespace {

class RoundTrip : public MakeTest {};

TEST_F(RoundTrip, EveryFrameDecodesToTheReconstruction) {
  struct Case {
    const char* name;
    ClipKind kind;
    uint32_t width, height, formatCode;
    double minimumPsnr;
  };
  const Case cases[] = {
      {"pan", ClipKind::kPanAndZoom, 96, 64, 0, 28},
      {"fade", ClipKind::kFade, 64, 48, 0, 28},
      {"noise", ClipKind::kNoise, 48, 32, 0, 0},
      {"flat", ClipKind::kFlat, 64, 48, 0, 35},
      {"odd", ClipKind::kPanAndZoom, 45, 27, 0, 26},
      {"gray", ClipKind::kPanAndZoom, 64, 48, 100, 28},
      {"alpha", ClipKind::kPanAndZoom, 64, 48, 1000, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Clip clip = MakeClip(c.kind, c.width, c.height, 12);
    MakeOptions o;
    o.formatCode = c.formatCode;
    // The byte target scales with the picture area, for example 96 by 64 gives 3072 bytes a frame
    // and 45 by 27 gives 1215 / 2 = 607.
    o.targetBytes = c.width * c.height / 2;
    const std::string name = std::string(c.name) + ".qor";
    const MakeRun run = Make(name, clip, o);
    ASSERT_TRUE(run.made);
    EXPECT_TRUE(run.messages.empty()) << run.messages[0];
    EXPECT_EQ(run.reconstructions.size(), 12u);
    // Format codes of 1000 and above carry an alpha plane, so both decode checks are asked to
    // decode alpha as well.
    const bool alpha = c.formatCode >= 1000;
    ExpectDecodesToReconstruction(name, run, alpha);
    const DecodedMovie decoded = DecodeMovie(Path(name), alpha);
    ASSERT_EQ(decoded.planes.size(), 12u);
    for (size_t f = 0; f < 12; ++f)
      EXPECT_GE(LumaPsnr(clip.frames[f], c.width, c.height, decoded.planes[f][0], (c.width + 7) & ~7u), c.minimumPsnr)
          << "frame " << f;
  }
}

}  // namespace
}  // namespace quor::test
