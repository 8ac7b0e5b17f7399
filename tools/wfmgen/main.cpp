// wfmgen: writes a long-memory waveform file with generated signals (see README.md).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a waveform file from generated signals: the command line is parsed into these options,
// the header is filled in field by field, the sample blocks are appended to it in memory, and the
// whole is written at once. The header's flags and counts and the blocks that follow are derived
// from the same options, so a change to one needs the matching change to the other. The older
// layout affects both: its header fields move and its samples are shifted.
struct Options {
    bool alternation = false;
    bool older = false;
    std::int64_t points = 1048576;
    // -1 stands for not given; parse() then puts half of points here. Used in alternation mode
    // only.
    std::int64_t ch2Points = -1;
    bool ch1 = true, ch2 = true, la = false;
    double rate = 1e8;
    double timeDiv = 0; // 0: the memory fills the screen
    std::string output;
};

// Header offsets are those of the current layout; the older one lacks 0x78..0x8D and keeps every
// later field 0x14 bytes earlier (the trigger mode, 0x8E, sits at 0x78).
class Header {
    bool older;

public:
    // The 20 bytes between the two sizes are the 0x14 by which the later fields move.
    explicit Header(bool older) : older(older), bytes(older ? 252 : 272, 0) {}
    // T sets how many bytes are written, so callers name it explicitly. The copy is in the
    // machine's byte order, and memcpy allows offsets that are not aligned for T. Nothing checks
    // that the field fits in bytes.
    template <typename T> void put(int current, T value) {
        std::memcpy(bytes.data() + place(current), &value, sizeof value);
    }
    std::vector<std::uint8_t> bytes;

private:
    // For the older layout 0xE8 becomes 0xD4, for example. Fields at 0x78 to 0x8D must not be put
    // there: 0x7A would land on 0x66, inside the sample rate at 0x64.
    int place(int current) const {
        if (!older || current < 0x78) return current;
        return current == 0x8E ? 0x78 : current - 0x14;
    }
};

// Needs 64 bits, since one second is already 1e12.
std::int64_t picoseconds(double seconds) {
    return std::int64_t(std::llround(seconds * 1e12));
}

void usage() {
    std::fprintf(stderr, "usage: wfmgen [--mode edge|alternation] [--layout current|older] [--points N]\n"
                         "              [--ch2-points N] [--no-ch1] [--no-ch2] [--la] [--rate R]\n"
                         "              [--time-div S] OUTPUT.wfm\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option;
        // null when there is none.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--mode") {
            const char* v = value();
            if (!v) return false;
            o.alternation = std::string(v) == "alternation";
        } else if (a == "--layout") {
            const char* v = value();
            if (!v) return false;
            o.older = std::string(v) == "older";
        } else if (a == "--points" || a == "--ch2-points") {
            const char* v = value();
            if (!v) return false;
            (a == "--points" ? o.points : o.ch2Points) = std::atoll(v);
        } else if (a == "--rate" || a == "--time-div") {
            const char* v = value();
            if (!v) return false;
            (a == "--rate" ? o.rate : o.timeDiv) = std::atof(v);
        } else if (a == "--no-ch1") {
            o.ch1 = false;
        } else if (a == "--no-ch2") {
            o.ch2 = false;
        } else if (a == "--la") {
            o.la = true;
        } else if (!a.empty() && a[0] != '-' && o.output.empty()) {
            // Only the first plain argument is the output; a second one falls through to the
            // failure below.
            o.output = a;
        } else {
            return false;
        }
    }
    // Done after the loop so that it uses the final --points wherever that stood: 1048576 gives
    // 524288.
    if (o.ch2Points < 0) o.ch2Points = o.points / 2;
    // A count that is not a number is read as 0 and refused here.
    return !o.output.empty() && o.points > 0 && o.points <= 4194304 && o.ch2Points > 0 && o.rate > 0;
}

// Samples are screen rows at acquisition: 125 is the centre, 25 rows a division.
std::vector<std::uint8_t> sine(std::int64_t n, double rate, int bias) {
    std::vector<std::uint8_t> v(static_cast<size_t>(n));
    // A fixed seed, so the same options give the same samples.
    std::uint32_t noise = 12345;
    for (std::int64_t k = 0; k < n; ++k) {
        noise = noise * 1103515245u + 12345u;
        // A 1 kHz sine three divisions high either side of the centre, 100000 samples a period at
        // the default rate. The top three noise bits give 0 to 7, less 4, so rows stay within 46
        // to 203 and still fit a byte after the bias is taken off.
        const double row = 125 + 75 * std::sin(2 * M_PI * 1000.0 * double(k) / rate) + double(noise >> 29) - 4;
        v[size_t(k)] = std::uint8_t(std::lround(std::fmax(0, std::fmin(255, row))) - bias);
    }
    return v;
}

