#pragma once
// The one line each benchmark prints per goal, which tools/bench.sh collects:
//   RESULT <name>: <figure> <unit>; reference <reference> <unit>; ratio <r>; goal <= <g>; met
// A missed goal says by how much ("missed by 23%").
#include <cstdio>
#include <string>

namespace BenchReport {

// figure / reference must not exceed goalRatio.
inline void ratio(const std::string& name, double figure, double reference, const char* unit, double goalRatio) {
    const double r = reference > 0 ? figure / reference : 0;
    const bool met = reference > 0 && r <= goalRatio;
    std::printf("RESULT %s: %.4g %s; reference %.4g %s; ratio %.3g; goal <= %g; ", name.c_str(), figure, unit,
                reference, unit, r, goalRatio);
    if (met)
        std::printf("met\n");
    else if (reference > 0)
        std::printf("missed by %.0f%%\n", (r / goalRatio - 1) * 100);
    else
        std::printf("missed: no reference\n");
    std::fflush(stdout);
}

// An absolute goal: figure must stay under limit; the limit is the reference of the line.
inline void below(const std::string& name, double figure, double limit, const char* unit) {
    const double r = limit > 0 ? figure / limit : 0;
    std::printf("RESULT %s: %.4g %s; reference %.4g %s (the limit); ratio %.3g; goal < 1; ", name.c_str(), figure,
                unit, limit, unit, r);
    if (r < 1)
        std::printf("met\n");
    else
        std::printf("missed by %.0f%%\n", (r - 1) * 100);
    std::fflush(stdout);
}

} // namespace BenchReport
