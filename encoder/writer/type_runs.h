// Block types and sub-block types as symbols: a value equal to the one before is held back, and
// the held-back repeats are sent greedily as run symbols (15: 32 copies, 14: 12, 13: 8, 12: 4)
// while more than 32, 13 or more, 9 to 12 or 5 to 8 remain, fewer than 5 as plain symbols. The
// value before the first one counts as 0 (the decoder's last value at a chunk start).
#pragma once

#include <cstdint>
#include <span>

namespace quor::make {

template <class Emit>
void EmitRepeats(unsigned value, unsigned repeats, Emit&& emit) {
  while (repeats > 0) {
    if (repeats > 32) {
      emit(15u);
      repeats -= 32;
    } else if (repeats >= 13) {
      emit(14u);
      repeats -= 12;
    } else if (repeats >= 9) {
      emit(13u);
      repeats -= 8;
    } else if (repeats >= 5) {
      emit(12u);
      repeats -= 4;
    } else {
      for (; repeats > 0; --repeats) emit(value);
    }
  }
}

template <class Emit>
void EmitTypeSymbols(std::span<const uint8_t> values, Emit&& emit) {
  unsigned last = 0, pending = 0;
  for (const uint8_t v : values) {
    if (v == last) {
      ++pending;
      continue;
    }
    EmitRepeats(last, pending, emit);
    pending = 0;
    emit(unsigned(v));
    last = v;
  }
  EmitRepeats(last, pending, emit);
}

}  // namespace quor::make
