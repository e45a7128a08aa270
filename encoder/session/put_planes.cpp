// QuorMakePutPlanes: pictures already in planes, copied into the window's slot and padded.
#include <cstring>

#include "picture_convert.h"
#include "quormake_planes.h"
#include "session.h"

using namespace quor::make;

namespace {

// Copies `width` bytes per row at the source stride, then pads to the plane's padded size.
void CopyPlane(const uint8_t* from, int32_t stride, uint32_t width, uint32_t height, Plane to) {
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(const_cast<uint8_t*>(to.At(0, y)), from + ptrdiff_t(y) * stride, width);
  PadPlane(to, width, height);
}

}  // namespace

extern "C" void QuorMakePutPlanes(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes,
                                  int32_t keyRequest, const QuorMakePlanes* planes) {
  // A call without luma, or a colour session without both chroma planes, returns without taking
  // the picture.
  if (!session || !planes || !planes->luma) return;
  Session& s = *AsSession(session);
  if (s.layout.colour && (!planes->red || !planes->blue)) return;
  if (!AcceptsPicture(s)) return;
  // The picture is written into the window slot at index `buffered` before AddToWindow is told of
  // it.
  const FramePlanes& slot = s.window.planes[s.window.buffered];
  CopyPlane(planes->luma, planes->lumaStride, s.width, s.height, slot[kPlaneY]);
  if (s.layout.colour) {
    // Half size rounded up, matching the chroma size ConvertPicture uses.
    const uint32_t cw = (s.width + 1) / 2, ch = (s.height + 1) / 2;
    CopyPlane(planes->red, planes->redStride, cw, ch, slot[kPlaneCr]);
    CopyPlane(planes->blue, planes->blueStride, cw, ch, slot[kPlaneCb]);
  }
  if (s.layout.alpha) {
    if (planes->alpha) {
      CopyPlane(planes->alpha, planes->alphaStride, s.width, s.height, slot[kPlaneAlpha]);
    } else {
      const Plane a = slot[kPlaneAlpha];
      // With no alpha given, the whole padded alpha plane is set to 255.
      std::memset(const_cast<uint8_t*>(a.data), 255, size_t(a.width) * a.height);
    }
  }
  // Target, maximum and key request pass on to the window with the filled slot.
  AddToWindow(s, targetBytes, maximumBytes, keyRequest);
}
