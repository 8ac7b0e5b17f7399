#pragma once
// The plainest code that turns a panel screen block into its picture: one pass through a table of
// the 256 colours a screen byte can name, each byte into one 32-bit pixel.
#include <cstddef>
#include <cstdint>

namespace Plain {

// pixels[i] = table[bytes[i]] for i < n.
void tableColours(const std::uint8_t* bytes, const std::uint32_t* table, std::uint32_t* pixels,
                  std::size_t n);

} // namespace Plain
