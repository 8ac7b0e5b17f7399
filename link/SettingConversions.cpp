/*
 * Converts instrument setting texts and numbers, and steps scale values along fixed 1-2-5 ladders.
 * Voltages are stepped as whole microvolts: the float is rounded to an integer, moved step by step
 * and divided back, so comparisons with the rungs are exact. Times are stepped as doubles in
 * picoseconds, with a small margin in place of the rounding. Probe labels pass through
 * LinkState::TransCmd both where they are written and where they are matched, so the two sides
 * agree.
 */
#include "link/SettingConversions.h"

#include "core/Numbers.h"
#include "link/LinkState.h"
#include "link/ValueFormat.h"

#include <array>
#include <cmath>

namespace {

// Rounding removes the float's own error, so a value lands exactly on its rung: 0.005f times 1e6
// is about 4999.9999 and becomes 5000.
std::optional<std::int32_t> toMicrovolts(float value) {
    return Num::roundToInt32(double(value) * 1e6);
}

float fromMicrovolts(std::int32_t uv) {
    return float(uv / 1e6);
}

constexpr std::array<std::int32_t, 12> voltLadder = {2000,   5000,   10000,   20000,   50000,   100000,
                                                     200000, 500000, 1000000, 2000000, 5000000, 10000000};

// Anything below 5000 goes straight to 5000, so a step up never yields the 2000 rung; 30000 gives
// 50000.
std::int32_t voltStepUp(std::int32_t uv) {
    if (uv >= voltLadder.back()) return uv;
    for (std::int32_t rung : voltLadder)
        if (rung >= 5000 && rung > uv) return rung;
    return uv;
}

std::int32_t voltStepDown(std::int32_t uv) {
    if (uv > voltLadder.back()) return uv;
    // This also lifts values under 2000 to the bottom rung.
    if (uv <= 5000) return 2000;
    std::int32_t below = 2000;
    // The strict comparison moves a value on a rung to the one below: 20000 gives 10000, while
    // 30000 gives 20000.
    for (std::int32_t rung : voltLadder)
        if (rung < uv) below = rung;
    return below;
}

// Bands of the fine step: [2000, 5000), [5000, 10000) ... up to 10 V; the step is a hundredth of
// the band's upper end.
std::int32_t offsetStep(std::int32_t uv, bool up) {
    for (std::size_t i = 0; i + 1 < voltLadder.size(); ++i) {
        const std::int32_t lo = voltLadder[i], hi = voltLadder[i + 1];
        // Which end of the band is closed depends on the direction, so a value on a rung uses the
        // band it moves into: 5000 goes up by 100 to 5100, but down by 50 to 4950.
        if (up ? (uv >= lo && uv < hi) : (uv > lo && uv <= hi)) return up ? uv + hi / 100 : uv - hi / 100;
    }
    // Values with no band in that direction stay as they are: 10 V going up, 2 mV going down, zero
    // and negatives.
    return uv;
}

// Each step starts from the previous result, so the rung or band is chosen anew every time; n = 0
// only rounds the value to whole microvolts.
template <typename Step> std::optional<float> stepMicrovolts(float value, std::int16_t n, Step step) {
    auto uv = toMicrovolts(value);
    if (!uv) return std::nullopt;
    for (int i = 0; i < std::abs(int(n)); ++i)
        *uv = step(*uv, n > 0);
    return fromMicrovolts(*uv);
}

// 1 ps .. 50 s in picoseconds, 1-2-5 per decade; every rung is an exact double.
std::array<double, 42> timeLadder() {
    std::array<double, 42> l{};
    double decade = 1;
    // Fourteen decades of three rungs; the last begins at 1e13 ps, which makes the top rung 5e13
    // ps, or 50 s.
    for (std::size_t i = 0; i < l.size(); i += 3, decade *= 10) {
        l[i] = decade;
        l[i + 1] = 2 * decade;
        l[i + 2] = 5 * decade;
    }
    return l;
}

} // namespace

// The names match in upper case only. Otherwise the first five characters are skipped without
// being checked, so "USER 1.5" hands "1.5" to FormatVolt.
std::optional<QString> ThresholdToText(const QString& answer) {
    if (answer == QLatin1String("TTL") || answer == QLatin1String("CMOS") || answer == QLatin1String("ECL"))
        return answer;
    if (answer.size() < 5) return std::nullopt;
    return FormatVolt(answer.mid(5));
}

// The prefix is case-sensitive: "USER 1.5" comes back unchanged.
std::optional<QString> UserThresholdToText(const QString& text) {
    if (!text.startsWith(QLatin1String("User"))) return text;
    if (text.size() < 5) return std::nullopt;
    return FormatVolt(text.mid(5));
}

QString ProbeToText(const QString& ratio) {
    const double r = Num::leadingNumber(ratio);
    QString t = QStringLiteral("1000X");
    for (int known : {1, 2, 5, 10, 50, 100, 500})
        if (r == known) t = QString::number(known) + QLatin1Char('X');
    return LinkState::TransCmd(t);
}

