#include "coder_tables.h"

namespace quor::audiocoder {

// d = -3 .. 7.
const std::array<float, 11> kSpread = {
    0.0000038f, 0.0010497f, 0.13477f, 1.0f,      0.07875f,   0.0146941f,
    0.0052495f, 0.0005273f, 0.0000507f, 0.0000048f, 0.0000004f,
};

}  // namespace quor::audiocoder
