// QuorOpen and QuorClose: reading and checking the container, planning and allocating the
// movie's buffers, choosing between preload and read-ahead ring, opening the played tracks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "quor_bytes.h"
#include "quor_clock.h"
#include "movie.h"
#include "played_tracks.h"
#include "settings.h"
#include "worker_registry.h"

namespace quor {
namespace {

// What a movie is opened from.
struct Source {
  enum Kind { kFile, kDescriptor, kImage } kind = kFile;
  const char* path = nullptr;
  int fd = -1;
  const uint8_t* image = nullptr;
  size_t imageSize = 0;

  bool FromFile() const { return kind != kImage; }
};

uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

class MovieDeleter {
 public:
  void operator()(Movie* m) const {
    std::destroy_at(m);
    QuorFree(m);
  }
};
using MoviePtr = std::unique_ptr<Movie, MovieDeleter>;

MoviePtr NewMovie() {
  void* memory = QuorAlloc(sizeof(Movie));
  if (!memory) return nullptr;
  return MoviePtr(std::construct_at(static_cast<Movie*>(memory)));
}

// Allocates a batch of planned buffers; null entries on failure. Adds to memory used.
bool AllocateBatch(Movie& m, std::span<const uint32_t> sizes, std::span<uint8_t*> out) {
  const std::vector<uint32_t> planned = PlanSizes(sizes);
  for (size_t i = 0; i < planned.size(); ++i) {
    Buffer<uint8_t> block(static_cast<uint8_t*>(QuorAlloc(planned[i])));
    if (!block) return false;
    out[i] = block.get();
    m.memoryUsed += planned[i];
    m.owned.push_back(std::move(block));
  }
  return true;
}

template <typename T>
std::span<T> View(uint8_t* p, size_t count) {
  return {reinterpret_cast<T*>(p), count};
}

// Bytes of frame data from the first packet up to the end of the movie as the header gives it,
// cut to what the file or image really holds.
uint64_t HeldFrameBytes(const Header& h, uint64_t available, uint32_t firstFrame) {
  const uint64_t end = std::min({h.DataEnd(), available, uint64_t(0xFFFFFFFFu)});
  return end > firstFrame ? end - firstFrame : 0;
}

uint32_t ReadPriority(WorkerClient& client, uint32_t tick) {
  auto& m = *static_cast<Movie*>(client.owner);
  if (m.reader.readError) return 0;  // nothing more will ever be read
  const uint32_t p = m.reader.FillPercent();
  if (p < 50) return ~p;
  if (client.lastTick == tick) return 0;
  return 0x80000000u - client.lastTick;
}

void ReadServe(WorkerClient& client, uint32_t tick) {
  static_cast<Movie*>(client.owner)->reader.Idle();
  client.lastTick = tick;
}

uint32_t SoundPriority(WorkerClient& client, uint32_t tick) {
  return client.lastTick == tick ? 0 : ~client.lastTick;
}

void SoundServe(WorkerClient& client, uint32_t tick) {
  FeedActiveTracks(*static_cast<Movie*>(client.owner));
  client.lastTick = tick;
}

// Header: opens the file (or takes the image) and reads and checks the header and that the
// tables and index fit in what the file or image really holds (`available`).
const char* ReadHeader(Movie& m, const Source& src, uint64_t& available) {
  uint8_t bytes[kHeaderSize] = {};
  size_t length = 0;
  if (src.kind == Source::kImage) {
    length = std::min<size_t>(src.imageSize, kHeaderSize);
    if (src.image) std::memcpy(bytes, src.image, length);
    available = src.imageSize;
  } else {
    const bool opened = src.kind == Source::kFile ? m.reader.OpenFile(src.path) : m.reader.OpenDescriptor(src.fd);
    if (!opened) return kErrorOpening;
    length = m.reader.Read(0, bytes, kHeaderSize);
    available = m.reader.AvailableBytes();
  }
  if (const char* e = ParseHeader({bytes, length}, m.header)) return e;
  return CheckLayout(m.header, available);
}

// Flags: the caller's, with the file's grayscale bit, alpha only when the file has it, the
// display mode (the caller's, else the file's; 7 forces none) and the version's variants.
void ResolveFlags(Movie& m, uint32_t flags) {
  const Header& h = m.header;
  if (h.videoFlags & QUOR_VIDEO_GRAYSCALE) flags |= QUOR_OPEN_GRAYSCALE;
  if (!(h.videoFlags & QUOR_VIDEO_ALPHA)) flags &= ~uint32_t(QUOR_OPEN_ALPHA);
  uint32_t mode = (flags >> QUOR_OPEN_DISPLAY_MODE_SHIFT) & 7;
  if (mode == 0) mode = (h.videoFlags >> QUOR_OPEN_DISPLAY_MODE_SHIFT) & 7;
  if (mode == 7) mode = 0;
  flags = (flags & ~uint32_t(QUOR_OPEN_DISPLAY_MODE_MASK)) | (mode << QUOR_OPEN_DISPLAY_MODE_SHIFT);
  flags &= ~uint32_t(QUOR_OPEN_OLDER_VIDEO | QUOR_OPEN_OLDER_CONVERSION);
  if (h.version == 'f' || h.version == 'g') flags |= QUOR_OPEN_OLDER_VIDEO | QUOR_OPEN_OLDER_CONVERSION;
  if (h.version == 'h') flags |= QUOR_OPEN_OLDER_VIDEO;
  m.flags = flags;
  m.videoFlags = h.videoFlags;
  m.fileSizeLess8 = h.fileSizeLess8;
  m.frameCount = h.frameCount;
}

// Geometry: the shown size from the display mode, the planes' and change map's from the coded size.
void SetGeometry(Movie& m) {
  static constexpr uint8_t kWidthFactor[7] = {1, 1, 1, 2, 2, 2, 1};
  static constexpr uint8_t kHeightFactor[7] = {1, 2, 2, 1, 2, 2, 1};
  const Header& h = m.header;
  const uint32_t mode = (m.flags & QUOR_OPEN_DISPLAY_MODE_MASK) >> QUOR_OPEN_DISPLAY_MODE_SHIFT;
  m.width = h.width * kWidthFactor[mode];
  m.height = h.height * kHeightFactor[mode];
  m.chromaWidth = (((h.width + 1) / 2) + 7) & ~7u;
  m.chromaHeight = (((h.height + 1) / 2) + 7) & ~7u;
  m.lumaWidth = 2 * m.chromaWidth;
  m.lumaHeight = 2 * m.chromaHeight;
  m.blocksPerRow = m.lumaWidth / 16;
  m.blockCount = m.blocksPerRow * (m.lumaHeight / 16);
}

// Rate: the override when asked for and set, otherwise the file's; the whole-number rate is
// always the file's.
void SetFrameRate(Movie& m) {
  const Header& h = m.header;
  m.rateNumerator = h.rateNumerator;
  m.rateDenominator = h.rateDenominator;
  if (m.flags & QUOR_OPEN_RATE_OVERRIDE) {
    if (auto o = TakeRateOverride()) {
      m.rateNumerator = o->numerator;
      m.rateDenominator = o->denominator;
      m.rateOverridden = true;
      m.usedOverride = *o;
    }
  }
  m.timing.twoFrames =
      m.rateNumerator ? static_cast<uint32_t>(2000ull * m.rateDenominator / m.rateNumerator) : 2000;
  m.timing.wholeRate = WholeRate(h.rateNumerator, h.rateDenominator);
}

// The blocks that receive the three track tables and the frame index.
struct TableBlocks {
  uint8_t* sizes = nullptr;
  uint8_t* formats = nullptr;
  uint8_t* ids = nullptr;
  uint8_t* index = nullptr;
};

// Buffers: the record's planned buffers in one batch (change map, histories, track records,
// active list, value streams, track tables and index).
const char* AllocateBuffers(Movie& m, uint32_t requestedTracks, TableBlocks& tables) {
  const Header& h = m.header;
  const uint32_t trackRecords = std::max<uint32_t>(1, requestedTracks);
  const uint32_t historyWords = m.timing.wholeRate + 1;
  uint32_t streamSizes[QUOR_STREAM_COUNT];
  QuorStreamSizes(m.lumaWidth, streamSizes);
  std::vector<uint32_t> sizes;
  sizes.push_back(m.blockCount + 1);  // change map with its terminating byte
  for (int i = 0; i < kHistoryCount; ++i) sizes.push_back(4 * historyWords);
  sizes.push_back(static_cast<uint32_t>(sizeof(QuorSoundTrack)) * trackRecords);
  sizes.push_back(4 * trackRecords);  // active tracks
  for (uint32_t s : streamSizes) sizes.push_back(s);
  for (int i = 0; i < 3; ++i) sizes.push_back(std::max<uint32_t>(4 * h.trackCount, 4));
  sizes.push_back(static_cast<uint32_t>(h.IndexBytes()));
  std::vector<uint8_t*> blocks(sizes.size());
  m.memoryUsed = sizeof(Movie);
  if (!AllocateBatch(m, sizes, blocks)) return kErrorOutOfMemory;
  auto next = blocks.begin();
  m.changeMap = *next++;
  for (auto& history : m.timing.histories) history = View<uint32_t>(*next++, historyWords);
  m.soundTracks = View<QuorSoundTrack>(*next++, trackRecords);
  m.activeList = View<uint32_t>(*next++, trackRecords);
  for (int i = 0; i < QUOR_STREAM_COUNT; ++i) {
    m.streams.buffer[i] = *next++;
    m.streams.size[i] = streamSizes[i];
  }
  tables = {next[0], next[1], next[2], next[3]};
  return nullptr;
}

// Tables: the track tables and frame index copied out of the file or image and converted in
// place; then the index is checked against the header and against what the file really holds,
// and the peak data size and all-key-frames derived from it.
const char* ReadTables(Movie& m, const Source& src, const TableBlocks& tables, uint64_t available,
                       uint32_t& largestPacket) {
  const Header& h = m.header;
  const uint32_t n = h.trackCount;
  uint8_t* const blocks[4] = {tables.sizes, tables.formats, tables.ids, tables.index};
  const uint32_t bytes[4] = {4 * n, 4 * n, 4 * n, static_cast<uint32_t>(h.IndexBytes())};
  for (int i = 0; i < 4; ++i) {
    if (src.FromFile()) {
      if (m.reader.Read(kContinue, blocks[i], bytes[i]) != bytes[i]) return kErrorTables;
    } else {
      std::memcpy(blocks[i], src.image + h.TablesOffset() + 4ull * n * i, bytes[i]);
    }
    auto* words = reinterpret_cast<uint32_t*>(blocks[i]);
    for (uint32_t w = 0; w < bytes[i] / 4; ++w) words[w] = LoadLe32(blocks[i] + 4 * w);
  }
  m.trackSizes = View<const uint32_t>(tables.sizes, n);
  m.trackFormats = View<const uint32_t>(tables.formats, n);
  m.trackIds = View<const uint32_t>(tables.ids, n);
  m.frameIndex = View<const uint32_t>(tables.index, h.indexFrameCount + 1);
  if (const char* e = CheckIndex(h, m.frameIndex, available, largestPacket)) return e;
  const PeakData peak = FindPeakData(m.frameIndex, h.frameCount, m.timing.wholeRate);
  m.peakDataSize = peak.bytesPerSecond;
  m.peakFrame = peak.startFrame;
  m.allKeyFrames = AllKeyFrames(m.frameIndex, h.frameCount);
  return nullptr;
}

// Pictures: two (one when every frame is a key frame), with an alpha plane each when alpha is
// wanted, in one batch.
const char* AllocatePictures(Movie& m) {
  const uint32_t lumaBytes = m.lumaWidth * m.lumaHeight;
  const uint32_t pictureBytes = lumaBytes + 2 * m.chromaWidth * m.chromaHeight;
  const size_t pairs = m.allKeyFrames ? 1 : 2;
  const bool alpha = m.flags & QUOR_OPEN_ALPHA;
  std::vector<uint32_t> sizes(pairs, pictureBytes);
  if (alpha) sizes.insert(sizes.end(), pairs, lumaBytes);
  std::vector<uint8_t*> pictures(sizes.size());
  if (!AllocateBatch(m, sizes, pictures)) return kErrorOutOfMemory;
  m.pictures = {pictures[0], pictures[pairs - 1]};
  if (alpha) m.alphaPlanes = {pictures[pairs], pictures[2 * pairs - 1]};
  return nullptr;
}

// A file's frame data read whole into a buffer of the movie's own; the file is closed.
const char* PreloadFile(Movie& m, uint64_t bytes, uint32_t dataEnd, uint32_t speed) {
  // Only what the file really holds is allocated; a frame beyond it stops playback.
  if (bytes > 0) {
    m.ownedPreload.reset(static_cast<uint8_t*>(QuorAlloc(bytes)));
    if (!m.ownedPreload) return kErrorOutOfMemory;
    m.reader.SetBuffer(nullptr, 0, dataEnd, speed);
    m.preloadSize = m.reader.ReadFrame(0, m.FirstFrameOffset(), m.ownedPreload.get(), static_cast<uint32_t>(bytes));
    m.memoryUsed += static_cast<uint32_t>(bytes);
    // A short preload stops playback at the first frame it doesn't hold, not before.
    m.reader.readError = 0;
  }
  m.preload = m.ownedPreload.get();
  m.reader.Close();
  if (!m.preload) {
    static const uint8_t kEmpty[16] = {};
    m.preload = kEmpty;  // every packet is empty
  }
  return nullptr;
}

// A file read frame by frame into a frame buffer, through a read-ahead ring when memory allows.
// Neither is larger than the frame data the file really holds (`held` bytes): an index that
// points far beyond the file's end asks for no more memory than the file's size.
const char* SetUpRing(Movie& m, uint32_t ringSize, uint32_t largestPacket, uint64_t held, uint32_t speed) {
  const uint64_t heldBlocks = (held + kBlockSize - 1) / kBlockSize * kBlockSize;
  ringSize = static_cast<uint32_t>(std::min<uint64_t>(ringSize, heldBlocks));
  const uint64_t largest = std::min<uint64_t>(largestPacket, held);
  m.frameBufferSize = RoundUp(static_cast<uint32_t>(std::max<uint64_t>(largest, 1)), 16);
  const uint32_t frameSize[1] = {m.frameBufferSize};
  uint8_t* frameBlock[1];
  if (!AllocateBatch(m, frameSize, frameBlock)) return kErrorOutOfMemory;
  m.frameData = m.frameBuffer = frameBlock[0];
  if (ringSize > 0) {
    m.ring.reset(static_cast<uint8_t*>(QuorAlloc(ringSize)));
    // No memory: every frame is read directly, and the text tells why.
    if (!m.ring) QuorSetErrorText(kErrorOutOfMemory);
  }
  const uint32_t usedRing = m.ring ? ringSize : 0;
  m.memoryUsed += usedRing;
  // Read-ahead stops where the file really ends: a cut file then plays up to its first
  // incomplete frame, whose direct read comes back short.
  m.reader.SetBuffer(m.ring.get(), usedRing, static_cast<uint32_t>(m.FirstFrameOffset() + held), speed);
  return nullptr;
}

// Frame data: an image's own bytes; a file preloaded (when asked, or when the ring would hold
// nine tenths of it anyway) or read through the ring.
const char* SetUpFrameData(Movie& m, const Source& src, uint64_t available, uint32_t largestPacket) {
  const Header& h = m.header;
  uint32_t ringRequest = m.peakDataSize;
  if (m.flags & QUOR_OPEN_READ_BUFFER)
    if (auto o = TakeReadBufferOverride()) ringRequest = *o;
  uint32_t speed = 0;
  if (m.flags & QUOR_OPEN_SIMULATED_SPEED)
    if (auto o = TakeSimulatedSpeed()) speed = *o;
  const uint32_t first = m.FirstFrameOffset();
  const uint64_t held = HeldFrameBytes(h, available, first);
  if (!src.FromFile()) {
    m.preload = src.image + first;
    m.preloadSize = held;
    return nullptr;
  }
  const uint32_t dataEnd = static_cast<uint32_t>(std::min<uint64_t>(h.DataEnd(), 0xFFFFFFFFu));
  const uint32_t ringSize = Reader::RoundSize(ringRequest);
  if (uint64_t(ringSize) >= uint64_t(h.fileSizeLess8) * 9 / 10) m.flags |= QUOR_OPEN_PRELOAD;
  if (m.flags & QUOR_OPEN_PRELOAD) return PreloadFile(m, held, dataEnd, speed);
  return SetUpRing(m, ringSize, largestPacket, held, speed);
}

// The first frame loaded, the played tracks opened, the workers joined and the ring filled.
void StartPlayback(Movie& m, std::span<const uint32_t> requested, uint32_t openStart) {
  m.changeMap[m.blockCount] = 0;
  m.currentFrame = -1;
  m.rectCount = -1;
  QuorGoto(&m, 1);
  m.timing.openTime = Now() - openStart;
  m.soundTracks[0].speed = QUOR_SPEED_NORMAL;

  if (!OpenTracks(m, requested)) QuorSetErrorText(kErrorOutOfMemory);  // it plays without the track
  // Opening clears the records of tracks it drops; the schedule still runs at speed 1.0.
  if (m.soundTracks[0].speed == 0) m.soundTracks[0].speed = QUOR_SPEED_NORMAL;
  m.readClient.owner = m.soundClient.owner = &m;
  if (m.TrackActive()) {
    m.soundOn = 1;
    JoinWorker(WorkerKind::kSound, m.soundClient, SoundPriority, SoundServe);
  }
  const bool preloaded = m.preload != nullptr;
  m.reader.InstallHooks(&m.readClient);
  if (!preloaded && !(m.flags & QUOR_OPEN_NO_READ_THREAD))
    JoinWorker(WorkerKind::kRead, m.readClient, ReadPriority, ReadServe);
  if (!preloaded && !(m.flags & QUOR_OPEN_NO_INITIAL_FILL))
    while (m.reader.Idle() != 0) {
    }
}

// The steps of opening in order; null on success, otherwise the error text.
const char* OpenMovie(MoviePtr& out, const Source& src, uint32_t flags, std::span<const uint32_t> requested) {
  const uint32_t start = Now();
  MoviePtr holder = NewMovie();
  if (!holder) return kErrorOutOfMemory;
  Movie& m = *holder;
  uint64_t available = 0;
  if (const char* e = ReadHeader(m, src, available)) return e;
  ResolveFlags(m, flags);
  SetGeometry(m);
  SetFrameRate(m);
  TableBlocks tables;
  if (const char* e = AllocateBuffers(m, static_cast<uint32_t>(requested.size()), tables)) return e;
  uint32_t largestPacket = 0;
  if (const char* e = ReadTables(m, src, tables, available, largestPacket)) return e;
  if (const char* e = AllocatePictures(m)) return e;
  if (const char* e = SetUpFrameData(m, src, available, largestPacket)) return e;
  StartPlayback(m, requested, start);
  out = std::move(holder);
  return nullptr;
}

QuorMovie* Open(const Source& src, uint32_t flags) {
  if (!(flags & QUOR_OPEN_TRACK_LIST)) ResetChosenTracks();
  const std::vector<uint32_t> requested = ChosenTracks();
  ResetChosenTracks();
  QuorSetErrorText("");
  MoviePtr movie;
  // A failed open releases what it acquired, the file included, as the holder goes.
  if (const char* e = OpenMovie(movie, src, flags, requested)) QuorSetErrorText(e);
  return movie.release();
}

}  // namespace
}  // namespace quor

