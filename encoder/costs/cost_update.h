// The per-frame update of a plane's prices from the bits its streams really took: every cost
// but the colour cost follows the last four frames that carried more than 10 of its values.
#pragma once

#include "plane_stats.h"

namespace quor::make {

// For c0, c1 and c3 .. c7: the histories move one place towards the oldest (entry 3 stays until
// the writer replaces it) and the cost becomes 256 * (sum of bits) / (sum of counts), held
// within the cost's bounds.
void UpdateCosts(QuorPlaneStats& stats);

}  // namespace quor::make