std::vector<std::uint8_t> square(std::int64_t n, double rate, int bias) {
    std::vector<std::uint8_t> v(static_cast<size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        // 2.5 kHz, or 40000 samples a period at the default rate; the first half is high, which is
        // the smaller row number.
        const bool high = std::fmod(double(k) / rate * 2500.0, 1.0) < 0.5;
        v[size_t(k)] = std::uint8_t((high ? 100 : 150) - bias);
    }
    return v;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    if (o.older || o.alternation) o.la = false; // neither holds a logic-analyser block
    // Outside alternation mode both channels have the same length and --ch2-points is not used.
    const std::int64_t ch2Points = o.alternation ? o.ch2Points : o.points;
    // Spreads the record over 12 divisions: 1048576 points at 1e8 a second last 10.49 ms, so about
    // 874 µs a division.
    const double timeDiv = o.timeDiv > 0 ? o.timeDiv : double(o.points) / o.rate / 12;
    const double ch2TimeDiv = o.timeDiv > 0 ? o.timeDiv : double(ch2Points) / o.rate / 12;
    const int bias = o.older ? 25 : 0; // the older layout stores samples 25 rows lower

    Header h(o.older);
    h.put<std::uint16_t>(0x00, o.older ? 0xA5A1 : 0xA5A5);
    h.put<std::int32_t>(0x1C, std::int32_t(o.points));
    h.put<std::int32_t>(0x24, 1000000); // CH1 1 V a division, at the centre
    h.put<std::int32_t>(0x34, 1000000);
    h.put<std::uint8_t>(0x31, o.ch1 ? 1 : 0);
    h.put<std::int32_t>(0x3C, 500000); // CH2 500 mV a division, two divisions down
    h.put<std::int16_t>(0x40, -50);
    h.put<std::int32_t>(0x4C, 500000);
    h.put<std::int16_t>(0x50, -50);
    h.put<std::uint8_t>(0x49, o.ch2 ? 1 : 0);
    h.put<std::int64_t>(0x54, picoseconds(timeDiv));
    h.put<float>(0x64, float(o.rate));
    h.put<std::int64_t>(0x68, picoseconds(timeDiv));
    // The older layout has no room for these fields, and place() would move them onto earlier
    // ones.
    if (!o.older) {
        h.put<std::uint8_t>(0x78, o.la ? 1 : 0);
        h.put<std::uint8_t>(0x79, 0);         // D0 selected
        h.put<std::uint16_t>(0x7A, 0x00FF);   // D0..D7 shown
        for (int i = 0; i < 16; ++i) h.put<std::uint8_t>(0x7C + i, std::uint8_t(i % 16));
    }
    h.put<std::uint8_t>(0x8E, o.alternation ? 4 : 1);
    h.put<std::int32_t>(0xE8, std::int32_t(ch2Points));
    h.put<std::int64_t>(0xEC, picoseconds(ch2TimeDiv));
    h.put<float>(0xFC, float(o.rate));

    std::FILE* f = std::fopen(o.output.c_str(), "wb");
    if (!f) {
        std::perror(o.output.c_str());
        return 1;
    }
    std::vector<std::uint8_t> body = h.bytes;
    // The first sample thus sits at byte 276 in the current layout and 256 in the older one.
    body.insert(body.end(), 4, 0);
    if (o.ch1) {
        const auto s = sine(o.points, o.rate, bias);
        body.insert(body.end(), s.begin(), s.end());
    }
    if (o.ch2) {
        const auto s = square(ch2Points, o.rate, bias);
        body.insert(body.end(), s.begin(), s.end());
    }
    if (o.la) {
        // Up to 524288 points there is one 16-bit word a point; above that, one for every two
        // points, so the block takes one byte a point.
        const std::int64_t words = o.points > 524288 ? o.points / 2 : o.points;
        for (std::int64_t k = 0; k < words; ++k) {
            // A counter that steps every 1024 words, so D0 changes at each step and D1 at every
            // second one. It is stored low byte first.
            const auto w = std::uint16_t(k >> 10);
            body.push_back(std::uint8_t(w & 0xFF));
            body.push_back(std::uint8_t(w >> 8));
        }
        // Halving an odd count loses a byte: 524289 points give 262144 words, or 524288 bytes, and
        // this one restores the length.
        if (o.points > 524288 && o.points % 2) body.push_back(0);
    }
    const bool ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    // fclose() comes first in the test so that the file is closed even after a short write, and
    // because buffered data may fail only then.
    if (std::fclose(f) != 0 || !ok) {
        std::perror(o.output.c_str());
        return 1;
    }
    std::printf("%s: %s, %s layout, %lld points%s\n", o.output.c_str(), o.alternation ? "alternation" : "edge",
                o.older ? "older" : "current", static_cast<long long>(o.points), o.la ? ", logic analyser" : "");
    return 0;
}
