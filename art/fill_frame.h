// Video frames made of fill blocks (one colour over 8x8 pixels) and skip blocks (the block of
// the previous frame kept), in the luma plane and both chroma planes, written by the encoder's
// plane writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quor::art {

enum class Component { kY, kU, kV };

// The colour of a block in one component, or nothing to keep the previous frame's block there.
// (x, y) is the block's top left corner in luma pixels: multiples of 8 for luma, of 16 for the
// half-size chroma planes.
using BlockColour = std::function<std::optional<uint8_t>(uint32_t x, uint32_t y, Component which)>;

// The video data of one frame of a width x height picture: the luma size word, then the luma,
// V and U planes. Throws std::invalid_argument for an empty picture and std::length_error for
// one so wide that a row of block types does not fit a value-stream chunk (over 262136 pixels).
std::vector<uint8_t> FillFrame(uint32_t width, uint32_t height, const BlockColour& colour);

}  // namespace quor::art
