/*
 * Computes the simulated signals as plain functions of sample number and phase, keeping no state
 * between calls. The analogue curves pass through a scale and an offset to become screen rows; the
 * first curve also feeds a windowed transform whose bins become decibels and then rows. Traces
 * match each other when the caller passes the same phase to each function.
 */
#include "tools/sim/SimSignals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace Sim::Signals {

namespace {
double hannWeight(int n) {
    return 0.5 - 0.5 * std::cos(2 * M_PI * n / (FftPoints - 1));
}
} // namespace

double Ch1Volts(int sample, int phase) {
    return std::sin(2 * M_PI * (sample + phase) / SinePeriod);
}

double Ch2Volts(int sample, int phase) {
    // The added period and second modulo bring negative positions into 0..239: position -1 gives
    // 239, hence -0.5 V.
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
    // Wraps at a byte: at s = 512 the count is 255 - 256 = -1, which the mask turns back into 255.
    const auto down = static_cast<std::uint16_t>((0xFF - (s / 2)) & 0xFF);
    return static_cast<std::uint16_t>((up | (down << 8)) & mask);
}

namespace {
// Radix-2 transform of the windowed CH1 samples, in place.
std::vector<std::complex<double>> ch1Transform(int phase) {
    std::vector<std::complex<double>> a(FftPoints);
    for (int n = 0; n < FftPoints; ++n)
        a[n] = hannWeight(n) * Ch1Volts(n, phase);
    // Bit-reversed order, which the in-place butterflies below need; i < j keeps a pair from being
    // swapped back. FftPoints must be a power of two.
    for (int i = 1, j = 0; i < FftPoints; ++i) {
        int bit = FftPoints >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= FftPoints; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / len);
        for (int i = 0; i < FftPoints; i += len) {
            std::complex<double> w = 1;
            for (int k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    return a;
}

// Dividing by the window sum undoes the loss from the Hann weights, and doubling adds the mirrored
// half that bin 0 doesn't have. The floor of 1e-6 keeps log10 away from zero and gives -120 dB.
double binDb(const std::vector<std::complex<double>>& a, int bin) {
    double windowSum = 0;
    for (int n = 0; n < FftPoints; ++n)
        windowSum += hannWeight(n);
    // The sine component's amplitude, as volts rms.
    const double amplitude = (bin == 0 ? 1.0 : 2.0) * std::abs(a[bin]) / windowSum;
    const double rms = bin == 0 ? amplitude : amplitude / std::sqrt(2.0);
    return 20 * std::log10(std::max(rms, 1e-6));
}
} // namespace

double Ch1SpectrumDb(int bin, int phase) {
    if (bin < 0 || bin >= FftPoints / 2) return -120;
    return binDb(ch1Transform(phase), bin);
}

QByteArray FftRows(int phase, bool fullScreen) {
    const double top = fullScreen ? 25 : 12.5;
    const double height = fullScreen ? 199 : 100;
    QByteArray out;
    out.reserve(512);
    // One transform serves the 512 bins. On the full screen 0 dB lands on row 35, and -120 dB on
    // 335, held at 224.
    const auto spectrum = ch1Transform(phase);
    for (int k = 0; k < 512; ++k) {
        const double row = top + 10 + 2.5 * -binDb(spectrum, k);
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
