// The chroma layouts: their names and the planes of a frame.
#include "y4m.h"

namespace quor::y4m {

const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::k420Jpeg: return "420jpeg";
    case Layout::k420Mpeg2: return "420mpeg2";
    case Layout::k420PalDv: return "420paldv";
    case Layout::k411: return "411";
    case Layout::k422: return "422";
    case Layout::k444: return "444";
    case Layout::k444Alpha: return "444alpha";
    case Layout::kMono: return "mono";
  }
  // Reached only for a value outside the enum, since every enumerator returns in the switch.
  return "?";
}

// Chroma sides round up: a width of 5 gives 3 in 4:2:0 and 4:2:2, and (5 + 3) / 4 = 2 in 4:1:1.
// Mono returns the luma plane alone, and 444alpha appends a full-size fourth plane.
std::vector<PlaneSize> FramePlanes(const StreamInfo& info) {
  const uint32_t w = info.width, h = info.height;
  std::vector<PlaneSize> planes{{w, h}};
  PlaneSize chroma{};
  switch (info.layout) {
    case Layout::k420Jpeg:
    case Layout::k420Mpeg2:
    case Layout::k420PalDv: chroma = {(w + 1) / 2, (h + 1) / 2}; break;
    case Layout::k411: chroma = {(w + 3) / 4, h}; break;
    case Layout::k422: chroma = {(w + 1) / 2, h}; break;
    case Layout::k444:
    case Layout::k444Alpha: chroma = {w, h}; break;
    case Layout::kMono: return planes;
  }
  planes.push_back(chroma);
  planes.push_back(chroma);
  if (info.layout == Layout::k444Alpha) planes.push_back({w, h});
  return planes;
}

// For 640 x 480 in 4:2:0 this is 307200 + 2 * 76800 = 460800 bytes.
size_t FrameBytes(const StreamInfo& info) {
  size_t bytes = 0;
  for (const PlaneSize& p : FramePlanes(info)) bytes += p.Bytes();
  return bytes;
}

// The line always says progressive (Ip) and square pixels (A1:1). The rate is written as given, so
// 0:0 stays 0:0.
std::string HeaderLine(const StreamInfo& info) {
  return "YUV4MPEG2 W" + std::to_string(info.width) + " H" + std::to_string(info.height) + " F" +
         std::to_string(info.rateNumerator) + ":" + std::to_string(info.rateDenominator) + " Ip A1:1 C" +
         LayoutName(info.layout) + "\n";
}

}  // namespace quor::y4m
