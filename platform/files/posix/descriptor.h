// The seam's handles are POSIX file descriptors.
#pragma once

#include "jov_os_file.h"

namespace jov::files {

inline int Descriptor(JovOsFile file) { return static_cast<int>(file); }

}  // namespace jov::files
