// The playback loop on the headless screen under the manual clock: list loops, keys, focus,
// the end picture, window placement, the statistics line and failures.
#include <algorithm>

#include "end_picture.h"
#include "player_fixture.h"
#include "texts.h"

namespace quor::test {
namespace {

using quor::player::Player;

// Each test gets its own temporary folder; Movie writes a short demo of the given frame count
// there and returns its path.
class Playback : public ::testing::Test {
 protected:
  std::string Movie(const std::string& name, uint32_t frames) { return folder.Write(name, ShortDemo(frames)); }
  TempFolder folder;
};

// /L2 plays the list twice: 3 + 2 + 3 + 2 = 10 frames. The kept summary is b's, the last movie
// played, with its 2 frames.
TEST_F(Playback, ListLoopsPlayEveryFileInTurnThenTheEndPicture) {
  const std::string a = Movie("a.qor", 3), b = Movie("b.qor", 2);
  PlayerRun run("/L2 " + a + " " + b);
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  EXPECT_EQ(run.player->Started(), (std::vector<std::string>{a, b, a, b}));
  EXPECT_EQ(run.player->FramesPresented(), 10);
  EXPECT_EQ(run.player->KeptSummary().framesDecoded, 2u);  // the last movie's
}

// /L3 on one file gives 3 × 4 = 12 frames, yet Started holds one entry: the file loops itself and
// is not started again. The name "short" opens short.qor.
TEST_F(Playback, OneFileLoopsItselfAndNamesWithoutExtensionGetQor) {
  Movie("short.qor", 4);
  PlayerRun run("/L3 " + folder.File("short"));
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  EXPECT_EQ(run.player->Started().size(), 1u);
  EXPECT_EQ(run.player->FramesPresented(), 12);
}

// After the space bar, 2000 passes present nothing more; each Enter (13) then presents exactly one
// frame, 4, 5, 6, and a second space lets playback reach 10.
TEST_F(Playback, SpacePausesEnterStepsOneFrameSpaceResumes) {
  PlayerRun run(Movie("a.qor", 50));
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 3; }));
  run.Key(' ');
  for (int i = 0; i < 2000; ++i) run.player->Pass();
  EXPECT_TRUE(run.player->UserPaused());
  EXPECT_EQ(run.player->FramesPresented(), 3);
  for (int press = 1; press <= 3; ++press) {
    run.Key(13);
    for (int i = 0; i < 2000; ++i) run.player->Pass();
    EXPECT_EQ(run.player->FramesPresented(), 3 + press);
  }
  run.Key(' ');
  ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 10; }, 20000));
}

// With /U7 the keys for pause, step, skip and escape all pass unheeded: every one of the 30 frames
// plays and nothing pauses.
TEST_F(Playback, DisabledControlsDoNothing) {
  PlayerRun run("/U7 " + Movie("a.qor", 30));
  ASSERT_TRUE(run.player->Start());
  for (int32_t k : {32, 13, 46, 27}) run.Key(k);
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  EXPECT_EQ(run.player->FramesPresented(), 30);
  EXPECT_FALSE(run.player->UserPaused());
}

// Skipping after 5 frames of a and playing to 8 in total leaves 3 frames of b, which is what the
// kept summary holds.
TEST_F(Playback, SkipMovesOnAndEscapeKeepsTheSummaryThenClosesAtOnce) {
  const std::string a = Movie("a.qor", 40), b = Movie("b.qor", 40);
  PlayerRun run("/L2 " + a + " " + b);
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 5; }));
  run.Key('.');
  ASSERT_TRUE(run.Until([&] { return run.player->Started().size() == 2; }));
  ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 8; }));
  run.Key(27);
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  EXPECT_EQ(run.player->Started().size(), 2u);  // the rest of the list is dropped
  EXPECT_EQ(run.player->KeptSummary().framesDecoded, 3u);
  // A second Escape while the end picture shows ends the run within 100 ms instead of waiting out
  // the end picture.
  run.Key(27);
  const uint32_t before = JovTimerRead();
  EXPECT_TRUE(run.ToTheEnd(100));
  EXPECT_LT(JovTimerRead() - before, 100u);
}

// Without /J no frame appears during 1000 passes after the focus is lost; with /J playback goes
// on. Either way, three more frames follow once the focus returns.
TEST_F(Playback, LosingTheFocusPausesAndRegainingRestoresTheUsersState) {
  for (const bool keepPlaying : {false, true}) {
    PlayerRun run(std::string(keepPlaying ? "/J " : "") + Movie("a.qor", 60));
    ASSERT_TRUE(run.player->Start());
    ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 2; }));
    run.display.Post({JovEvent::kFocusLost});
    for (int i = 0; i < 1000; ++i) run.player->Pass();
    EXPECT_EQ(run.player->FramesPresented() > 2, keepPlaying);
    run.display.Post({JovEvent::kFocusGained});
    const int now = run.player->FramesPresented();
    ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == now + 3; }, 20000));
  }
}

