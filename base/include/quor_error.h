// The text of the last failure, kept process-wide.
#ifndef QUOR_ERROR_H
#define QUOR_ERROR_H

#ifdef __cplusplus
extern "C" {
#endif

// Texts longer than 255 bytes are cut; null stores "".
void QuorSetErrorText(const char* text);
// A copy for the calling thread, valid until its next call.
const char* QuorErrorText(void);

#ifdef __cplusplus
}
#endif

#endif
