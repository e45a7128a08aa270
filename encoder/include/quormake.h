/* quormake: making Quor movies from 32-bit pictures and sound pulled through callbacks.
 *
 * A host creates a session with QuorMake, hands over the pictures one by one with
 * QuorMakePutVideo (the library pulls each track's sound through its QuorMakeAudioProc), may
 * make the half-written movie playable at any moment with QuorMakeFlush (from any thread), and
 * finishes with QuorMakeClose. The movie is written under the destination name followed by
 * ".tmp" and replaces the destination when it is closed.
 *
 * Every argument and field is 32-bit except pointers. Exported functions and callbacks use the
 * QUOR_CALL convention (stdcall on 32-bit Windows); QuorMakeSetMaxCPUs alone uses QUOR_CDECL.
 */
#ifndef QUORMAKE_H
#define QUORMAKE_H

#include <stdint.h>

/* The calling conventions (as the library's own build defines them). */
#ifndef QUOR_CALL
#if defined(_WIN32) && !defined(_WIN64)
#define QUOR_CALL __stdcall
#define QUOR_CDECL __cdecl
#else
#define QUOR_CALL
#define QUOR_CDECL
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorMakeSession QuorMakeSession;

/* Status codes of QuorMakeStatusProc. */
enum {
  QUOR_MAKE_PROGRESS = 1, /* "Compressing" once per frame, or a stage text; nonzero result asks to stop */
  QUOR_MAKE_MESSAGE = 2,  /* an error or warning text; the result is ignored */
};

typedef int32_t(QUOR_CALL* QuorMakeStatusProc)(int32_t code, QuorMakeSession* session, const char* text);
/* Fills `buffer` with up to `bytesWanted` bytes of signed 16-bit little-endian samples,
 * channels interleaved, and returns how many it delivered; fewer than wanted ends the source. */
typedef uint32_t(QUOR_CALL* QuorMakeAudioProc)(QuorMakeSession* session, void* userData, void* buffer,
                                               uint32_t bytesWanted);

/* One audio track of a new movie. */
typedef struct QuorMakeTrack {
  uint32_t id;        /* written into the file's id table */
  uint32_t rate;      /* samples per second */
  uint32_t bits;      /* 16: a 16-bit track; anything else: 8-bit (16-bit samples are delivered either way) */
  uint32_t channels;  /* 2: stereo; anything else: mono */
  uint32_t level;     /* the audio coder's compression setting */
  void* userData;     /* handed back to audioProc */
  QuorMakeAudioProc audioProc;
} QuorMakeTrack;

/* The leading fields of a session, which a host may read. */
struct QuorMakeSession {
  uint32_t error;         /* nonzero once a write or a frame's encoding failed: close discards */
  uint32_t totalFrames;   /* as announced to QuorMake */
  uint32_t framesWritten;
  uint32_t fileSize;      /* bytes of the output after the last frame written */
  int32_t progressFrame;  /* frame of the current status text; -1 during a stage text */
};

/* Creates a session; null on failure (the status proc, if any, is told why with code 2).
 * pitch: signed byte distance between rows of the pictures (negative for bottom-up pictures).
 * frames: frames the host will deliver. keyInterval: 0 or the largest distance between key
 * frames. formatCode: decimal; (code % 100) is the display mode, a nonzero hundreds digit makes
 * the movie grayscale, code >= 1000 adds an alpha plane. windowSize: look-ahead frames, 2..64. */
QuorMakeSession* QUOR_CALL QuorMake(const char* destination, int32_t pitch, uint32_t width, uint32_t height,
                                    uint32_t frames, uint32_t keyInterval, uint32_t formatCode,
                                    uint32_t rateNumerator, uint32_t rateDenominator, uint32_t trackCount,
                                    const QuorMakeTrack* tracks, int32_t windowSize, QuorMakeStatusProc status);

/* The next picture: width x height pixels of bytes blue, green, red, alpha, rows pitch bytes
 * apart, `pixels` at the top-left. targetBytes: this frame's share of the data rate (audio and
 * video); maximumBytes: the ceiling of its video; keyRequest nonzero: a key frame. */
void QUOR_CALL QuorMakePutVideo(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes,
                                int32_t keyRequest, const void* pixels);

/* Makes the file written so far playable: 1 when done, 0 when the header could not be had
 * within 250 ms (a later flush or checkpoint catches up). Callable from any thread. */
int32_t QUOR_CALL QuorMakeFlush(QuorMakeSession* session);

/* Finishes (or with `discard` nonzero throws away) the movie; the size of the file written. */
uint32_t QUOR_CALL QuorMakeClose(QuorMakeSession* session, int32_t discard);

/* Sets the cancel state: 1 finishes the frame in hand and accepts no more; 2 also abandons the
 * frame being encoded at its next stage boundary. */
void QUOR_CALL QuorMakeCancel(QuorMakeSession* session, int32_t state);

/* The number of worker threads per analysis stage before the call; 1..32 sets it, 0 or above
 * 32 only asks. */
uint32_t QUOR_CDECL QuorMakeSetMaxCPUs(uint32_t count);

/* What QuorMix passes as the session argument of its status and audio procs. */
typedef struct QuorMixProgress {
  uint32_t frame;        /* the frame being written (from 0) */
  uint32_t outputBytes;  /* written so far */
  uint32_t inputSize;    /* of the input file */
  uint32_t width, height;
  uint32_t reserved;
  uint32_t frameCount;
  uint32_t rateNumerator, rateDenominator;  /* the output's frame rate */
} QuorMixProgress;

/* Copies the movie at `inputOffset` in `input` to `output` (which may be the input's name) with
 * a new set of audio tracks; the video of every frame is copied byte for byte. Each description
 * whose id names an input track replaces it (with an audioProc) or drops it (without); the
 * others are added as new tracks (without an audioProc: ignored). The mixer sets each used
 * description's rate to 0. rateNumerator/rateDenominator, both nonzero, replace the frame rate.
 * audioDelay: 0 new sound starts with the first frame; d >= 1 at frame d; d <= -1 after -d ms.
 * The status proc gets code 1 with "" before each frame (nonzero stops the mix, which is thrown
 * away) and code 2 with failure texts; its session argument is a QuorMixProgress. Returns the
 * size of the movie written, or 0 when none was. */
uint32_t QUOR_CALL QuorMix(const char* input, const char* output, uint32_t inputOffset, uint32_t rateNumerator,
                           uint32_t rateDenominator, int32_t audioDelay, uint32_t descriptionCount,
                           QuorMakeTrack* descriptions, QuorMakeStatusProc status);

/* Memory: a host may supply the underlying memory. The allocate hook returns a block, null to
 * let the library use its heap, or a pointer with all bits set to refuse. */
typedef void*(QUOR_CALL* JovAllocateProc)(uint32_t bytes);
typedef void(QUOR_CALL* JovReleaseProc)(void* block);
void QUOR_CALL JovSetMemory(JovAllocateProc allocate, JovReleaseProc release);
/* 32-byte aligned blocks; null for 0, 0xFFFFFFFF or a refusal. */
void* QUOR_CALL jovmalloc(uint32_t bytes);
void QUOR_CALL jovfree(void* block);

/* Milliseconds from a monotonic clock (unsigned, wrapping; compare by difference). */
uint32_t QUOR_CALL JovTimerRead(void);

#ifdef __cplusplus
}
#endif

#endif
