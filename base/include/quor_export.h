// How the libraries' C entry points are called and exported.
//
// QUOR_CALL: the callee removes its arguments on 32-bit Windows (stdcall), the platform's
// default elsewhere. Every exported function and every callback a host hands us uses it, except
// the few that are declared QUOR_CDECL (the caller removes the arguments).
// QUOR_EXPORT: visible outside a shared library. Everything else in a shared library is hidden;
// on Windows the module-definition file lists the exports under their undecorated names.
#ifndef QUOR_EXPORT_H
#define QUOR_EXPORT_H

#if defined(_WIN32) && !defined(_WIN64)
#define QUOR_CALL __stdcall
#define QUOR_CDECL __cdecl
#else
#define QUOR_CALL
#define QUOR_CDECL
#endif

#if defined(_WIN32)
#define QUOR_EXPORT
#else
#define QUOR_EXPORT __attribute__((visibility("default")))
#endif

#endif
