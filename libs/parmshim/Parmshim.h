#pragma once
// Parmshim: copies the instrument's 116-byte parameter block out of a reply buffer.
#include <cstdint>

#define PARMSHIM_EXPORT extern "C" __attribute__((visibility("default")))

// Addresses travel as pointer-sized integers, as the program passes them.
using ParmshimParaConvFn = int32_t (*)(uintptr_t source, uintptr_t destination);

#ifndef TM_NATIVE_TYPES_ONLY

// Copies 116 bytes (overlap allowed) and returns 1; returns 0 and copies nothing when either
// address is 0.
PARMSHIM_EXPORT int32_t ParaConv(uintptr_t source, uintptr_t destination);

#endif
