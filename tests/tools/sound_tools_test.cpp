// Sound from WAV files: quorenc --audio makes a movie with sound tracks, quormix keeps, drops,
// replaces and adds them; both refuse what they cannot use and leave the output as it was.
#include <cstring>

#include "quor.h"
#include "quor_info.h"
#include "test_signals.h"
#include "tool_fixture.h"
#include "wav_bytes.h"

namespace quor::test {
namespace {

class SoundTools : public ToolTest {
 protected:
  // A 2-second 64 x 48 stream from quorpan-like content: flat gray frames are enough here.
  void MakeStream(const std::string& name, uint32_t frames = 50) {
    // The header sets 64 x 48 progressive 4:2:0 at 25 frames a second, so the default 50 frames
    // make two seconds of movie, which later tests use to work out track lengths.
    std::string text = "YUV4MPEG2 W64 H48 F25:1 Ip A1:1 C420jpeg\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (uint32_t f = 0; f < frames; ++f) {
      const char* frame = "FRAME\n";
      bytes.insert(bytes.end(), frame, frame + 6);
      // Each frame's luma plane is filled with its own value, 60 plus the frame number, followed
      // by two 32 x 24 chroma planes at the neutral 128.
      bytes.insert(bytes.end(), 64 * 48, uint8_t(60 + f));
      bytes.insert(bytes.end(), 2 * 32 * 24, 128);
    }
    Write(name, bytes);
  }
  void MakeWav(const std::string& name, SoundKind kind, uint32_t rate, uint32_t channels, uint32_t seconds) {
    // The generated samples are kept under the file's name, so Snr can compare a decoded track
    // against exactly what was written.
    sounds_[name] = MakeSound(kind, rate, channels, rate * seconds);
    ASSERT_TRUE(WriteWavFile(Path(name), sounds_[name], rate, channels));
  }
  // Track id -> (format word, decoded samples) of a movie.
  std::map<uint32_t, std::pair<uint32_t, std::vector<int16_t>>> Tracks(const std::string& name) {
    std::map<uint32_t, std::pair<uint32_t, std::vector<int16_t>>> out;
    QuorChooseSoundTracks(0, nullptr);
    QuorMovie* m = QuorOpen(Path(name).c_str(), QUOR_OPEN_NO_READ_THREAD | QUOR_OPEN_TRACK_LIST);
    if (!m) return out;
    QuorMovieInfo info{};
    QuorGetMovieInfo(m, &info);
    std::vector<QuorAudioDecoder*> decoders;
    std::vector<uint32_t> ids;
    for (uint32_t t = 0; t < info.trackCount; ++t) {
      QuorTrackInfo track{};
      QuorGetTrackInfo(m, t, &track);
      ids.push_back(track.id);
      out[track.id].first = track.format;
      // Each track gets its own decoder, whose rate comes from the format word and whose channel
      // count is 2 when the stereo bit is set and 1 otherwise.
      decoders.push_back(QuorAudioDecoderOpen(QUOR_TRACK_RATE(track.format), track.format & QUOR_TRACK_STEREO ? 2 : 1, 1));
    }
    // One section per track, which QuorGetPacket fills in track-table order, so index t lines up
    // with decoders[t] and ids[t].
    std::vector<QuorPacketSection> sections(info.trackCount);
    // Frames are numbered from 1, and the loop stops at the first frame that yields no packet.
    for (uint32_t f = 1; f <= info.frameCount; ++f) {
      QuorGoto(m, int32_t(f));
      if (!QuorGetPacket(m, sections.data(), info.trackCount, nullptr, nullptr)) break;
      for (uint32_t t = 0; t < info.trackCount; ++t)
        QuorDecodeSection(decoders[t], &sections[t], [](void* c, const uint8_t* bytes, uint32_t n) {
          auto* v = static_cast<std::vector<int16_t>*>(c);
          const size_t at = v->size();
          v->resize(at + n / 2);
          std::memcpy(v->data() + at, bytes, n / 2 * 2);
          return 1;
        }, &out[ids[t]].second);
    }
    for (QuorAudioDecoder* d : decoders) QuorAudioDecoderClose(d);
    QuorClose(m);
    return out;
  }
  double Snr(const std::string& wav, const std::vector<int16_t>& decoded) {
    const auto& original = sounds_[wav];
    // Only the shorter length is compared, so a WAV longer than the movie is judged on just the
    // part the track kept.
    const size_t n = std::min(original.size(), decoded.size());
    return SignalToNoiseDb(std::span(original).first(n), std::span(decoded).first(n));
  }
  std::map<std::string, std::vector<int16_t>> sounds_;
};

TEST_F(SoundTools, QuorencTakesSoundTracksFromWavFiles) {
  MakeStream("in.y4m");
  MakeWav("voice.wav", SoundKind::kSpeechLike, 22050, 1, 2);
  MakeWav("music.wav", SoundKind::kMusicLike, 44100, 2, 3);  // longer than the movie
  ASSERT_EQ(Run("%q in.y4m out.qor --audio voice.wav --track-id 7 --audio music.wav --audio-level 0 --quiet"), 0)
      << Errors();
  const auto tracks = Tracks("out.qor");
  ASSERT_EQ(tracks.size(), 2u);
  // Only the first --audio is given --track-id 7, and the test expects the second to end up with
  // id 1.
  ASSERT_TRUE(tracks.count(7) && tracks.count(1));
  EXPECT_EQ(tracks.at(7).first, 0xC0000000u | 22050u);
  // The two format words differ only in 0x20000000, which is set for the stereo file.
  EXPECT_EQ(tracks.at(1).first, 0xE0000000u | 44100u);
  EXPECT_EQ(tracks.at(7).second.size(), 22050u * 2);  // two seconds of movie
  // music.wav lasts three seconds but is cut to the movie's two: 44100 samples a second times 2
  // seconds times 2 interleaved channels gives 176400 samples.
  EXPECT_EQ(tracks.at(1).second.size(), 44100u * 2 * 2);
  EXPECT_GT(Snr("voice.wav", tracks.at(7).second), 15);
  EXPECT_GT(Snr("music.wav", tracks.at(1).second), 25);  // level 0: the finest
}

TEST_F(SoundTools, QuormixDropsReplacesAndAddsTracks) {
  MakeStream("in.y4m");
  MakeWav("a.wav", SoundKind::kTones, 22050, 1, 2);
  MakeWav("b.wav", SoundKind::kSpeechLike, 11025, 1, 2);
  MakeWav("c.wav", SoundKind::kMusicLike, 22050, 2, 2);
  ASSERT_EQ(Run("%q in.y4m in.qor --audio a.wav --audio b.wav --quiet"), 0) << Errors();
  // Track 0 (a.wav) is dropped and track 1 (b.wav) takes c.wav's sound, so ids 1 and 9 are left.
  ASSERT_EQ(Run("%m in.qor out.qor --drop 0 --replace 1 c.wav --add a.wav --track-id 9 --quiet"), 0) << Errors();
  auto tracks = Tracks("out.qor");
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks.at(1).first, 0xE0000000u | 22050u);  // replaced: c.wav's rate and channels
  EXPECT_GT(Snr("c.wav", tracks.at(1).second), 15);
  EXPECT_GT(Snr("a.wav", tracks.at(9).second), 15);
  // Onto its own name, with a delay and a new rate; --keep alone copies.
  ASSERT_EQ(Run("%m out.qor out.qor --add b.wav --delay-ms 500 --rate 50 --quiet"), 0) << Errors();
  tracks = Tracks("out.qor");
  ASSERT_EQ(tracks.size(), 3u);
  // Ids 1 and 9 are taken, so the added track gets 0.
  const auto& delayed = tracks.at(0).second;  // the lowest id not in use
  // 11025 mono 16-bit samples make 22050 bytes, rounded up to a multiple of 4 as 22052, which is
  // 11026 samples.
  EXPECT_EQ(delayed.size(), ((11025u * 2 + 3) & ~3u) / 2);  // 50 frames at 50 a second: one second, in whole words
  // A 500 ms delay at 11025 is 5512 samples of silence; the check stops 256 samples before that
  // point to leave some slack.
  for (size_t i = 0; i < 11025 / 2 - 256; ++i) ASSERT_EQ(delayed[i], 0) << i;
  ASSERT_EQ(Run("%m out.qor copy.qor --keep --quiet"), 0) << Errors();
  // The map comparison covers both the format words and every decoded sample.
  EXPECT_EQ(Tracks("copy.qor"), tracks);
}

