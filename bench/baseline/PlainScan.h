#pragma once
// The plainest fast code the benchmarks judge the program against, built with the same flags as
// the native libraries (bench/CMakeLists.txt), so the compiler may vectorise it just as much.
#include <cstddef>
#include <cstdint>

namespace Plain {

// Minimum and maximum of s[0..n - 1].
void minMax(const std::uint16_t* s, std::size_t n, std::uint16_t& mn, std::uint16_t& mx);

} // namespace Plain
