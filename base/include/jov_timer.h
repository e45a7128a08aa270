// The millisecond clock that every library of the tool set shares.
#ifndef JOV_TIMER_H
#define JOV_TIMER_H

#include <stdint.h>

#include "quor_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Milliseconds from a monotonic clock (unsigned, wrapping; compare by difference).
uint32_t QUOR_CALL JovTimerRead(void);

#ifdef __cplusplus
}
#endif

#endif