QString VoltDivToProbe1X(const QString& voltsPerDiv, const QString& probe) {
    static const char* const probes[] = {"2X", "5X", "10X", "50X", "100X", "500X", "1000X"};
    // One row per 1X value, then the value shown under each probe of the list above. The 500X column
    // holds the texts the volt formatter writes ("1.00kV", not "1000V").
    static const char* const rows[][8] = {
        {"1.00mV", "2.00mV", "5.00mV", "10.0mV", "50.0mV", "100mV", "500mV", "1.00V"},
        {"2.00mV", "4.00mV", "10.0mV", "20.0mV", "100mV", "200mV", "1.00V", "2.00V"},
        {"5.00mV", "10.0mV", "25.0mV", "50.0mV", "250mV", "500mV", "2.50V", "5.00V"},
        {"10.0mV", "20.0mV", "50.0mV", "100mV", "500mV", "1.00V", "5.00V", "10.0V"},
        {"20.0mV", "40.0mV", "100mV", "200mV", "1.00V", "2.00V", "10.0V", "20.0V"},
        {"50.0mV", "100mV", "250mV", "500mV", "2.50V", "5.00V", "25.0V", "50.0V"},
        {"100mV", "200mV", "500mV", "1.00V", "5.00V", "10.0V", "50.0V", "100V"},
        {"200mV", "400mV", "1.00V", "2.00V", "10.0V", "20.0V", "100V", "200V"},
        {"500mV", "1.00V", "2.50V", "5.00V", "25.0V", "50.0V", "250V", "500V"},
        {"1.00V", "2.00V", "5.00V", "10.0V", "50.0V", "100V", "500V", "1.00kV"},
        {"2.00V", "4.00V", "10.0V", "20.0V", "100V", "200V", "1.00kV", "2.00kV"},
        {"5.00V", "10.0V", "25.0V", "50.0V", "250V", "500V", "2.50kV", "5.00kV"},
    };
    if (probe == LinkState::TransCmd(QStringLiteral("1X"))) return voltsPerDiv;
    for (int p = 0; p < 7; ++p) {
        if (probe != LinkState::TransCmd(QString::fromLatin1(probes[p]))) continue;
        // Column 0 is the 1X value, hence p + 1: "100mV" under "10X" (p = 2) is found in column 3
        // of the "10.0mV" row. The texts must match exactly, digits and unit included.
        for (const auto& row : rows)
            if (voltsPerDiv == QLatin1String(row[p + 1])) return QString::fromLatin1(row[0]);
        return QStringLiteral("10.0V");
    }
    return {};
}

float RowsToValue(std::int16_t rows, float scale) {
    return float(rows / 25.0 * scale);
}

// Inverse of RowsToValue: 1.0 at a scale of 0.5 gives 50 rows.
std::optional<std::int16_t> ValueToRows(float value, float scale) {
    if (scale == 0) return std::nullopt;
    return Num::roundToInt16(double(value) / scale * 25);
}

std::optional<double> HexToDouble(const QString& text) {
    if (text.size() < 8) return std::nullopt;
    double v = 0, weight = 1;
    // Runs from the last character leftwards as the weight grows, so "000000FF" gives 15 + 15 * 16
    // = 255. The top bit is no sign: "FFFFFFFF" is 4294967295.
    for (qsizetype i = text.size() - 1; i >= text.size() - 8; --i, weight *= 16) {
        const QChar c = text[i];
        double digit;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else
            digit = Num::leadingNumber(QStringView(&c, 1));
        v += digit * weight;
    }
    return v;
}

// The low half goes through uint32_t so that its top bit is not extended over the high half: low
// -1 with high 0 is 4294967295 ps, about 4.29 ms.
double PsToSeconds(std::int32_t low, std::int32_t high) {
    // The whole count first, then one division: adding the two words' seconds would cancel on a
    // negative count (-1 high word, a large low word) and lose its last picoseconds.
    const auto ps = std::int64_t(std::uint64_t(std::uint32_t(high)) << 32 | std::uint32_t(low));
    return double(ps) / 1e12;
}

std::optional<float> StepVoltDiv(float value, std::int16_t n) {
    return stepMicrovolts(value, n,
                          [](std::int32_t uv, bool up) { return up ? voltStepUp(uv) : voltStepDown(uv); });
}

std::optional<float> StepOffset(float value, std::int16_t n) {
    return stepMicrovolts(value, n, offsetStep);
}

double StepTimeDiv(double value, std::int16_t n) {
    static const auto ladder = timeLadder();
    const double ps = value * 1e12;
    // Seconds times 1e12 lands a hair off the rung it stands for (2 ns gives 2000.0000000000002);
    // within this margin a value counts as on its rung, so no step sticks or skips one.
    constexpr double onRung = 1 + 1e-9;
    if (ps > ladder.back() * onRung) return value;
    const bool up = n > 0;
    std::size_t l = 0;
    while (l + 1 < ladder.size()) {
        // Going up, everything to 2001 ps counts as the 2 ns rung, a wider margin than the other
        // rungs have.
        const double rung = (up && ladder[l] == 2000) ? 2001 : ladder[l] * onRung;
        if (rung >= ps) break;
        ++l;
    }
    // The rung found is the first at or above the value, so 3 ns counts as 5 ns: up gives 10 ns,
    // down gives 2 ns. Both ends clamp, and 50 s going up stays 50 s.
    if (up)
        l = std::min(l + 1, ladder.size() - 1);
    else if (l > 0)
        --l;
    return ladder[l] / 1e12;
}
