/*
 * Holds one process-wide choice of where new audio tracks play: a sound card device, or a WAV
 * capture file that may be paced. SelectSoundCard and SelectCapture replace that choice under
 * g_mutex. ForNewTrack copies it, and for a capture with a path it opens a WAV sink. The sink's
 * file name is numbered by how many capture sinks are open at that moment. A shared deleter lowers
 * that count once the last owner lets go. OpenLooping and OpenQueue then open the device kind that
 * was asked for, on the card or on the sink, with the library clock.
 */
#include "output_target.h"

#include <atomic>
#include <mutex>

#include "quor_clock.h"

namespace quor::sound {
namespace {

// The defaults describe the sound card choice; paced only changes queue devices opened for
// capture.
struct Selection {
  bool capture = false;
  bool paced = true;
  std::string device;  // sound card output name
  std::string path;    // capture file
};

std::mutex g_mutex;
Selection g_selection;
// Number of capture sinks now alive: raised after a successful open, lowered by the sink's
// deleter.
std::atomic<uint32_t> g_openCaptures{0};

uint32_t LibraryClock() { return quor::Now(); }

}  // namespace

// With open 0 the path is used unchanged; otherwise "-N" goes before the extension, N being open +
// 1, e.g. "out/a.wav" with 1 open gives "out/a-2.wav".
std::string CapturePath(const std::string& path, uint32_t open) {
  if (open == 0) return path;
  const size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // With no dot, a dot inside a directory name ("x.d/a"), or a name that starts with a dot
  // ("dir/.wav", or ".wav", where npos + 1 wraps to 0), the number goes at the very end, e.g.
  // "dir/.wav-2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
    dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(open + 1) + path.substr(dot);
}

void SelectSoundCard(std::string device) {
  std::lock_guard lock(g_mutex);
  // Choosing a card drops any capture path and resets paced to true.
  g_selection = Selection{false, true, std::move(device), {}};
}

void SelectCapture(std::string path, bool paced) {
  std::lock_guard lock(g_mutex);
  g_selection = Selection{true, paced, {}, std::move(path)};
}

std::optional<OutputTarget> OutputTarget::ForNewTrack(const jov::AudioFormat& format) {
  Selection s;
  {
    std::lock_guard lock(g_mutex);
    // A copy taken under the lock, so a selection made later does not change this track and the
    // file is opened outside the lock.
    s = g_selection;
  }
  OutputTarget t;
  t.capture_ = s.capture;
  t.paced_ = s.paced;
  t.device_ = s.device;
  // A card, or a capture with an empty path, gives a target whose sink is null.
  if (!s.capture || s.path.empty()) return t;
  std::unique_ptr<jov::AudioSink> file = jov::OpenWavSink(CapturePath(s.path, g_openCaptures.load()), format);
  // A failed open gives no target and leaves the count unchanged.
  if (!file) return std::nullopt;
  ++g_openCaptures;
  // The deleter destroys the sink and then lowers the count, so the count follows the last shared
  // owner and not this target.
  t.sink_ = std::shared_ptr<jov::AudioSink>(file.release(), [](jov::AudioSink* sink) {
    std::unique_ptr<jov::AudioSink> owned(sink);
    --g_openCaptures;
  });
  return t;
}

std::unique_ptr<jov::LoopingDevice> OutputTarget::OpenLooping(const jov::AudioFormat& format,
                                                              uint32_t bytes) const {
  if (!capture_) return jov::OpenSoundCardLooping(format, bytes, device_);
  // Looping capture is always paced, whatever paced_ says; only the queue honours it.
  return jov::OpenCaptureLooping(format, bytes, {sink_, &LibraryClock, true});
}

std::unique_ptr<jov::QueueDevice> OutputTarget::OpenQueue(const jov::AudioFormat& format, uint32_t count,
                                                          uint32_t bytes) const {
  if (!capture_) return jov::OpenSoundCardQueue(format, count, bytes, device_);
  return jov::OpenCaptureQueue(format, count, bytes, {sink_, &LibraryClock, paced_});
}

}  // namespace quor::sound
