// The segment tables of a sequence of 64 samples that smoothing along a run scan reads: for every
// start and every length up to 16 the range (largest less smallest sample), the median (the
// middle sample, or the mean of the two middle ones rounded down) and the distortion (the sum of
// the samples' distances to the median). Built once per sequence, in a plain form, an SSE2 form
// and an AVX2 form (where the processor has it) that give the same tables.
#pragma once

#include <cstdint>

namespace quor::make {

struct RunTables {
  // range[i][m - 1]: the segment of length m at i; 255 for lengths that pass the end. The same
  // by length: byLength[m - 1][i].
  alignas(16) uint8_t range[64][16];
  alignas(32) uint8_t byLength[16][64];
  // median[m - 1][i], sad[m - 1][i]: the segment of length m at i (any value for lengths past
  // the end).
  alignas(16) uint8_t median[16][64];
  alignas(16) uint16_t sad[16][64];
};

// `along` holds the 64 samples and 16 more bytes of any value (read, never used).
void BuildRunTablesPlain(const uint8_t along[80], RunTables& tables);
#if defined(__SSE2__)
void BuildRunTablesSse2(const uint8_t along[80], RunTables& tables);
#endif
// False (and nothing built) where the processor has no AVX2.
bool BuildRunTablesAvx2(const uint8_t along[80], RunTables& tables);

// The AVX2 form where the kernels allow it, else SSE2 where compiled, else plain.
void BuildRunTables(const uint8_t along[80], RunTables& tables);

// The length of the segment at every start for threshold t: the lengths whose range is within
// t, at most 16 and never past the end. Forms as above.
void SegmentLengthsPlain(const RunTables& tables, unsigned t, uint8_t lengths[64]);
#if defined(__SSE2__)
void SegmentLengthsSse2(const RunTables& tables, unsigned t, uint8_t lengths[64]);
#endif
bool SegmentLengthsAvx2(const RunTables& tables, unsigned t, uint8_t lengths[64]);
void SegmentLengths(const RunTables& tables, unsigned t, uint8_t lengths[64]);

}  // namespace quor::make
