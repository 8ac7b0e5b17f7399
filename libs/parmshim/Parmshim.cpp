#include "libs/parmshim/Parmshim.h"

#include <cstring>

int32_t ParaConv(uintptr_t source, uintptr_t destination) {
    if (source == 0 || destination == 0) return 0;
    // The reply buffer and the block copy may overlap.
    std::memmove(reinterpret_cast<void*>(destination), reinterpret_cast<const void*>(source), 116);
    return 1;
}
