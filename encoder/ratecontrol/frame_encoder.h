// The frame encoder: one frame from its planes to the plane bitstreams. Colour costs; per
// plane motion search and block candidates, then area candidates, each stage on the workers;
// the first allocation, merging and the second allocation; the plane writers; the
// reconstruction swap and the colour-cost correction. Stage texts go to job.status in order;
// cancel state 2 ends the frame at the next plane's stage boundary.
#pragma once

#include "frame_job.h"
#include "frame_stages.h"

namespace quor::make {

FrameResult EncodeFrame(const FrameJob& job, const FrameStages& stages = DeclaredStages());

}  // namespace quor::make
