// Writes the source file that holds the end picture's movie bytes: gen OUT.cpp
#include <cstdio>
#include <string>

#include "quor_art.h"

// Exits with 2 on a wrong argument count, 1 when the file cannot be written, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.cpp\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> bytes = quor::art::EndPicture();
  std::string text = "// Generated at build time: the end picture as movie bytes.\n#include \"end_picture.h\"\n\n";
  text += "namespace quor::player {\nnamespace {\nconstexpr unsigned char kBytes[] = {";
  // A line break comes before every 24th byte, the first included; each byte is written in decimal
  // with a trailing comma, which an initializer list accepts.
  for (size_t i = 0; i < bytes.size(); ++i) text += (i % 24 == 0 ? "\n" : "") + std::to_string(bytes[i]) + ",";
  text += "\n};\n}  // namespace\n\n";
  text += "std::span<const uint8_t> EndPictureMovie() { return {kBytes, sizeof kBytes}; }\n\n";
  text += "}  // namespace quor::player\n";
  std::string error;
  // The generated text is handed over as bytes, without a terminator.
  if (!quor::art::WriteWholeFile(argv[1], {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
