// The writer and patcher protocol, checkpoints and QuorMakeFlush. Writers (the thread that puts
// frames) never wait long: a patcher gives up after 250 ms. A host may flush from another thread
// while frames are being put.
#include "header_writer.h"
#include "quor_clock.h"
#include "session.h"

namespace quor::make {
namespace {

constexpr uint32_t kPatchWait = 250;

}  // namespace

WriterScope::WriterScope(Session& session) : session_(session) {
  session_.writers.fetch_add(1);
  while (session_.patchers.load() != 0) quor::Sleep(1);
}

WriterScope::~WriterScope() { session_.writers.fetch_sub(1); }

bool Checkpoint(Session& s) {
  s.patchers.fetch_add(1);
  const uint32_t start = JovTimerRead();
  while (s.writers.load() != 0 || s.patchers.load() != 1) {
    if (JovTimerRead() - start >= kPatchWait) {
      s.patchers.fetch_sub(1);
      return false;
    }
    quor::Sleep(1);
  }
  PatchHeader(s);
  s.patchers.fetch_sub(1);
  WriterScope writer(s);
  JovFileFlush(s.file, 1);
  return true;
}

}  // namespace quor::make

extern "C" int32_t QUOR_CALL QuorMakeFlush(QuorMakeSession* session) {
  if (!session) return 0;
  return quor::make::Checkpoint(*quor::make::AsSession(session)) ? 1 : 0;
}

extern "C" void QUOR_CALL QuorMakeCancel(QuorMakeSession* session, int32_t state) {
  if (session && (state == 1 || state == 2)) quor::make::AsSession(session)->cancel.store(state);
}
