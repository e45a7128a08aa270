/*
 * Writes the decoded pictures as a YUV4MPEG2 stream, with an optional second, mono stream of the
 * alpha plane. The constructor writes each stream's header from the movie's coded size and frame
 * rate. Put copies the current picture's planes row by row behind a FRAME line into the reused
 * frame_ buffer and writes it as one block per stream. Finish completes the main stream before the
 * alpha one.
 */
#include "y4m_frames.h"

#include <cstring>

#include "quor.h"
#include "quor_info.h"

namespace {

// Six characters, without the terminator, which is why frame_ takes kFrame to kFrame + 6.
constexpr char kFrame[] = "FRAME\n";

// Appends `height` rows of `width` bytes from a plane of row stride `stride`.
void AppendPlane(std::vector<uint8_t>& out, const uint8_t* plane, uint32_t stride, uint32_t width,
                 uint32_t height) {
  const size_t at = out.size();
  out.resize(at + size_t(width) * height);
  uint8_t* to = out.data() + at;
  // Only `width` bytes of each row are copied, so stride padding is dropped: width 320 with stride
  // 384 copies 320 of every 384 bytes.
  for (uint32_t y = 0; y < height; ++y, to += width) std::memcpy(to, plane + size_t(y) * stride, width);
}

}  // namespace

Y4mFrames::Y4mFrames(QuorMovie* movie, const std::string& path, const std::string& alphaPath) : out_(path) {
  if (!alphaPath.empty() && !(movie->flags & QUOR_OPEN_ALPHA)) Fail("the movie has no alpha plane");
  QuorMovieInfo info{};
  QuorGetMovieInfo(movie, &info);
  gray_ = (movie->flags & QUOR_OPEN_GRAYSCALE) != 0;
  olderRoles_ = info.version == 'f' || info.version == 'g';
  const std::string stream = "YUV4MPEG2 W" + std::to_string(info.codedWidth) + " H" +
                             std::to_string(info.codedHeight) + " F" + std::to_string(info.rateNumerator) +
                             ":" + std::to_string(info.rateDenominator) + " Ip A1:1";
  const std::string header = stream + (gray_ ? " Cmono\n" : " C420jpeg\n");
  out_.Write(header.data(), header.size());
  if (!alphaPath.empty()) {
    alpha_ = std::make_unique<OutputFile>(alphaPath);
    const std::string alphaHeader = stream + " Cmono\n";
    alpha_->Write(alphaHeader.data(), alphaHeader.size());
  }
}

void Y4mFrames::Put(QuorMovie* movie, uint32_t) {
  QuorPicture p{};
  QuorGetPicture(movie, &p);
  // assign resets frame_ to the FRAME line alone and keeps its capacity for the next frame.
  frame_.assign(kFrame, kFrame + 6);
  AppendPlane(frame_, p.plane[0], p.stride[0], p.width, p.height);
  if (!gray_) {
    // YUV4MPEG2 wants the blue difference first; for other versions it is plane 2, so the planes
    // are swapped.
    const int u = olderRoles_ ? 1 : 2, v = olderRoles_ ? 2 : 1;
    AppendPlane(frame_, p.plane[u], p.stride[u], p.chromaWidth, p.chromaHeight);
    AppendPlane(frame_, p.plane[v], p.stride[v], p.chromaWidth, p.chromaHeight);
  }
  out_.Write(frame_.data(), frame_.size());
  if (alpha_) {
    frame_.assign(kFrame, kFrame + 6);
    // The alpha plane is read with plane 0's stride, at the full picture size.
    AppendPlane(frame_, p.alpha, p.stride[0], p.width, p.height);
    alpha_->Write(frame_.data(), frame_.size());
  }
}

void Y4mFrames::Finish() {
  out_.Finish();
  if (alpha_) alpha_->Finish();
}
