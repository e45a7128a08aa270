#include "code_table_choice.h"

#include <algorithm>

#include "video_link.h"

namespace quor::make {
namespace {

std::array<std::array<CodeWord, 16>, 16> DeriveCodeWords() {
  std::array<std::array<CodeWord, 16>, 16> words{};
  for (unsigned t = 0; t < 16; ++t) {
    const uint8_t* lookup = video::kCodeLookup + video::kCodeOffset[t];
    // Every peeked pattern whose first `length` bits are a code names that code; the first
    // such pattern is the code itself padded with zeros.
    for (unsigned pattern = (1u << video::kCodeLongest[t]); pattern-- > 0;) {
      const unsigned length = lookup[pattern] >> 4, index = lookup[pattern] & 15;
      words[t][index] = {uint8_t(pattern & ((1u << length) - 1)), uint8_t(length)};
    }
  }
  return words;
}

// Counts bits into a sink that only counts, or writes them.
struct MapBits {
  BitWriter* out = nullptr;
  unsigned count = 0;
  void Bit(bool b) {
    ++count;
    if (out) out->PutBit(b);
  }
};

// The pair-and-merge map to `depth` for wanted code lengths by symbol: each decision puts the
// value with the strictly shorter wanted length first; a merge on equal lengths takes from the
// second list when it has fewer values left.
void BuildMerged(const uint8_t wanted[16], unsigned depth, MapBits& bits, uint8_t map[16]) {
  std::array<uint8_t, 16> current, next;
  for (unsigned pair = 0; pair < 8; ++pair) {
    const unsigned i = 2 * pair;
    const bool swap = wanted[i + 1] < wanted[i];
    bits.Bit(swap);
    current[i] = uint8_t(swap ? i + 1 : i);
    current[i + 1] = uint8_t(swap ? i : i + 1);
  }
  for (unsigned half = 2; half <= (1u << (depth & 3)); half *= 2) {
    for (unsigned at = 0; at < 16; at += 2 * half) {
      const uint8_t* a = current.data() + at;
      const uint8_t* b = current.data() + at + half;
      unsigned i = 0, j = 0, o = at;
      while (i < half && j < half) {
        const bool fromB = wanted[b[j]] < wanted[a[i]] || (wanted[b[j]] == wanted[a[i]] && half - j < half - i);
        bits.Bit(fromB);
        next[o++] = fromB ? b[j++] : a[i++];
      }
      while (i < half) next[o++] = a[i++];
      while (j < half) next[o++] = b[j++];
    }
    current = next;
  }
  std::copy(current.begin(), current.end(), map);
}

void BuildListed(const uint8_t order[16], unsigned listed, uint8_t map[16]) {
  bool used[16] = {};
  unsigned n = 0;
  for (; n < listed; ++n) {
    map[n] = order[n];
    used[order[n]] = true;
  }
  for (unsigned v = 0; v < 16; ++v)
    if (!used[v]) map[n++] = uint8_t(v);
}

uint64_t DataCost(const std::array<CodeWord, 16>& codes, const uint8_t map[16], std::span<const uint32_t, 16> counts) {
  uint64_t cost = 0;
  for (unsigned c = 0; c < 16; ++c) cost += uint64_t(codes[c].length) * counts[map[c]];
  return cost;
}

void Finish(CodeChoice& choice, const uint8_t map[16]) {
  for (unsigned c = 0; c < 16; ++c) {
    choice.symbol[c] = map[c];
    choice.index[map[c]] = uint8_t(c);
  }
}

}  // namespace

const std::array<std::array<CodeWord, 16>, 16>& CodeWords() {
  static const std::array<std::array<CodeWord, 16>, 16> words = DeriveCodeWords();
  return words;
}

CodeChoice ChooseCode(std::span<const uint32_t, 16> counts) {
  // The values by frequency, higher first; equal counts keep the smaller value first.
  uint8_t order[16];
  for (unsigned v = 0; v < 16; ++v) order[v] = uint8_t(v);
  std::stable_sort(order, order + 16, [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
  uint64_t total = 0;
  for (unsigned v = 0; v < 16; ++v) total += counts[v];

  CodeChoice best;
  uint8_t identity[16];
  for (unsigned v = 0; v < 16; ++v) identity[v] = uint8_t(v);
  Finish(best, identity);
  best.cost = 4 * total;
  for (unsigned t = 1; t < 16; ++t) {
    const std::array<CodeWord, 16>& codes = CodeWords()[t];
    uint8_t wanted[16];
    for (unsigned j = 0; j < 16; ++j) wanted[order[j]] = codes[j].length;
    CodeChoice listed{uint8_t(t), CodeChoice::kListed, 0, {}, {}, {}, UINT64_MAX};
    for (unsigned n = 1; n <= 8; ++n) {
      uint8_t map[16];
      BuildListed(order, n, map);
      const uint64_t cost = 3 + 4 * n + DataCost(codes, map, counts);
      if (cost < listed.cost) {
        listed.cost = cost;
        listed.size = uint8_t(n);
        Finish(listed, map);
      }
    }
    CodeChoice merged{uint8_t(t), CodeChoice::kMerged, 0, {}, {}, {}, UINT64_MAX};
    std::copy(wanted, wanted + 16, merged.wanted.begin());
    for (unsigned depth = 0; depth < 4; ++depth) {
      uint8_t map[16];
      MapBits bits;
      BuildMerged(wanted, depth, bits, map);
      const uint64_t cost = 2 + bits.count + DataCost(codes, map, counts);
      if (cost < merged.cost) {
        merged.cost = cost;
        merged.size = uint8_t(depth);
        Finish(merged, map);
      }
    }
    const CodeChoice& form = merged.cost <= listed.cost ? merged : listed;
    if (form.cost < best.cost) best = form;
  }
  return best;
}

void WriteCodeChoice(BitWriter& out, const CodeChoice& choice) {
  out.Put(choice.table, 4);
  if (choice.table == 0) return;
  if (choice.form == CodeChoice::kListed) {
    out.PutBit(true);
    out.Put(choice.size - 1u, 3);
    for (unsigned n = 0; n < choice.size; ++n) out.Put(choice.symbol[n], 4);
    return;
  }
  out.PutBit(false);
  out.Put(choice.size, 2);
  // The pair and merge bits: the same decisions again, now written.
  MapBits bits{&out};
  uint8_t map[16];
  BuildMerged(choice.wanted.data(), choice.size, bits, map);
}

}  // namespace quor::make