// With /S the end picture (224 × 252) stays at least kEndPictureMs and at most 20 ms longer, and
// Finish prints the summary caption first, followed by the movie's video line.
TEST_F(Playback, EndPictureShowsFor2250MsAndTheSummaryGoesOut) {
  PlayerRun run("/S " + Movie("a.qor", 2));
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  const uint32_t shown = JovTimerRead();
  QuorMovie* picture = run.player->Movie();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 224u);
  EXPECT_EQ(picture->height, 252u);
  run.Key('.');  // ignored while it shows
  ASSERT_TRUE(run.ToTheEnd());
  const uint32_t ended = JovTimerRead() - shown;
  EXPECT_GE(ended, quor::player::kEndPictureMs);
  EXPECT_LE(ended, quor::player::kEndPictureMs + 20);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run.player->Finish(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind(std::string(quor::player::kSummaryCaption) + "\nVideo: 320 x 240 at 25.0 frames/sec\n", 0), 0u)
      << out;
}

// /W-2 has the decoder double the width (display mode 3), so the 320 × 240 demo opens 640 wide. On
// the 1024 × 768 screen a 650-wide window starts at (1024 - 650) / 2 = 187, rounded down to 184.
TEST_F(Playback, WindowIsCentredOnAFourPixelGridAndDecoderDoublesForW2) {
  PlayerRun run("/W-2 " + Movie("a.qor", 3));
  ASSERT_TRUE(run.player->Start());
  const QuorSurface* s = run.player->Surface();
  EXPECT_EQ(run.player->Movie()->width, 640u);   // doubled by the decoder (mode 3)
  EXPECT_EQ(run.player->Movie()->height, 240u);
  EXPECT_EQ(run.player->Movie()->flags & QUOR_OPEN_DISPLAY_MODE_MASK, 3u << QUOR_OPEN_DISPLAY_MODE_SHIFT);
  EXPECT_EQ(s->destWidth, 640u);
  const JovRect frame = run.player->Window()->Frame();
  EXPECT_EQ(frame.x, ((1024 - int32_t(s->windowWidth)) / 2) & ~3);
  EXPECT_EQ(frame.y, (768 - int32_t(s->windowHeight)) / 2);
  EXPECT_EQ(run.player->Window()->Client().width, 640);
}

TEST_F(Playback, WindowsWidenedForTheStatisticsLineStayCentredAndBlackScreensCoverAll) {
  const std::string a = Movie("a.qor", 3);
  {
    // The statistics line widens the window past the movie's 320, and centring uses that widened
    // frame.
    PlayerRun run("/Q " + a);
    ASSERT_TRUE(run.player->Start());
    const JovRect frame = run.player->Window()->Frame();
    EXPECT_GT(frame.width, 320);
    EXPECT_EQ(frame.x, ((1024 - frame.width) / 2) & ~3);
    EXPECT_EQ(frame.y, (768 - frame.height) / 2);
  }
  {
    // /R gives a client covering the whole 1024 × 768 screen; /Y40 places the picture exactly,
    // while /X101 is rounded up to a position below 109.
    PlayerRun run("/R /X101 /Y40 " + a);
    ASSERT_TRUE(run.player->Start());
    EXPECT_EQ(run.player->Window()->Client(), (JovRect{0, 0, 1024, 768}));
    const QuorSurface* s = run.player->Surface();
    EXPECT_EQ(s->pictureY, 40);
    EXPECT_GE(s->pictureX, 101);  // aligned upwards
    EXPECT_LT(s->pictureX, 101 + 8);
    ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 1; }));
    // Outside the picture the screen stays black.
    EXPECT_EQ(run.display.RgbAt(10, 10), 0u);  // black around the picture
    EXPECT_NE(run.display.RgbAt(s->pictureX + 50, 90), 0u);
  }
}

