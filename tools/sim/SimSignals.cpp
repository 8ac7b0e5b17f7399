#include "tools/sim/SimSignals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace Sim::Signals {

double Ch1Volts(int sample, int phase) {
    return std::sin(2 * M_PI * (sample + phase) / SinePeriod);
}

double Ch2Volts(int sample, int phase) {
    const int p = ((sample + phase) % SquarePeriod + SquarePeriod) % SquarePeriod;
    return p < SquarePeriod / 2 ? 0.5 : -0.5;
}

std::uint8_t ScreenRow(double volts, double scale, double offset) {
    const double rows = scale != 0 ? (volts + offset) * 25 / scale : 0;
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(125 - rows), 0, 255));
}

std::uint16_t LAWord(int sample, int phase, std::uint16_t mask) {
    const int s = std::max(sample + phase, 0);
    const auto up = static_cast<std::uint16_t>((s / 4) & 0xFF);
    const auto down = static_cast<std::uint16_t>((0xFF - (s / 2)) & 0xFF);
    return static_cast<std::uint16_t>((up | (down << 8)) & mask);
}

double Ch1SpectrumDb(int bin, int phase) {
    // A plain DFT of one bin: 1024 samples, a handful of bins a refresh.
    std::complex<double> sum = 0;
    double windowSum = 0;
    for (int n = 0; n < FftPoints; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * n / (FftPoints - 1));
        windowSum += w;
        sum += w * Ch1Volts(n, phase) * std::polar(1.0, -2 * M_PI * bin * n / FftPoints);
    }
    // Amplitude of the sine component, as volts rms.
    const double amplitude = (bin == 0 ? 1.0 : 2.0) * std::abs(sum) / windowSum;
    const double rms = bin == 0 ? amplitude : amplitude / std::sqrt(2.0);
    return 20 * std::log10(std::max(rms, 1e-6));
}

QByteArray FftRows(int phase, bool fullScreen) {
    const double top = fullScreen ? 25 : 12.5;
    const double height = fullScreen ? 199 : 100;
    QByteArray out;
    out.reserve(512);
    for (int k = 0; k < 512; ++k) {
        const double row = top + 10 + 2.5 * -Ch1SpectrumDb(k, phase);
        out.append(static_cast<char>(std::lround(std::clamp(row, top, top + height))));
    }
    return out;
}

double FftHzPerDiv(double secondsPerDiv) {
    if (!(secondsPerDiv > 0)) return 0;
    const double sampleRate = SamplesPerDiv / secondsPerDiv;
    return 2 * 25 * sampleRate / FftPoints;
}

} // namespace Sim::Signals
