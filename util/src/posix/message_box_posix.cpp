// Without a desktop, a message goes to the standard error stream as "caption: text".
#include <cstdio>

namespace jov::util {

void ShowPlatformErrorMessage(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace jov::util
