#include "windows/memwave/MemWaveCsv.h"

#include "link/SettingConversions.h"
#include "windows/memwave/MemWavePipeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace MemWaveCsv {

namespace {

constexpr std::int32_t BatchRows = 1024;

std::int32_t roundHalfEven(double v) {
    return std::int32_t(std::nearbyint(v));
}

void appendTime(std::string& out, double t, int decimals) {
    AppendScientific(out, t, decimals, !(t < 1));
}

// The time of row k as written: held in single precision in the usual two-decimal form; where more
// decimals are needed, their digits come from the double.
double rowTime(double middle, double period, std::int32_t half, std::int32_t k, int decimals) {
    const double t = middle + double(k - half) * period;
    const float single = float(t);
    // A time beyond single precision (a rate next to zero) keeps the double rather than turn infinite.
    return decimals <= 2 && std::isfinite(single) ? double(single) : t;
}

// Whether every two adjacent rows' times differ at this many decimals. Rows can meet only where the
// last decimal's step exceeds the period, that is at times of at least period x 10^(decimals - 1);
// those rows lie at the ends of the column, so they are compared from the ends inwards and the first
// meeting ends the search.
bool timesSeparate(double middle, double period, std::int32_t half, std::int32_t rows, int decimals) {
    const double reach = std::abs(period) * std::pow(10.0, decimals - 1);
    std::string a, b;
    auto text = [&](std::string& s, std::int32_t k) {
        s.clear();
        appendTime(s, rowTime(middle, period, half, k, decimals), decimals);
    };
    auto far = [&](std::int32_t k) { return std::abs(middle + double(k - half) * period) >= reach; };
    std::int32_t k = 0;
    text(a, 0);
    for (; k + 1 < rows && (far(k) || far(k + 1)); ++k) {
        text(b, k + 1);
        if (a == b) return false;
        a.swap(b);
    }
    std::int32_t j = rows - 1;
    text(a, j);
    for (; j - 1 > k && (far(j) || far(j - 1)); --j) {
        text(b, j - 1);
        if (a == b) return false;
        a.swap(b);
    }
    return true;
}

// The decimals of a time column: the usual two wherever they keep every two adjacent rows apart,
// else the fewest that do. A negative rate runs the column backwards, no less apart.
int decimalsFor(double middle, double period, std::int32_t half, std::int32_t rows) {
    if (rows < 2 || !(period != 0) || !std::isfinite(period) || !std::isfinite(middle)) return 2;
    for (int d = 2; d < 15; ++d)
        if (timesSeparate(middle, period, half, rows, d)) return d;
    return 15;
}

void appendVolt(std::string& out, float v) {
    AppendScientific(out, v, 2, v >= 1);
}

// A rate gives a period to count the rows in unless it is 0 (or no number at all); a negative one
// gives times that run backwards, finite all the same.
bool usableRate(double rate) {
    return rate != 0 && !std::isnan(rate);
}

float voltOf(std::int16_t sample, std::int16_t base, float voltDiv) {
    const std::int16_t s = std::int16_t(sample - 25);
    return float((base - s) * double(voltDiv) / 25);
}

} // namespace

void AppendScientific(std::string& out, double v, int decimals, bool plusSign) {
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    char* end = res.ptr;
    for (char* p = buf; p < end; ++p) {
        if (*p != 'e') continue;
        *p = 'E';
        if (!plusSign && p + 1 < end && p[1] == '+') {
            std::copy(p + 2, end, p + 1);
            --end;
        }
        break;
    }
    out.append(buf, end);
}

