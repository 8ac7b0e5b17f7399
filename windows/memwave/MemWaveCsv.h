#pragma once
// The CSV export of a whole memory: one row per stored sample with its time and, for each analog
// channel the file held, its voltage at the scales as loaded (the spin buttons do not change it).
// Lines end in CR LF. Plain code; the window adds the dialog and the progress window.
#include "sheet/Records.h"

#include <QIODevice>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace MemWaveCsv {

// The constants of one export.
struct Plan {
    bool alternation = false;
    bool ch1 = false, ch2 = false; // channels exported
    std::int32_t rows = 0;
    std::int32_t ch1Rows = 0, ch2Rows = 0; // rows that hold a sample of the channel
    double period1 = 0, period2 = 0;       // seconds per sample (CH1 and the common one; CH2 in alternation)
    double middle1 = 0, middle2 = 0;       // time of the middle sample
    std::int32_t half1 = 0, half2 = 0;     // index of the middle sample
    int timeDecimals1 = 2, timeDecimals2 = 2;
    std::int16_t base1 = 0, base2 = 0; // 100 minus the as-loaded offset in screen rows
    float voltDiv1 = 0, voltDiv2 = 0;
    std::int32_t progressStep = 1; // rows between two progress steps of 10 percent
};

// Nothing when no channel is exported; ok false when a constant is unusable (a rate or an
// as-loaded volts per division of 0).
struct PlanResult {
    bool anyChannel = false;
    std::optional<Plan> plan;
};
PlanResult MakePlan(const MemWaveDoc& doc);

// The two header lines.
std::string HeaderLines(const Plan& plan);
// Rows from..to - 1, appended.
void AppendRows(const Plan& plan, const MemWaveDoc& doc, std::int32_t from, std::int32_t to, std::string& out);

// A number in scientific notation with two (or `decimals`) decimals, an "E" and an exponent of at
// least two digits; the exponent's "+" is written only when plusSign.
void AppendScientific(std::string& out, double v, int decimals, bool plusSign);

// Writes the whole export to out, calling progress(percent) at each 10 percent and yield() between
// batches of rows. False when a write fails.
bool WriteCsv(const Plan& plan, const MemWaveDoc& doc, QIODevice& out, const std::function<void(int)>& progress,
              const std::function<void()>& yield);

} // namespace MemWaveCsv
