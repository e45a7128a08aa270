// What reaches the screen: only the changed rectangles for styles that present rectangles, the
// whole picture for those that do not; cleared pictures, display modes and the cursor.
#include <cstring>

#include "surface_fixture.h"

namespace quor::test {
namespace {

JovRect OnScreen(const QuorDirtyRect& r) { return {kClientX + r.x, kClientY + r.y, r.width, r.height}; }

// Each of styles 2, 6 and 9 presents two frames. The first is presented only to fill the picture.
// ForgetShown is called after the second frame is decoded but before it is presented, so Shown()
// then holds only what that second present sent to the screen.
TEST(Rectangles, OnlyChangedAreasArePresented) {
  for (uint32_t style : {2u, 6u, 9u}) {
    Screen screen;
    DemoFrames demo;
    SurfacePtr s = Open(screen, demo.movie->width, demo.movie->height, style);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(demo.Next());
    PresentFrame(s.get(), demo.movie);  // the first frame: everything changed
    ASSERT_TRUE(demo.Next());
    screen.display.ForgetShown();
    PresentFrame(s.get(), demo.movie);
    const int count = demo.movie->rectCount;
    ASSERT_GT(count, 0);
    uint64_t changed = 0;
    for (int i = 0; i < count; ++i) changed += uint64_t(demo.movie->rects[i].width) * demo.movie->rects[i].height;
    // This guards the test's premise: if the second frame changed most of the picture, presenting
    // only rectangles could not be told apart from presenting the whole picture.
    ASSERT_LT(changed, uint64_t(demo.movie->width) * demo.movie->height / 2) << "the square moves, the rest stays";
    if (style == 2) {  // the picture shows exactly these rectangles
      ASSERT_EQ(screen.display.Shown().size(), size_t(count));
      for (int i = 0; i < count; ++i) EXPECT_EQ(screen.display.Shown()[i], OnScreen(demo.movie->rects[i]));
    } else {  // the texture takes them; the renderer shows the whole picture once
      // The single rectangle is the whole 320 x 240 picture at the client origin, even though
      // fewer than half of its pixels changed.
      ASSERT_EQ(screen.display.Shown().size(), 1u);
      EXPECT_EQ(screen.display.Shown()[0], (JovRect{kClientX, kClientY, 320, 240}));
    }
    // Every fourth pixel in each direction is checked. Style 6 may differ by up to 4 per channel;
    // styles 2 and 9 must match the reference exactly.
    for (uint32_t y = 0; y < demo.movie->height; y += 4)
      for (uint32_t x = 0; x < demo.movie->width; x += 4)
        ASSERT_LE(ChannelGap(screen.display.RgbAt(kClientX + int32_t(x), kClientY + int32_t(y)), demo.Rgb(x, y)),
                  style == 6 ? 4 : 0)
            << "style " << style << " at " << x << "," << y;
  }
}

// Styles 1 and 3 report QUOR_RECTS_NONE. Two Next calls reach the second frame with nothing
// presented, so the single present below is the only thing the screen records.
TEST(Rectangles, StylesWithoutRectanglesShowTheWholePictureOnUnlock) {
  for (uint32_t style : {1u, 3u}) {
    Screen screen;
    DemoFrames demo;
    SurfacePtr s = Open(screen, demo.movie->width, demo.movie->height, style);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->format & QUOR_RECTS_NONE, 0u);
    ASSERT_TRUE(demo.Next());
    ASSERT_TRUE(demo.Next());
    screen.display.ForgetShown();
    PresentFrame(s.get(), demo.movie);
    // PresentFrame hands BlitRects this count, so no rectangles were passed. The one shown area
    // must therefore have come from the unlock itself.
    EXPECT_EQ(QuorChangedRects(demo.movie, s->format), 0);
    ASSERT_EQ(screen.display.Shown().size(), 1u) << style;
    EXPECT_EQ(screen.display.Shown()[0], (JovRect{kClientX, kClientY, 320, 240}));
  }
}

// A 30 x 30 picture stretched to 100 x 100, a factor of 10/3. The first two rectangles meet at x =
// 10, which scales to 33.3; their scaled edges must still touch with no gap. The third starts at
// 25 * 100 / 30 = 83.3, so at 83, and is cut at 100, giving 17 x 17. The fourth ends at -2, wholly
// outside, so three are shown.
TEST(Rectangles, ScaledRectanglesMeetAndStayInsideThePicture) {
  Screen screen({}, 400, 300);
  // Style 2 with plain ENLARGE flags, unlike the INTEGER_ENLARGE ones elsewhere, so a non-integer
  // factor of 100/30 is accepted.
  SurfacePtr s = Open(screen, 30, 30, 2 | QUOR_STRETCH_WIDTH_ENLARGE | QUOR_STRETCH_HEIGHT_ENLARGE);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->format & QUOR_RECTS_BOUNDING, 0u);
  ASSERT_EQ(QuorSurfaceSetDestSize(s.get(), 100, 100), 1);
  const QuorDirtyRect rects[] = {{0, 0, 10, 30}, {10, 0, 10, 30}, {25, 25, 100, 100}, {-5, -5, 3, 3}};
  screen.display.ForgetShown();
  // Only rectangles are sent, with no lock or conversion, so Shown() reflects the scaling and
  // clipping alone.
  QuorSurfaceBlitRects(s.get(), rects, 4);
  const auto& shown = screen.display.Shown();
  ASSERT_EQ(shown.size(), 3u);  // the last lies outside the picture
  EXPECT_EQ(shown[0].x + shown[0].width, shown[1].x);  // no seam between neighbours
  EXPECT_EQ(shown[2], (JovRect{kClientX + 83, kClientY + 83, 17, 17}));  // cut at the picture's edge
}

