/*
 * Looks each byte up in table, which must therefore hold 256 entries.
 */
#include "bench/baseline/PlainPanel.h"

namespace Plain {

void tableColours(const std::uint8_t* bytes, const std::uint32_t* table, std::uint32_t* pixels,
                  std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = table[bytes[i]];
}

} // namespace Plain