TEST_F(SoundTools, BadSoundOrMoviesLeaveTheOutputAsItWas) {
  MakeStream("in.y4m");
  MakeWav("a.wav", SoundKind::kTones, 22050, 1, 2);
  ASSERT_EQ(Run("%q in.y4m in.qor --audio a.wav --quiet"), 0) << Errors();
  // Every failing command below must leave these three bytes in out.qor exactly as they are.
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  Write("out.qor", old);
  std::vector<uint8_t> wav;
  {
    std::ifstream in(Path("a.wav"), std::ios::binary);
    wav.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A.wav cut to its first 1000 bytes, so its sample data ends early.
  Write("cut.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 1000));
  WavSpec floats;
  floats.formatTag = 3;  // IEEE float: not PCM
  floats.bits = 32;
  floats.data.assign(64, 0);
  Write("float.wav", WavFileBytes(floats));
  struct Case {
    std::string command, says;
  };
  const Case cases[] = {
      {"%m in.qor out.qor --add cut.wav", "cut.wav"},
      {"%m in.qor out.qor --add float.wav", "float.wav"},
      {"%m missing.qor out.qor --add a.wav", "missing.qor"},
      {"%m in.qor out.qor --drop 5", "no sound track with id 5"},
      {"%m in.qor out.qor --replace 5 a.wav", "no sound track with id 5"},
      {"%q in.y4m out.qor --audio cut.wav", "cut.wav"},
      {"%q in.y4m out.qor --audio float.wav", "float.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Run(c.command), 0) << c.command;
    // The error text must name the input that was refused.
    EXPECT_NE(Errors().find(c.says), std::string::npos) << c.command << ": " << Errors();
    std::ifstream in(Path("out.qor"), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), old) << c.command;
    // A failed run must also leave no out.qor.tmp file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("out.qor.tmp"))) << c.command;
  }
}

}  // namespace
}  // namespace quor::test
