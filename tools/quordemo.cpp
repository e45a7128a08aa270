// Writes the built-in demo movie: quordemo OUT.qor
#include <cstdio>
#include <string>

#include "quor_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quordemo OUT.qor\n");
    return 2;
  }
  std::string error;
  // WriteWholeFile returns false with the reason in `error`; status 1 is a failed write, status 2
  // is usage.
  if (!quor::art::WriteWholeFile(argv[1], quor::art::DemoMovie(), &error)) {
    std::fprintf(stderr, "quordemo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
