// Kept apart from the frame encoder so that it alone ties the encoder to the block stages.
#include "candidates.h"
#include "frame_stages.h"
#include "plane_writer.h"
#include "point_lists.h"

namespace quor::make {

const FrameStages& DeclaredStages() {
  static constexpr FrameStages stages{SearchMotion, BlockCandidates, AreaCandidates,
                                      LowerConvexHull, PlaneBytesBound, WritePlane};
  return stages;
}

}  // namespace quor::make
