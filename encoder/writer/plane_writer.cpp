// The plane writer: pass 1 codes every block's chosen point into the value streams, the rows'
// private payloads and the reconstruction; the code tables follow from the symbol counts; pass 2
// writes the header, each row's due chunks and its payloads; then the cost feedback.
#include "plane_writer.h"

#include <algorithm>
#include <vector>

#include "bit_limits.h"
#include "block_coder.h"
#include "chunk_writer.h"
#include "code_table_choice.h"
#include "plane_streams.h"

namespace quor::make {
namespace {

// The 23 maps of the plane header, in header order.
struct PlaneCodes {
  CodeChoice types, subTypes, colourHigh[16], colourLow, patterns, xs, ys, runs;

  explicit PlaneCodes(const Frequencies& f)
      : types(ChooseCode(f.types)), subTypes(ChooseCode(f.subTypes)), colourLow(ChooseCode(f.colourLow)),
        patterns(ChooseCode(f.patterns)), xs(ChooseCode(f.xs)), ys(ChooseCode(f.ys)), runs(ChooseCode(f.runs)) {
    for (unsigned c = 0; c < 16; ++c) colourHigh[c] = ChooseCode(f.colourHigh[c]);
  }
  void Write(BitWriter& out) const {
    WriteCodeChoice(out, types);
    WriteCodeChoice(out, subTypes);
    for (const CodeChoice& c : colourHigh) WriteCodeChoice(out, c);
    WriteCodeChoice(out, colourLow);
    WriteCodeChoice(out, patterns);
    WriteCodeChoice(out, xs);
    WriteCodeChoice(out, ys);
    WriteCodeChoice(out, runs);
  }
};

// Pass 1 over all blocks. Returns the bit offset of each row's payloads (and the end).
std::vector<size_t> CodeBlocks(Plane previous, std::span<const BlockRecord> blocks, Plane source,
                               MutablePlane current, PlaneStreams& streams, BitWriter& payload) {
  const uint32_t columns = source.width / 8, rows = source.height / 8;
  BlockCoder coder(previous, source, current, streams, payload);
  std::vector<size_t> rowPayload(rows + 1);
  std::vector<uint8_t> continued(columns, 0);  // the odd-row halves of scaled areas
  for (uint32_t by = 0; by < rows; ++by) {
    rowPayload[by] = payload.BitCount();
    for (uint32_t bx = 0; bx < columns;) {
      if (continued[bx]) {
        streams.AddType(kScaled);  // the lower half of the area above: nothing else
        continued[bx] = 0;
        bx += 2;
        continue;
      }
      const BlockRecord& record = blocks[size_t(by) * columns + bx];
      if (record.chosen.type == kScaled) {
        // An area is only where its 16x16 lies inside the plane at even block rows and columns;
        // a record that asks for one elsewhere is coded raw.
        if (by % 2 == 0 && bx % 2 == 0 && bx + 1 < columns && by + 1 < rows) {
          coder.CodeArea(record.subType, record.chosen.parameter, bx * 8, by * 8);
          continued[bx] = 1;
          bx += 2;
          continue;
        }
        BlockRecord raw = record;
        raw.chosen.type = kRaw;
        coder.CodeBlock(raw, bx * 8, by * 8);
      } else {
        coder.CodeBlock(record, bx * 8, by * 8);
      }
      ++bx;
    }
    streams.EndRow();
  }
  rowPayload[rows] = payload.BitCount();
  streams.EndPlane();
  return rowPayload;
}

// Where each stream stands in pass 2.
struct StreamState {
  size_t next = 0;             // the next chunk to write
  int64_t consumedAfter = -1;  // the stream is used up at the start of every later row
  bool silenced = false;       // its zero count is written
  uint64_t bits = 0;           // every bit of its chunks and its zero count
};

class ChunkSchedule {
 public:
  ChunkSchedule(const PlaneStreams& streams, const PlaneCodes& codes, uint32_t width)
      : streams_(streams), codes_(codes) {
    for (unsigned s = 0; s < kStreamCount; ++s) countBits_[s] = CountBits(s, width);
  }

  // The chunks (or zero counts) due at the start of block row `row`, in stream order.
  void WriteRowStart(BitWriter& out, uint32_t row) {
    Due(out, row, kTypeStream, streams_.types,
        [&](auto values) { WriteTypeChunk(out, values, countBits_[kTypeStream], codes_.types); });
    Due(out, row, kSubTypeStream, streams_.subTypes,
        [&](auto values) { WriteTypeChunk(out, values, countBits_[kSubTypeStream], codes_.subTypes); });
    Due(out, row, kColourStream, streams_.colours, [&](auto values) {
      WriteColourChunk(out, values, countBits_[kColourStream], codes_.colourHigh, codes_.colourLow, context_);
    });
    Due(out, row, kPatternStream, streams_.patterns,
        [&](auto values) { WritePatternChunk(out, values, countBits_[kPatternStream], codes_.patterns); });
    Due(out, row, kXStream, streams_.xs,
        [&](auto values) { WriteOffsetChunk(out, values, countBits_[kXStream], codes_.xs); });
    Due(out, row, kYStream, streams_.ys,
        [&](auto values) { WriteOffsetChunk(out, values, countBits_[kYStream], codes_.ys); });
    Due(out, row, kIntraDcStream, streams_.intraDc,
        [&](auto values) { WriteDcChunk(out, values, countBits_[kIntraDcStream], true); });
    Due(out, row, kInterDcStream, streams_.interDc,
        [&](auto values) { WriteDcChunk(out, values, countBits_[kInterDcStream], false); });
    Due(out, row, kRunStream, streams_.runs,
        [&](auto values) { WriteRunChunk(out, values, countBits_[kRunStream], codes_.runs); });
  }

