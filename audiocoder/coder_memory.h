// The allocator the coder takes its one block from, defined by whichever library links it. The
// size is declared as size_t: a caller passing the full register is right for both the encoder's
// definition (32-bit) and the utility library's.
#pragma once

#include <cstddef>

#include "quor_export.h"

extern "C" {
void* QUOR_CALL jovmalloc(size_t bytes);
void QUOR_CALL jovfree(void* block);
}
