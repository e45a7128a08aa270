/*
 * Encodes one frame through the injected stages. After JobFits checks the buffers and a work area
 * is reserved, it sets colour costs, then for each present plane runs motion search (non-key
 * frames only) and block candidates on the workers. It then runs area candidates for each plane,
 * two allocations sharing one allocator, and the plane writers. The writers predict from the
 * previous reconstruction set and fill the current one. The sets swap and the colour costs are
 * corrected only after every plane is written, so a cancelled frame leaves previous unchanged.
 */
#include "frame_encoder.h"

#include "candidates.h"
#include "colour_cost.h"
#include "merging.h"
#include "work_area.h"
#include "workers.h"

namespace quor::make {
namespace {

constexpr const char* kCompressingText[kPlaneCount] = {"Compressing Y plane", "Compressing Cr plane",
                                                       "Compressing Cb plane", "Compressing alpha plane"};
// The Cb high-plane goes with the Cr one and has no text of its own.
constexpr const char* kHighPlaneText[kPlaneCount] = {"Compressing Y high-plane", "Compressing Cr high-plane", nullptr,
                                                     "Compressing alpha high-plane"};
constexpr const char* kEncodingText[kPlaneCount] = {"Encoding Y plane", "Encoding Cr plane", "Encoding Cb plane",
                                                    "Encoding alpha plane"};

// A plane fits only when its data is non-null and its dimensions match exactly.
bool Fits(Plane plane, uint32_t width, uint32_t height) {
  return plane.data && plane.width == width && plane.height == height;
}

bool JobFits(const FrameJob& job, const FrameStages& stages) {
  if (!job.reconstruction || !job.stats) return false;
  const ReconstructionSets& r = *job.reconstruction;
  // previous indexes one of the two sets, so any value above 1 is rejected.
  if (r.previous > 1) return false;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!job.layout.Has(p)) continue;
    const uint32_t w = job.layout.Width(p), h = job.layout.Height(p);
    // Blocks are 8 pixels square, so each present plane must be non-empty with both sides
    // multiples of 8.
    if (w == 0 || h == 0 || w % 8 || h % 8) return false;
    if (!Fits(job.source[p], w, h) || !Fits(r.set[0][p], w, h) || !Fits(r.set[1][p], w, h)) return false;
    // Each output buffer must hold at least the stage's own bound for that plane size.
    if (job.output[p].size() < stages.planeBytesBound(w, h)) return false;
  }
  return true;
}

}  // namespace

FrameResult EncodeFrame(const FrameJob& job, const FrameStages& stages) {
  FrameResult result;
  // The result starts as kInvalidJob, so an unfit job returns that outcome.
  if (!JobFits(job, stages)) return result;
  WorkArea area(job.layout, job.memory);
  if (!area.Reserved()) {
    result.outcome = FrameOutcome::kNoWorkArea;
    return result;
  }
  const FrameRecords& records = area.Records();
  ReconstructionSets& reconstruction = *job.reconstruction;
  const auto& previous = reconstruction.set[reconstruction.previous];
  const auto& current = reconstruction.set[1 - reconstruction.previous];
  std::array<QuorPlaneStats, kPlaneCount>& stats = *job.stats;
  const auto present = [&](unsigned p) { return job.layout.Has(p); };
  const auto say = [&](const char* text) {
    if (text && job.status) job.status(text);
  };
  // Cancel is checked only as each plane's stage begins; with a null cancel pointer, the frame
  // always runs to the end.
  const auto cancelled = [&] { return job.cancel && job.cancel->load() == kCancelFrame; };

  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (present(p)) SetColourCost(stats[p], job.source[p], previous[p], job.key);
  }

  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!present(p)) continue;
    say(kCompressingText[p]);
    if (cancelled()) {
      result.outcome = FrameOutcome::kCancelled;
      return result;
    }
    const PlaneRecords& r = records[p];
    const Plane source = job.source[p], reference = previous[p];
    const uint32_t columns = r.BlockColumns();
    const Costs costs = CostsOf(stats[p]);
    if (!job.key) {
      // Block i sits at column i % columns and row i / columns, times 8; e.g. with 40 columns, i =
      // 85 gives x = 40, y = 16. The motion vectors are written here before the next pass reads
      // them.
      RunWorkers(job.workers, uint32_t(r.blocks.size()), [&](uint32_t i) {
        BlockRecord& block = r.blocks[i];
        stages.searchMotion(source, reference, i % columns * 8, i / columns * 8, kMotionRange, block.dx, block.dy);
      });
    }
    RunWorkers(job.workers, uint32_t(r.blocks.size()), [&](uint32_t i) {
      stages.blockCandidates(source, reference, i % columns * 8, i / columns * 8, job.key, costs, r.blocks[i]);
    });
  }

  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!present(p)) continue;
    say(kHighPlaneText[p]);
    if (cancelled()) {
      result.outcome = FrameOutcome::kCancelled;
      return result;
    }
    const PlaneRecords& r = records[p];
    const Plane source = job.source[p], reference = previous[p];
    const uint32_t columns = r.AreaColumns();
    const Costs costs = CostsOf(stats[p]);
    RunWorkers(job.workers, uint32_t(r.areas.size()), [&](uint32_t i) {
      // Areas are 16 pixels square, laid out row by row in the same way as blocks.
      stages.areaCandidates(source, reference, i % columns * 16, i / columns * 16, job.key, costs, r.areas[i]);
    });
  }

  Allocator allocator;
  say("Allocating bandwidth");
  // Blocks are allocated first, then the same allocator serves merging and area allocation.
  AllocateBlocks(allocator, records, job.budget);
  say("Merging multi-resolution planes");
  MergeAndAllocateAreas(allocator, records, job.budget, stages.lowerConvexHull);

  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!present(p)) continue;
    say(kEncodingText[p]);
    if (cancelled()) {
      result.outcome = FrameOutcome::kCancelled;
      return result;
    }
    result.bytes[p] = stages.writePlane(previous[p], job.output[p], records[p].blocks, job.source[p], current[p],
                                        job.key, stats[p]);
  }

  // Flipping previous makes this frame's reconstruction the reference for the next frame.
  reconstruction.previous ^= 1;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (present(p)) CorrectColourCost(stats[p]);
  }
  result.outcome = FrameOutcome::kWritten;
  return result;
}

}  // namespace quor::make
