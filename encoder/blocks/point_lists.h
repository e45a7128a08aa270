// Reductions of a point list (sorted by rate): the lower convex hull, thinning to a length limit
// and the non-dominated points.
#pragma once

#include <span>

#include "records.h"

namespace quor::make {

// Each takes the points in `points`, reduces them in place and returns how many remain.
unsigned LowerConvexHull(std::span<Point> points);
unsigned Thin(std::span<Point> points, unsigned limit);
unsigned NonDominated(std::span<Point> points);

}  // namespace quor::make
