// Comparing and printing points in test expectations.
#pragma once

#include <ostream>

#include "records.h"

namespace quor::make {

// All four fields must match, so tests catch any difference in rate or distortion too.
inline bool operator==(const Point& a, const Point& b) {
  return a.type == b.type && a.parameter == b.parameter && a.rate == b.rate && a.distortion == b.distortion;
}

// GoogleTest finds this by argument lookup and prints points readably in failure messages.
inline void PrintTo(const Point& p, std::ostream* out) {
  *out << "{type " << int(p.type) << ", parameter " << p.parameter << ", rate " << p.rate << ", distortion "
       << p.distortion << "}";
}

}  // namespace quor::make