// Each case gives the first bytes of every row after a clear to colour 0. Style 2 gives zeros
// across two 4-byte pixels. Styles 4 and 5 alternate 0 and 128 in opposite byte orders. Planar
// style 3 gives luma bytes of 16.
TEST(Clearing, BlackForEachLayout) {
  struct Case {
    uint32_t style;
    std::vector<uint8_t> row;  // the first bytes of a cleared row
  } cases[] = {{2, {0, 0, 0, 0, 0, 0, 0, 0}}, {4, {0, 128, 0, 128}}, {5, {128, 0, 128, 0}}, {3, {16, 16, 16, 16}}};
  for (const Case& c : cases) {
    Screen screen;
    SurfacePtr s = Open(screen, 7, 5, c.style);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(QuorSurfaceLock(s.get()), 1);
    // The pixels are filled with 0x55 first, so any byte the clear misses shows up as 0x55 instead
    // of passing as a zero from a fresh buffer.
    std::memset(s->pixels, 0x55, size_t(s->pitch) * 5);
    QuorSurfaceUnlock(s.get());
    ASSERT_EQ(QuorSurfaceClear(s.get(), 0), 1);
    ASSERT_EQ(QuorSurfaceLock(s.get()), 1);
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(std::vector<uint8_t>(p + y * s->pitch, p + y * s->pitch + c.row.size()), c.row) << c.style;
    // A 5-row picture has 3 chroma rows, each pitch/2 bytes apart. Offset 3 lies within the 4
    // chroma samples of a 7-wide row.
    if (c.style == 3) {  // both chroma planes of YV12 are 128
      const JovYv12Layout l = JovYv12(s->pitch, 5);
      for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(p[l.v + size_t(y) * (s->pitch / 2) + 3], 128);
        EXPECT_EQ(p[l.u + size_t(y) * (s->pitch / 2) + 3], 128);
      }
    }
    QuorSurfaceUnlock(s.get());
  }
}

// An 8 x 8 picture at 4,4 in a 40 x 40 window buffer prefilled with 0x77, with 4 bytes per pixel.
// After the clear, row 4 column 4 is 0. Column 3, just left of it, and row 12, just below the
// picture at 4 + 8, must keep 0x77.
TEST(Clearing, WindowBufferOutsideThePictureIsKept) {
  Screen screen({}, 40, 40);
  SurfacePtr s = Open(screen, 8, 8, 1);
  ASSERT_NE(s, nullptr);
  JovPixels whole = screen.window->LockPixels();
  std::memset(whole.data, 0x77, size_t(whole.pitch) * whole.height);
  screen.window->UnlockPixels();
  QuorSurfaceSetPosition(s.get(), 4, 4);
  ASSERT_EQ(QuorSurfaceClear(s.get(), 0), 1);
  whole = screen.window->LockPixels();
  EXPECT_EQ(whole.data[4 * whole.pitch + 4 * 4], 0);
  EXPECT_EQ(whole.data[4 * whole.pitch + 3 * 4], 0x77);
  EXPECT_EQ(whole.data[12 * whole.pitch + 4 * 4], 0x77);
  screen.window->UnlockPixels();
}

