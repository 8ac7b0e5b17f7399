#include "bench/baseline/PlainScan.h"

#include <algorithm>

namespace Plain {

// The zoom picks AVX2 at run time where the processor has it, so the plain loop is compiled for it
// too and chosen the same way.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void minMax(const std::uint16_t* s, std::size_t n, std::uint16_t& mn, std::uint16_t& mx) {
    std::uint16_t lo = 0xFFFF, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
    }
    mn = lo;
    mx = hi;
}

} // namespace Plain