  uint64_t Bits(unsigned stream) const { return state_[stream].bits; }
  // A chunk held more values than its count field carries (only rows of more than 32767 values,
  // which planes over 4032 samples wide can have): the plane cannot be written.
  bool Failed() const { return failed_; }

 private:
  template <class T, class Write>
  void Due(BitWriter& out, uint32_t row, unsigned stream, const ValueStore<T>& store, Write&& write) {
    StreamState& s = state_[stream];
    if (s.silenced || int64_t(row) <= s.consumedAfter) return;
    const size_t before = out.BitCount();
    if (s.next < store.chunks.size()) {
      const Chunk& chunk = store.chunks[s.next++];
      if (chunk.end - chunk.begin >= (1u << countBits_[stream])) failed_ = true;
      write(store.Values(chunk));
      s.consumedAfter = chunk.lastRow;
    } else {
      out.Put(0, countBits_[stream]);  // no later block takes a value from it
      s.silenced = true;
    }
    s.bits += out.BitCount() - before;
  }

  const PlaneStreams& streams_;
  const PlaneCodes& codes_;
  unsigned countBits_[kStreamCount];
  StreamState state_[kStreamCount];
  unsigned context_ = 0;  // the previous colour's high nibble
  bool failed_ = false;
};

void Feedback(QuorPlaneStats& stats, CostIndex cost, uint64_t bits, size_t values) {
  if (values > 10) StoreFeedback(stats, cost, uint32_t(std::min<uint64_t>(bits, UINT32_MAX)), uint32_t(values + 1));
}

}  // namespace

size_t WritePlane(Plane previous, std::span<uint8_t> output, std::span<const BlockRecord> blocks, Plane source,
                  MutablePlane current, bool /*key*/, QuorPlaneStats& stats) {
  const uint32_t columns = source.width / 8, rows = source.height / 8;
  if (blocks.size() < size_t(columns) * rows || rows == 0 || columns == 0) return 0;
  const size_t blockCount = size_t(columns) * rows;

  // Every store at once as large as the plane can need, so that no block allocates.
  PlaneStreams streams;
  streams.types.values.reserve(blockCount);
  streams.subTypes.values.reserve(blockCount / 4 + 1);
  streams.colours.values.reserve(blockCount * 64);
  streams.patterns.values.reserve(blockCount * 8);
  streams.xs.values.reserve(blockCount);
  streams.ys.values.reserve(blockCount);
  streams.intraDc.values.reserve(blockCount);
  streams.interDc.values.reserve(blockCount);
  streams.runs.values.reserve(blockCount * 63);
  std::vector<uint8_t> payloadStore((blockCount * kMaxPayloadBits + 31) / 32 * 4 + 4);
  BitWriter payload(payloadStore);
  const std::vector<size_t> rowPayload = CodeBlocks(previous, blocks, source, current, streams, payload);
  payload.PadToWord();

  const PlaneCodes codes(streams.frequencies);
  BitWriter out(output);
  codes.Write(out);
  ChunkSchedule schedule(streams, codes, source.width);
  for (uint32_t row = 0; row < rows; ++row) {
    schedule.WriteRowStart(out, row);
    out.Append(payload.Bytes(), rowPayload[row], rowPayload[row + 1] - rowPayload[row]);
  }
  out.PadToWord();
  if (out.Overflowed() || schedule.Failed()) return 0;

  Feedback(stats, kCostBlockType, schedule.Bits(kTypeStream), streams.types.values.size());
  Feedback(stats, kCostSubType, schedule.Bits(kSubTypeStream), streams.subTypes.values.size());
  Feedback(stats, kCostColour, schedule.Bits(kColourStream), streams.colours.values.size());
  Feedback(stats, kCostPattern, schedule.Bits(kPatternStream), streams.patterns.values.size() / 8);
  Feedback(stats, kCostMotion, schedule.Bits(kXStream) + schedule.Bits(kYStream), streams.xs.values.size());
  Feedback(stats, kCostIntraDc, schedule.Bits(kIntraDcStream), streams.intraDc.values.size());
  Feedback(stats, kCostInterDc, schedule.Bits(kInterDcStream), streams.interDc.values.size());
  Feedback(stats, kCostRunLength, schedule.Bits(kRunStream), streams.runs.values.size());
  return out.BitCount() / 8;
}

}  // namespace quor::make