PlanResult MakePlan(const MemWaveDoc& d) {
    PlanResult r;
    Plan p;
    p.ch1 = d.Para.CH1On == 1;
    p.ch2 = d.Para.CH2On == 1;
    r.anyChannel = p.ch1 || p.ch2;
    if (!r.anyChannel) return r;
    p.alternation = MemWavePipeline::isAlternation(d);
    const MemWaveSnapshot& s = d.Snapshot;
    // Only an exported channel's as-loaded scale matters; a scale of 0 has no rows to count in.
    const auto pos1 = p.ch1 ? ValueToRows(s.CH1Offset, s.CH1VoltDiv) : std::optional<std::int16_t>(0);
    const auto pos2 = p.ch2 ? ValueToRows(s.CH2Offset, s.CH2VoltDiv) : std::optional<std::int16_t>(0);
    if (!pos1 || !pos2) return r;
    p.base1 = std::int16_t(100 - *pos1);
    p.base2 = std::int16_t(100 - *pos2);
    p.voltDiv1 = s.CH1VoltDiv;
    p.voltDiv2 = s.CH2VoltDiv;
    auto held = [](const std::vector<std::int16_t>& data, std::int32_t points) {
        return std::int32_t(std::clamp<std::int64_t>(std::min<std::int64_t>(points, std::int64_t(data.size()) - 1), 0,
                                                     points < 0 ? 0 : points));
    };
    if (p.alternation) {
        if (!usableRate(d.CH1SampleRate) || (p.ch2 && !usableRate(d.CH2SampleRate))) return r;
        p.ch1Rows = p.ch1 ? held(d.CH1Data, d.CH1Points) : 0;
        p.ch2Rows = p.ch2 ? held(d.CH2Data, d.CH2Points) : 0;
        p.rows = std::max({p.ch1 ? std::max(d.CH1Points, 0) : 0, p.ch2 ? std::max(d.CH2Points, 0) : 0});
        p.period1 = 1.0 / double(d.CH1SampleRate);
        p.middle1 = d.CH1AcqDelay;
        p.half1 = roundHalfEven(std::max(d.CH1Points, 0) / 2.0);
        if (p.ch2) {
            // Held in single precision, unless a rate next to zero puts it beyond that range.
            const float single = float(1.0 / double(d.CH2SampleRate));
            p.period2 = std::isfinite(single) ? double(single) : 1.0 / double(d.CH2SampleRate);
            p.middle2 = d.CH2AcqDelay;
            // The CH2 times count from CH2's own middle sample.
            p.half2 = roundHalfEven(std::max(d.CH2Points, 0) / 2.0);
        }
    } else {
        if (!usableRate(d.SampleRate)) return r;
        p.rows = std::max(d.Points, 0);
        p.ch1Rows = p.ch1 ? held(d.CH1Data, d.Points) : 0;
        p.ch2Rows = p.ch2 ? held(d.CH2Data, d.Points) : 0;
        p.period1 = 1.0 / double(d.SampleRate);
        p.middle1 = d.AcqDelay;
        p.half1 = roundHalfEven(p.rows / 2.0);
    }
    p.timeDecimals1 = decimalsFor(p.middle1, p.period1, p.half1, p.alternation ? std::max(d.CH1Points, 0) : p.rows);
    if (p.alternation && p.ch2) p.timeDecimals2 = decimalsFor(p.middle2, p.period2, p.half2, p.ch2Rows);
    p.progressStep = std::max(roundHalfEven(p.rows / 10.0), 1);
    r.plan = p;
    return r;
}

std::string HeaderLines(const Plan& p) {
    std::string s;
    if (p.alternation) {
        s = "X(CH1)";
        if (p.ch1) s += ",CH1";
        if (p.ch2) s += ",X(CH2),CH2";
        s += "\r\nSecond[S]";
        if (p.ch1) s += ",Voltage[V]";
        if (p.ch2) s += ",Second[S],Voltage[V]";
    } else {
        s = "X";
        if (p.ch1) s += ",CH1";
        if (p.ch2) s += ",CH2";
        s += "\r\nSecond";
        if (p.ch1) s += ",Voltage";
        if (p.ch2) s += ",Voltage";
    }
    s += "\r\n";
    return s;
}

void AppendRows(const Plan& p, const MemWaveDoc& d, std::int32_t from, std::int32_t to, std::string& out) {
    for (std::int32_t k = from; k < to; ++k) {
        appendTime(out, rowTime(p.middle1, p.period1, p.half1, k, p.timeDecimals1), p.timeDecimals1);
        if (p.ch1) {
            out += ',';
            if (k < p.ch1Rows) appendVolt(out, voltOf(d.CH1Data[size_t(k)], p.base1, p.voltDiv1));
        }
        if (p.ch2) {
            // A channel whose samples ran out leaves its fields empty.
            if (p.alternation) {
                out += ',';
                if (k < p.ch2Rows)
                    appendTime(out, rowTime(p.middle2, p.period2, p.half2, k, p.timeDecimals2), p.timeDecimals2);
            }
            out += ',';
            if (k < p.ch2Rows) appendVolt(out, voltOf(d.CH2Data[size_t(k)], p.base2, p.voltDiv2));
        }
        out += "\r\n";
    }
}

bool WriteCsv(const Plan& p, const MemWaveDoc& d, QIODevice& file, const std::function<void(int)>& progress,
              const std::function<void()>& yield) {
    std::string buffer = HeaderLines(p);
    buffer.reserve(size_t(BatchRows) * 64 + buffer.size());
    auto flush = [&] {
        const bool ok = file.write(buffer.data(), qint64(buffer.size())) == qint64(buffer.size());
        buffer.clear();
        return ok;
    };
    int percent = 0;
    std::int32_t nextStep = p.progressStep;
    for (std::int32_t k = 0; k < p.rows;) {
        const std::int32_t to = std::min({p.rows, k + BatchRows, nextStep});
        AppendRows(p, d, k, to, buffer);
        k = to;
        if (k == nextStep) {
            percent = std::min(percent + 10, 100);
            nextStep += p.progressStep;
            if (progress) progress(percent);
        }
        if (buffer.size() >= size_t(BatchRows) * 48) {
            if (!flush()) return false;
            if (yield) yield();
        }
    }
    return flush();
}

} // namespace MemWaveCsv