TEST_F(Playback, FramesAppearOnTheScreenWithTheStatisticsLineAbove) {
  PlayerRun run("/Q /X100 /Y50 " + Movie("a.qor", 5));
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->FramesPresented() == 2; }));
  const JovRect client = run.player->Window()->Client();
  const JovRect line = run.player->StatisticsLineArea();
  // The window is wider than the movie for the line, which is centred over the picture.
  EXPECT_GT(client.width, 320);
  // The line takes everything above the 240-row picture, which starts right under it and is
  // centred across the window on a 4-pixel grid.
  EXPECT_EQ(line.height, client.height - 240);
  const QuorSurface* s = run.player->Surface();
  EXPECT_EQ(s->pictureY, line.height);
  EXPECT_EQ(s->pictureX, ((client.width - 320) / 2) & ~3);
  int yellow = 0;
  for (int32_t x = 0; x < client.width; ++x)
    for (int32_t y = 0; y < line.height; ++y) yellow += run.display.RgbAt(client.x + x, client.y + y) == 0xFFFF00;
  EXPECT_GT(yellow, 100);
  // The picture itself: the demo's gradient is not black anywhere.
  int black = 0;
  // Every seventh pixel both ways is sampled from the picture.
  for (int32_t y = 0; y < 240; y += 7)
    for (int32_t x = 0; x < 320; x += 7) black += run.display.RgbAt(s->screenX + x, s->screenY + y) == 0;
  EXPECT_EQ(black, 0);
}

TEST_F(Playback, BadMoviesEndWithTheDecodersTextAndResultOne) {
  // Seven bytes: the right magic and version letter, but no room for a header.
  const std::string damaged = folder.Write("bad.qor", {'Q', 'O', 'R', 'i', 1, 2, 3});
  // A missing file and a damaged one both fail to start, finish with 1, and show a single message
  // under the error caption.
  for (const std::string& name : {folder.File("missing.qor"), damaged}) {
    PlayerRun run(name);
    EXPECT_FALSE(run.player->Start());
    EXPECT_EQ(run.player->Finish(), 1);
    ASSERT_EQ(run.display.Messages().size(), 1u);
    EXPECT_EQ(run.display.Messages()[0].first, quor::player::kErrorCaption);
    EXPECT_FALSE(run.display.Messages()[0].second.empty());
  }
}

TEST_F(Playback, AFileEndingBeforeItsFirstFrameIsReportedAsDamagedPreloadedOrNot) {
  std::vector<uint8_t> bytes = ShortDemo(3);
  // The index word for frame 1's end has its low two bits masked off; one byte less cuts frame 1
  // short.
  bytes.resize((GetWord(bytes, quor::IndexOffsetFor(0) + 4) & ~3u) - 1);  // frame 1 cut short
  const std::string cut = folder.Write("cut.qor", bytes);
  // The report is the same whether the file is preloaded (/P) or read as it plays.
  for (const char* switches : {"", "/P "}) {
    SCOPED_TRACE(switches);
    PlayerRun run(switches + cut);
    EXPECT_FALSE(run.player->Start());
    EXPECT_EQ(run.player->Finish(), 1);
    ASSERT_EQ(run.display.Messages().size(), 1u);
    EXPECT_EQ(run.display.Messages()[0].second, quor::kErrorNoFrameData);
  }
}

TEST_F(Playback, AMovieDamagedPartWayEndsLikeAFinishedOne) {
  std::vector<uint8_t> bytes = ShortDemo(20);
  // With the file ending where frame 11 should start, the run reaches the end picture after fewer
  // than 20 frames and is not treated as a failure.
  bytes.resize(GetWord(bytes, quor::IndexOffsetFor(0) + 4 * 10) & ~3u);  // the file ends where frame 11 should start
  PlayerRun run(folder.Write("cut.qor", bytes));
  ASSERT_TRUE(run.player->Start());
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }, 50000));
  EXPECT_LT(run.player->FramesPresented(), 20);
}

TEST_F(Playback, MoviesStoredInTheProgramFilePlayFromTheirOffset) {
  // The movie sits after 4096 filler bytes of the program file, and ":4096" plays from that
  // offset.
  std::vector<uint8_t> program(4096, 0x90);
  const std::vector<uint8_t> m = ShortDemo(2);
  program.insert(program.end(), m.begin(), m.end());
  quor::player::PlayerHooks hooks;
  hooks.programPath = folder.Write("program", program);
  int reminders = 0;
  // Counts each call and declines the reminder.
  hooks.versionReminder = [&] { return ++reminders, false; };
  PlayerRun run(":4096", hooks);
  ASSERT_TRUE(run.player->Start()) << QuorErrorText();
  ASSERT_TRUE(run.Until([&] { return run.player->ShowingEndPicture(); }));
  EXPECT_EQ(run.player->FramesPresented(), 2);
  EXPECT_EQ(reminders, 0);  // no reminder for the program's own movies
}

TEST_F(Playback, AcceptedVersionReminderEndsBeforePlayback) {
  quor::player::PlayerHooks hooks;
  // Accepting the reminder stops the run before any frame: Start fails and Finish returns 1.
  hooks.versionReminder = [] { return true; };
  PlayerRun run(Movie("a.qor", 3), hooks);
  EXPECT_FALSE(run.player->Start());
  EXPECT_EQ(run.player->Finish(), 1);
  EXPECT_EQ(run.player->FramesPresented(), 0);
}

}  // namespace
}  // namespace quor::test
