#pragma once
// The one line each benchmark prints per goal, which tools/bench.sh collects:
//   RESULT <name>: <figure> <unit>; reference <reference> <unit>; ratio <r>; goal <= <g>; met
// A missed goal says by how much ("missed by 23%"). A timed pair is measured by interleaved(): the
// figure and the reference are then the medians of their rounds, the ratio the median of the
// per-round ratios.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace BenchReport {

// figure / reference (or the ratio r given) must not exceed goalRatio.
inline void ratio(const std::string& name, double figure, double reference, const char* unit,
                  double goalRatio, double given = -1) {
    const double r = given >= 0 ? given : reference > 0 ? figure / reference : 0;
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
    std::printf("RESULT %s: %.4g %s; reference %.4g %s (the limit); ratio %.3g; goal < 1; ", name.c_str(),
                figure, unit, limit, unit, r);
    if (r < 1)
        std::printf("met\n");
    else
        std::printf("missed by %.0f%%\n", (r - 1) * 100);
    std::fflush(stdout);
}

// CPU time of the whole process in microseconds: on a loaded machine a step that is put aside for
// another program's turn is not charged for the wait.
inline double processCpuUs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Microseconds of CPU of one call of what: the mean over a block of runs.
inline double blockUs(const std::function<void()>& what, int runs) {
    const double t0 = processCpuUs();
    for (int i = 0; i < runs; ++i)
        what();
    return (processCpuUs() - t0) / runs;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of the figure, the reference and the per-round ratio.
struct Paired {
    double figure = 0, reference = 0, ratio = 0;
};

// Measures figure and reference each alone (each call gives its microseconds), in interleaved
// rounds (the two swap places every round), so a spell of load on the machine falls on both alike;
// the verdict is the median of the per-round ratios.
inline Paired interleavedMeasured(const std::function<double()>& figure,
                                  const std::function<double()>& reference, int rounds) {
    std::vector<double> f, ref, r;
    for (int round = 0; round < rounds; ++round) {
        double a, b;
        if (round % 2) {
            a = figure();
            b = reference();
        } else {
            b = reference();
            a = figure();
        }
        f.push_back(a);
        ref.push_back(b);
        r.push_back(b > 0 ? a / b : 0);
    }
    return {median(f), median(ref), median(r)};
}

// The same for two steps timed here: one block of runs each a round.
inline Paired interleaved(const std::function<void()>& figure, const std::function<void()>& reference,
                          int rounds, int runs) {
    return interleavedMeasured([&] { return blockUs(figure, runs); },
                               [&] { return blockUs(reference, runs); }, rounds);
}

// The RESULT line of an interleaved pair; unitUs is how many microseconds one unit holds.
inline Paired interleavedRatio(const std::string& name, const std::function<void()>& figure,
                               const std::function<void()>& reference, const char* unit, double unitUs,
                               double goalRatio, int rounds, int runs = 1) {
    const Paired p = interleaved(figure, reference, rounds, runs);
    ratio(name, p.figure / unitUs, p.reference / unitUs, unit, goalRatio, p.ratio);
    return p;
}

} // namespace BenchReport
