// The library's memory: jovmalloc's blocks and hooks, and the grouped reservation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memory_hooks.h"
#include "quormake.h"

namespace quor::test {
namespace {

// Records every hook call. refuse makes the allocation hook answer an all-ones pointer; defer
// makes it answer null.
struct HookLog {
  std::vector<uint32_t> asked;
  std::vector<void*> given, released;
  bool refuse = false, defer = false;
};
HookLog* g_log = nullptr;

void* QUOR_CALL Allocate(uint32_t bytes) {
  g_log->asked.push_back(bytes);
  // The all-ones value is this test's refusal; the test below expects jovmalloc to give null
  // without falling back to the heap.
  if (g_log->refuse) return reinterpret_cast<void*>(~uintptr_t(0));
  // Null hands the request on to the heap, as the deferral test expects.
  if (g_log->defer) return nullptr;
  void* p = std::malloc(bytes);
  g_log->given.push_back(p);
  return p;
}
void QUOR_CALL Release(void* p) {
  g_log->released.push_back(p);
  std::free(p);
}
// Fails the test if called, showing that jovfree uses the release hook stored with the block
// rather than the current one.
void QUOR_CALL OtherRelease(void*) { ADD_FAILURE() << "the release hook of the block's allocation is used"; }

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log_; }
  void TearDown() override {
    // Restores the default hooks so later tests allocate from the heap.
    JovSetMemory(nullptr, nullptr);
    g_log = nullptr;
  }
  HookLog log_;
};

TEST_F(Memory, BlocksAreAlignedWithTheirAdvanceAndOriginBeforeThem) {
  for (uint32_t bytes : {1u, 31u, 32u, 100u, 65536u}) {
    auto* block = static_cast<uint8_t*>(jovmalloc(bytes));
    ASSERT_NE(block, nullptr);
    // Blocks are 32-byte aligned. The byte before holds the advance from the allocation's origin,
    // 33 to 64. The byte two before marks the source: 0 for the heap.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_GE(block[-1], 33);
    EXPECT_LE(block[-1], 64);
    EXPECT_EQ(block[-2], 0) << "from the heap";
    std::memset(block, 0x5A, bytes);
    jovfree(block);
  }
  // Zero and 0xFFFFFFFF-byte requests both give null, and freeing null is accepted.
  EXPECT_EQ(jovmalloc(0), nullptr);
  EXPECT_EQ(jovmalloc(0xFFFFFFFFu), nullptr);
  jovfree(nullptr);
}

TEST_F(Memory, HookBlocksGoBackToTheReleaseHookOfTheirAllocation) {
  JovSetMemory(Allocate, Release);
  auto* block = static_cast<uint8_t*>(jovmalloc(1000));
  ASSERT_NE(block, nullptr);
  // The hook is asked for 64 bytes beyond the request: 1000 gives 1064.
  ASSERT_EQ(log_.asked, std::vector<uint32_t>{1064});  // 64 bytes more
  EXPECT_EQ(block[-2], 3) << "from the hook";
  // Stepping back by the advance byte reaches the pointer the hook returned.
  EXPECT_EQ(block - block[-1], log_.given[0]);
  // The hook is swapped before freeing, so only a release routed through the block's own hook
  // passes.
  JovSetMemory(Allocate, OtherRelease);
  jovfree(block);
  EXPECT_EQ(log_.released, log_.given);
}

TEST_F(Memory, AHookMayDeferToTheHeapOrRefuse) {
  JovSetMemory(Allocate, Release);
  log_.defer = true;
  void* heap = jovmalloc(50);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(heap)[-2], 0);
  jovfree(heap);
  // A block the heap supplied after deferral does not go to the release hook.
  EXPECT_TRUE(log_.released.empty());
  log_.defer = false;
  log_.refuse = true;
  EXPECT_EQ(jovmalloc(50), nullptr);
  // Both requests reached the hook; the refused one did not fall back to the heap.
  EXPECT_EQ(log_.asked.size(), 2u);
}

TEST_F(Memory, AReservationCarvesOneBlockInRegistrationOrder) {
  make::Reservation r;
  uint8_t *a = nullptr, *b = nullptr, *c = nullptr;
  ASSERT_TRUE(r.Add(size_t(5), &a));
  ASSERT_TRUE(r.Add(size_t(16), &b));
  ASSERT_TRUE(r.Add(size_t(33), &c));
  auto* own = static_cast<uint8_t*>(r.Take(20));
  ASSERT_NE(own, nullptr);
  // Take's own 20 bytes round up to 32. The parts follow, each rounded up to 16: 5 and 16 take 16,
  // 33 takes 48.
  EXPECT_EQ(a, own + 32);  // 20 rounded up to 32
  EXPECT_EQ(b, a + 16);
  EXPECT_EQ(c, b + 16);
  // Writes all 112 bytes to show the one block holds every part.
  std::memset(own, 1, 32 + 16 + 16 + 48);
  jovfree(own);
  // The list was emptied: a second take holds only its own part.
  uint8_t* d = nullptr;
  ASSERT_TRUE(r.Add(size_t(8), &d));
  own = static_cast<uint8_t*>(r.Take(0));
  EXPECT_EQ(d, own);
  jovfree(own);
  // At most 1024 parts; a block that cannot be had leaves the destinations alone.
  std::vector<uint8_t*> parts(1025, nullptr);
  // 1024 parts are accepted and the 1025th Add is refused; the following Take gives null and
  // assigns no destination.
  for (size_t i = 0; i < 1024; ++i) ASSERT_TRUE(r.Add(size_t(1), &parts[i]));
  EXPECT_FALSE(r.Add(size_t(1), &parts[1024]));
  EXPECT_EQ(r.Take(0), nullptr);
  EXPECT_EQ(parts[0], nullptr);
}

}  // namespace
}  // namespace quor::test
