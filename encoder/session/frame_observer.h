// A look at every frame as it is written: its number and the reconstruction that the next frame
// refers to, which is exactly what a decoder makes of the frame. For the library's own tests.
#pragma once

#include <cstdint>

#include "frame_planes.h"

namespace quor::make {

using FrameObserver = void (*)(void* context, uint32_t frame, const FramePlanes& reconstruction);
// Process-wide; null stops watching.
void SetFrameObserver(FrameObserver observer, void* context);
void ObserveFrame(uint32_t frame, const FramePlanes& reconstruction);

}  // namespace quor::make
