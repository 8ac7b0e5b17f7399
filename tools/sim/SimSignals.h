#pragma once
// The signals the simulated instrument shows on its screen: a 1 V sine on CH1, a 0.5 V square on
// CH2, their sum on MATH, a counting logic analyser and the spectrum of CH1. The screen holds 600
// samples over 12 divisions (50 a division); phase shifts every signal by whole samples.
#include <QByteArray>
#include <cstdint>

namespace Sim::Signals {

constexpr int ScreenSamples = 600;
constexpr int SamplesPerDiv = 50;
constexpr int SinePeriod = 120;   // CH1: 5 periods on the screen
constexpr int SquarePeriod = 240; // CH2: 2.5 periods
constexpr int FftPoints = 1024;   // samples the spectrum is taken over (512 bins)

double Ch1Volts(int sample, int phase);
double Ch2Volts(int sample, int phase);

// The raw screen row of a voltage at a volts-per-division scale and offset: row 125 is the centre,
// 25 rows a division upwards, held within a byte. A zero scale gives the centre.
std::uint8_t ScreenRow(double volts, double scale, double offset);

// The logic analyser's word at a sample: D0..D7 count up every 4 samples, D8..D15 count down every
// 2 samples; channels outside the mask stay low.
std::uint16_t LAWord(int sample, int phase, std::uint16_t mask);

// Bin k (0..511) of the spectrum of CH1 over FftPoints samples (Hann window), in dB of volts rms.
double Ch1SpectrumDb(int bin, int phase);
// The 512 FFT rows: bin k at row top + 10 + 2.5 rows per dB below 0 dBV, held between top and
// top + height (the split screen's half has its top at 12.5 and 100 rows; the full screen 25 and 199).
QByteArray FftRows(int phase, bool fullScreen);
// Hz per division of the FFT trace (two bins a screen unit) for a time base.
double FftHzPerDiv(double secondsPerDiv);

} // namespace Sim::Signals
