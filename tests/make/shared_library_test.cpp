// libquormake as an outside host sees it: loaded with dlopen, driven through dlsym and the
// documented argument lists, exporting its interface and nothing else, and binding its own
// helpers (jovmalloc...) inside itself even when the host has functions of the same names.
#include <dlfcn.h>

#include "make_fixture.h"
#include "quormake.h"

namespace quor::test {
namespace {

extern "C" int CHostMakesMovie(const char* path, uint32_t frames);

class SharedLibrary : public MakeTest {};

TEST_F(SharedLibrary, AHostInCWithTheHeaderAlone) {
  EXPECT_EQ(CHostMakesMovie(Path("c.qor").c_str(), 5), 5);
  const DecodedMovie d = DecodeMovie(Path("c.qor"), false);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.planes.size(), 5u);
  EXPECT_EQ(sizeof(QuorMakeTrack), sizeof(void*) == 8 ? 40u : 28u);
}

uint32_t g_libraryBlocks = 0;
void* QUOR_CALL CountingAllocate(uint32_t bytes) {
  ++g_libraryBlocks;
  return std::malloc(bytes);
}
void QUOR_CALL CountingRelease(void* p) { std::free(p); }

TEST_F(SharedLibrary, AHostDrivesItThroughDlsym) {
  void* library = dlopen(QUORMAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const char* names[] = {"QuorMake",      "QuorMakePutVideo", "QuorMakeFlush", "QuorMakeClose", "QuorMakeCancel",
                         "QuorMakeSetMaxCPUs", "QuorMix", "JovSetMemory", "jovmalloc",     "jovfree",       "JovTimerRead"};
  for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Nothing of its insides: the encoder's stages, the buffered file, the allocator's helpers.
  for (const char* hidden : {"JovFileOpen", "JovFileCreateWithRead", "QuorDecodePlane", "QuorAlloc",
                             "_ZN4quor4make11WorkerCountEv", "QuorMakePutPlanes"})
    EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;

  auto make = reinterpret_cast<decltype(&QuorMake)>(dlsym(library, "QuorMake"));
  auto put = reinterpret_cast<decltype(&QuorMakePutVideo)>(dlsym(library, "QuorMakePutVideo"));
  auto close = reinterpret_cast<decltype(&QuorMakeClose)>(dlsym(library, "QuorMakeClose"));
  auto setMemory = reinterpret_cast<decltype(&JovSetMemory)>(dlsym(library, "JovSetMemory"));
  setMemory(CountingAllocate, CountingRelease);
  const Clip clip = MakeClip(ClipKind::kPanAndZoom, 32, 16, 3);
  QuorMakeSession* s = make(Path("dl.qor").c_str(), 32 * 4, 32, 16, 3, 0, 0, 25, 1, 0, nullptr, 2, nullptr);
  ASSERT_NE(s, nullptr);
  for (const auto& picture : clip.frames) put(s, 1000, 10000, 0, picture.data());
  EXPECT_EQ(s->framesWritten, 3u);
  EXPECT_GT(close(s, 0), 0u);
  // The library's own jovmalloc served the session and the buffered file; the host's
  // functions of the same names saw nothing of it.
  EXPECT_GT(g_libraryBlocks, 2u);
  const uint32_t before = g_libraryBlocks;
  void* mine = jovmalloc(100);
  jovfree(mine);
  EXPECT_EQ(g_libraryBlocks, before);
  setMemory(nullptr, nullptr);
  dlclose(library);
  const DecodedMovie d = DecodeMovie(Path("dl.qor"), false);
  ASSERT_TRUE(d.opened) << d.error;
  EXPECT_EQ(d.planes.size(), 3u);
}

}  // namespace
}  // namespace quor::test