// A 32 x 32 picture in a 40 x 40 buffer. At x = 16 it would reach 48, past the edge, so the lock
// is refused. At 8,8 it ends exactly at 40 and locks.
TEST(Locking, APictureOutsideTheWindowBufferIsNotLocked) {
  Screen screen({}, 40, 40);
  SurfacePtr s = Open(screen, 32, 32, 1);
  ASSERT_NE(s, nullptr);
  QuorSurfaceUnlock(s.get());
  QuorSurfaceSetPosition(s.get(), 16, 0);
  QuorSurfaceUnlock(s.get());  // clears the full-picture bit
  EXPECT_EQ(QuorSurfaceLock(s.get()), 0);
  // A refused lock leaves the full-picture bit set, so the next present still sends a whole
  // picture.
  EXPECT_NE(s->format & QUOR_SURFACE_FULL, 0u);
  QuorSurfaceSetPosition(s.get(), 8, 8);
  EXPECT_EQ(QuorSurfaceLock(s.get()), 1);
  QuorSurfaceUnlock(s.get());
}

// The software cursor at 10,10 (32 x 32) overlaps the 64 x 64 picture. While the picture is locked
// the cursor count goes negative (hidden), and unlocking brings it back to 0.
TEST(Locking, SoftwareCursorIsHiddenOverThePicture) {
  JovHeadlessConfig config;
  config.softwareCursor = true;
  config.cursor = {kClientX + 10, kClientY + 10, 32, 32};
  Screen screen(config, 64, 64);
  SurfacePtr s = Open(screen, 64, 64, 1);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(QuorSurfaceLock(s.get()), 1);
  EXPECT_LT(screen.display.CursorCount(), 0);
  QuorSurfaceUnlock(s.get());
  EXPECT_EQ(screen.display.CursorCount(), 0);
  // The cursor place is changed in the live config between locks. Now 200 pixels right and clear
  // of the picture, it must stay shown through the lock.
  screen.display.Config().cursor = {kClientX + 200, kClientY, 32, 32};
  ASSERT_EQ(QuorSurfaceLock(s.get()), 1);
  EXPECT_EQ(screen.display.CursorCount(), 0);
  QuorSurfaceUnlock(s.get());
}

// The screen starts 1024 wide. Each case pairs a requested depth code with the bits the surface
// must end up on. With the 32-bit mode removed, code 3 yields 24. An 8-bit result makes opening
// fail.
TEST(DisplayModes, DepthOrderAndRestoreOnLastClose) {
  struct Case {
    uint32_t depth, bits;  // asked depth code, depth set
  } cases[] = {{1, 16}, {2, 32}, {3, 24}, {16, 16}, {8, 8}};
  for (const Case& c : cases) {
    JovHeadlessConfig config;
    config.modes = {{640, 480, 8}, {640, 480, 16}, {640, 480, 24}, {640, 480, 32}};
    if (c.depth == 3) config.modes.pop_back();  // no 32-bit mode: 24 follows
    Screen screen(config, 64, 48);
    QuorSurfaceSetVideoMode(640, 480, c.depth);
    SurfacePtr s = Open(screen, 64, 48, QUOR_SURFACE_CHANGE_MODE | (c.bits == 8 ? 0 : 2));
    // Opening fails, and the width back at 1024 shows the mode set for it was undone.
    if (c.bits == 8) {  // set, but no style works on it: the mode is given back
      EXPECT_EQ(s, nullptr);
      EXPECT_STREQ(QuorSurfaceGetError(), "256 color mode not supported.");
      EXPECT_EQ(screen.display.Screen().width, 1024);
      continue;
    }
    ASSERT_NE(s, nullptr) << QuorSurfaceGetError();
    EXPECT_EQ(s->screenWidth, 640u);
    EXPECT_EQ(s->screenBits, c.bits) << "depth code " << c.depth;
    SurfacePtr second = Open(screen, 64, 48, QUOR_SURFACE_CHANGE_MODE | 2);  // shares the mode
    ASSERT_NE(second, nullptr);
    // Closing the first surface keeps 640 because the second still uses the mode. Only closing the
    // last restores 1024.
    s.reset();
    EXPECT_EQ(screen.display.Screen().width, 640);
    second.reset();
    EXPECT_EQ(screen.display.Screen().width, 1024);
  }
}

// When the requested 320 x 200 mode is not offered, opening still succeeds and the screen stays
// 1024 wide.
TEST(DisplayModes, MissingModeLeavesTheScreen) {
  Screen screen;
  QuorSurfaceSetVideoMode(320, 200, 16);
  SurfacePtr s = Open(screen, 64, 48, QUOR_SURFACE_CHANGE_MODE);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->screenWidth, 1024u);
}

}  // namespace
}  // namespace quor::test