extern "C" QuorMovie* QuorOpen(const void* name, uint32_t flags) {
  using quor::Source;
  Source src;
  if (flags & QUOR_OPEN_MEMORY_IMAGE) {
    src.kind = Source::kImage;
    src.image = static_cast<const uint8_t*>(name);
    // A complete image: its size is the one its header gives.
    src.imageSize = 0;
    if (src.image && std::memcmp(src.image, "QOR", 3) == 0)
      src.imageSize = size_t(quor::LoadLe32(src.image + quor::HeaderOffset::kFileSizeLess8)) + 8;
    else if (src.image)
      src.imageSize = 4;
  } else if (flags & QUOR_OPEN_FILE_HANDLE) {
    src.kind = Source::kDescriptor;
    src.fd = static_cast<int>(reinterpret_cast<intptr_t>(name));
  } else {
    src.kind = Source::kFile;
    src.path = static_cast<const char*>(name);
    if (!src.path) {
      QuorSetErrorText(quor::kErrorOpening);
      return nullptr;
    }
  }
  return quor::Open(src, flags);
}

extern "C" QuorMovie* QuorOpenImage(const void* image, size_t size, uint32_t flags) {
  quor::Source src;
  src.kind = quor::Source::kImage;
  src.image = static_cast<const uint8_t*>(image);
  src.imageSize = image ? size : 0;
  return quor::Open(src, flags | QUOR_OPEN_MEMORY_IMAGE);
}

extern "C" void QuorClose(QuorMovie* movie) {
  using namespace quor;
  if (!movie) return;
  MoviePtr m(AsMovie(movie));
  FrameTimeBookkeeping(*m);
  m->paused = 1;
  for (uint32_t k = 0; k < m->activeCount; ++k)
    if (m->soundTracks[k].driver.pause) m->soundTracks[k].driver.pause(&m->soundTracks[k], 1);
  if (m->timing.framesDecoded) FeedActiveTracks(*m);
  LeaveWorkers(m->readClient, m->soundClient);
  CloseTracks(*m);
  m->reader.Close();
}
