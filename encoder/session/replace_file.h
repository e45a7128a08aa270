// A finished temporary file put in its destination's place: renamed over it in one step, unless
// the destination is in use (or not a file), when the new file keeps its temporary name.
#pragma once

#include "quormake.h"

namespace quor::make {

// Reports "Quor couldn't overwrite, ..." or "Quor couldn't rename the temporary file." through
// `status` (code 2, with `session` as its session argument) when there is one.
void PutInPlace(const char* destination, const char* temporary, QuorMakeStatusProc status,
                QuorMakeSession* session);

}  // namespace quor::make
