// Making movies through the public interface in a scratch folder, watching the reconstruction
// of every frame written, and decoding the result with our decoder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "clips.h"
#include "quormake.h"

namespace quor::test {

struct MakeOptions {
  uint32_t keyInterval = 0;
  uint32_t formatCode = 0;
  uint32_t rateNumerator = 25, rateDenominator = 1;
  int32_t windowSize = 8;
  uint32_t targetBytes = 2000;   // per frame
  uint32_t maximumBytes = 100000;
  std::vector<int32_t> keyRequests;  // per frame (missing: 0)
  uint32_t framesAnnounced = 0;      // 0: the clip's length
  uint32_t framesPut = 0;            // 0: the clip's length
  std::vector<QuorMakeTrack> tracks;
};

// What a run saw: the status calls and the reconstruction of every frame written.
struct MakeRun {
  std::vector<std::string> progress;  // code 1 texts, with the progress frame: "Compressing 3"
  std::vector<std::string> messages;  // code 2 texts
  std::vector<std::array<std::vector<uint8_t>, 4>> reconstructions;  // Y, Cr, Cb, alpha per frame
  uint32_t closeResult = 0;
  bool made = false;  // QuorMake gave a session
};

// The picture planes of every frame as the decoder delivers them (coded size rounded up to 8,
// chroma (size + 1) / 2 rounded up to 8), in the encoder's order Y, Cr, Cb, alpha.
struct DecodedMovie {
  bool opened = false;
  std::string error;
  uint32_t frames = 0;
  std::vector<std::array<std::vector<uint8_t>, 4>> planes;
  std::vector<bool> keys;
};
DecodedMovie DecodeMovie(const std::string& path, bool alpha);

class MakeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Makes `name` from `clip`; `onStatus` may answer status calls (nonzero asks to stop).
  MakeRun Make(const std::string& name, const Clip& clip, const MakeOptions& options = {});

  // Checks that every frame decodes to exactly the reconstruction the encoder wrote it with.
  void ExpectDecodesToReconstruction(const std::string& name, const MakeRun& run, bool alpha = false);

  std::filesystem::path dir_;
  QuorMakeStatusProc statusProc_ = nullptr;  // replaces the recording proc when set
};

std::vector<uint8_t> ReadBytes(const std::string& path);
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at);
// Luma PSNR of a decoded frame against the picture it was made from (BT.601 luma as the encoder
// computes it), over the picture's own size.
double LumaPsnr(const std::vector<uint8_t>& picture, uint32_t width, uint32_t height,
                const std::vector<uint8_t>& decodedLuma, uint32_t decodedStride);

}  // namespace quor::test
