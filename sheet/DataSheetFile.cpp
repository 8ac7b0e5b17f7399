#include "sheet/DataSheetFile.h"

#include "core/DocumentFile.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "sheet/RecentFileList.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int WaveSamples = 1024;
constexpr int LABytes = 2048;
constexpr char FFTOnEnglish[] = "ON";
const char16_t FFTOnChinese[] = u"\u6253\u5f00";

// ---------------------------------------------------------------------------------------------
// Writing

// Shortest text that reads back to the same value at the field's precision; exponent form
// ("1.5E-07") only for very small or very large magnitudes, so ordinary values stay plain.
template <typename F> std::size_t floatText(char* out, F v) {
    if (std::isnan(v))
        v = 0;
    else if (std::isinf(v))
        v = v > 0 ? std::numeric_limits<F>::max() : std::numeric_limits<F>::lowest();
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    char sci[64];
    auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    std::string_view s(sci, std::size_t(res.ptr - sci));
    const auto e = s.find('e');
    int exp = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
    std::string digits;
    bool negative = false;
    for (char c : s.substr(0, e)) {
        if (c == '-')
            negative = true;
        else if (c != '.')
            digits += c;
    }
    std::string t;
    if (negative) t += '-';
    if (exp < -5 || exp >= 16) {
        t += digits[0];
        if (digits.size() > 1) {
            t += '.';
            t.append(digits, 1);
        }
        t += 'E';
        t += exp < 0 ? '-' : '+';
        const auto expDigits = std::to_string(std::abs(exp));
        if (expDigits.size() < 2) t += '0';
        t += expDigits;
    } else if (exp < 0) {
        t += "0.";
        t.append(std::size_t(-exp - 1), '0');
        t += digits;
    } else {
        const auto intDigits = std::size_t(exp) + 1;
        if (digits.size() <= intDigits) {
            t += digits;
            t.append(intDigits - digits.size(), '0');
        } else {
            t.append(digits, 0, intDigits);
            t += '.';
            t.append(digits, intDigits);
        }
    }
    std::memcpy(out, t.data(), t.size());
    return t.size();
}

// Collects the file's lines and hands them to the device in large pieces.
class ItemWriter {
public:
    explicit ItemWriter(QIODevice& out, bool laShown) : m_out(out), m_laShown(laShown) {
        m_buf.reserve(BufSize + 4096);
    }
    ~ItemWriter() { flush(); }

    bool ok() {
        flush();
        return m_ok;
    }

    // A double quote cannot stand inside a string item (the reader ends the string there), so it
    // is written as a single quote; the rest of the text goes unchanged.
    void str(const QString& s) {
        QByteArray u = s.toUtf8();
        u.replace('"', '\'');
        m_buf += '"';
        m_buf.append(u.constData(), std::size_t(u.size()));
        m_buf += "\"\r\n";
        maybeFlush();
    }
    void boolean(bool b) {
        m_buf += b ? "#TRUE#\r\n" : "#FALSE#\r\n";
        maybeFlush();
    }
    void integer(std::int64_t v) {
        char t[24];
        auto r = std::to_chars(t, t + sizeof t, v);
        m_buf.append(t, std::size_t(r.ptr - t));
        m_buf += "\r\n";
        maybeFlush();
    }
    void i16(std::int16_t v) { integer(v); }
    void i32(std::int32_t v) { integer(v); }
    void u8(std::uint8_t v) { integer(v); }
    void f32(float v) { real(v); }
    void f64(double v) { real(v); }
    // The logic-analyser visibility line holds the global of the moment.
    void laShown(bool) { boolean(m_laShown); }
    // The second copy of a field that the record lists twice.
    void again(bool b) { boolean(b); }

private:
    static constexpr std::size_t BufSize = 1 << 20;

    template <typename F> void real(F v) {
        char t[64];
        const auto n = floatText(t, v);
        m_buf.append(t, n);
        m_buf += "\r\n";
        maybeFlush();
    }
    void maybeFlush() {
        if (m_buf.size() >= BufSize) flush();
    }
    void flush() {
        if (m_buf.empty()) return;
        if (m_ok && m_out.write(m_buf.data(), qint64(m_buf.size())) != qint64(m_buf.size())) m_ok = false;
        m_buf.clear();
    }

    QIODevice& m_out;
    bool m_laShown;
    std::string m_buf;
    bool m_ok = true;
};

// ---------------------------------------------------------------------------------------------
// Reading

// Reads items by the loose rules of the format: separated by line ends or commas, blanks before an
// item skipped, a quoted string ends at the next quote (what follows up to the separator is
// ignored). The first fault stops it: every later item fails too. A file is read through a window
// of about a megabyte, so reading a sheet never holds the whole file besides its records.
class ItemReader {
public:
    explicit ItemReader(QByteArrayView bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    explicit ItemReader(QIODevice& in) : m_in(&in), m_unread(std::max<qint64>(in.size() - in.pos(), 0)) {
        m_buf.resize(Window);
        m_p = m_end = m_buf.data();
        refill();
    }

    // A text item whose bytes are not UTF-8 made the reader stop.
    bool badText() const { return m_badText; }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    // Whether the rest of the file can hold this many more items (each takes at least one
    // character and a separator); checked before anything is allocated for them.
    bool canHold(std::int64_t items) {
        if (items < 0 || items > (std::int64_t(m_end - m_p) + m_unread + 1) / 2) m_ok = false;
        return m_ok;
    }

    void str(QString& s) {
        std::string_view t;
        if (!next(t)) return;
        // Bytes that are not UTF-8 would come back as replacement characters, and a save would then
        // write those over the names: such a file is refused instead.
        const bool ascii = std::all_of(t.begin(), t.end(), [](char c) { return (unsigned char)c < 0x80; });
        if (ascii) {
            // fromUtf8 sizes short texts exactly; fromLatin1 here doubled the peak of a large sheet.
            s = QString::fromUtf8(t.data(), qsizetype(t.size()));
            return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(QByteArrayView(t.data(), qsizetype(t.size())));
        if (decoder.hasError()) {
            m_ok = false;
            m_badText = true;
            return;
        }
        s = std::move(text);
    }
    void boolean(bool& b) {
        std::string_view t;
        if (!next(t)) return;
        if (t == "#TRUE#")
            b = true;
        else if (t == "#FALSE#")
            b = false;
        else
            m_ok = false;
    }
    void i16(std::int16_t& v) { integer(v); }
    void i32(std::int32_t& v) { integer(v); }
    void u8(std::uint8_t& v) { integer(v); }
    void f32(float& v) {
        double d;
        if (!real(d)) return;
        if (std::fabs(d) > double(std::numeric_limits<float>::max()) * (1 + 1e-7)) {
            m_ok = false;
            return;
        }
        v = std::clamp(float(d), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    }
    void f64(double& v) {
        double d;
        if (real(d)) v = d;
    }
    void laShown(bool& saved) { boolean(saved); }
    void again(bool& b) { boolean(b); }

    template <typename T> void integer(T& v) {
        if (plainInteger(v)) return;
        std::string_view t;
        if (!next(t)) return;
        std::int64_t x = 0;
        // Plain decimal digits are the rule; anything else goes through the number rules.
        auto r = std::from_chars(t.data(), t.data() + t.size(), x);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            auto d = Num::toNumber(QString::fromUtf8(t.data(), qsizetype(t.size())));
            auto rounded = d ? Num::roundToInt32(*d) : std::nullopt;
            if (!rounded) {
                m_ok = false;
                return;
            }
            x = *rounded;
        }
        if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) {
            m_ok = false;
            return;
        }
        v = T(x);
    }

private:
    // The common line of a sample block, an optional minus and at most 18 digits right before the
    // separator, read in one pass; anything else (and a value out of range) is left to the general
    // rules, which give the same value for such a line.
    template <typename T> bool plainInteger(T& v) {
        if (!m_ok || (m_in && m_p >= m_safe)) return false;
        const char* p = m_p;
        const bool negative = p < m_end && *p == '-';
        if (negative) ++p;
        const char* digits = p;
        std::int64_t x = 0;
        while (p < m_end && p - digits < 18 && static_cast<unsigned>(*p - '0') < 10)
            x = x * 10 + (*p++ - '0');
        if (p == digits || p >= m_end || (*p != '\r' && *p != '\n' && *p != ',')) return false;
        if (negative) x = -x;
        if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) return false;
        v = T(x);
        m_p = *p == '\r' && p + 1 < m_end && p[1] == '\n' ? p + 2 : p + 1;
        return true;
    }

    bool real(double& d) {
        std::string_view t;
        if (!next(t)) return false;
        auto n = Num::toNumber(QString::fromUtf8(t.data(), qsizetype(t.size())));
        if (!n || !std::isfinite(*n)) {
            m_ok = false;
            return false;
        }
        d = *n;
        return true;
    }

    bool next(std::string_view& item) {
        if (!m_ok) return false;
        // Every item that starts before the window's last line feed ends inside the window; only
        // a quoted text may run past it.
        while (m_in && m_p >= m_safe)
            refill();
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t'))
            ++m_p;
        if (m_p >= m_end) {
            m_ok = false;
            return false;
        }
        const char* stop;
        if (*m_p == '"') {
            const char* begin = m_p + 1;
            auto close = static_cast<const char*>(std::memchr(begin, '"', std::size_t(m_end - begin)));
            if (m_in && (!close || close >= m_safe)) {
                refill();
                return next(item);
            }
            if (!close) {
                m_ok = false;
                return false;
            }
            item = std::string_view(begin, std::size_t(close - begin));
            stop = close + 1;
            while (stop < m_end && *stop != ',' && *stop != '\r' && *stop != '\n')
                ++stop;
        } else {
            stop = m_p;
            while (stop < m_end && *stop != ',' && *stop != '\r' && *stop != '\n')
                ++stop;
            const char* last = stop;
            while (last > m_p && (last[-1] == ' ' || last[-1] == '\t'))
                --last;
            item = std::string_view(m_p, std::size_t(last - m_p));
        }
        m_p = stop;
        if (m_p < m_end) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n')
                m_p += 2;
            else
                ++m_p;
        }
        return true;
    }

    // Moves the unread rest to the front and reads the next piece behind it; at the end of the
    // device the window holds the rest of the file and the device is let go.
    void refill() {
        const std::size_t rest = std::size_t(m_end - m_p);
        if (rest > 0 && m_p != m_buf.data()) std::memmove(m_buf.data(), m_p, rest);
        if (m_buf.size() - rest < Window / 2) m_buf.resize(m_buf.size() * 2); // one very long item
        const qint64 n = m_in->read(m_buf.data() + rest, qint64(m_buf.size() - rest));
        m_p = m_buf.data();
        m_end = m_p + rest + std::size_t(std::max<qint64>(n, 0));
        m_unread = std::max<qint64>(m_unread - std::max<qint64>(n, 0), 0);
        if (n <= 0 || m_unread == 0) {
            if (n < 0) m_ok = false;
            m_in = nullptr;
        }
        const void* lastLF = m_end > m_p ? ::memrchr(m_p, '\n', std::size_t(m_end - m_p)) : nullptr;
        m_safe = lastLF ? static_cast<const char*>(lastLF) : m_p;
    }

    static constexpr std::size_t Window = 1 << 20;
    QIODevice* m_in = nullptr;
    qint64 m_unread = 0;
    std::vector<char> m_buf;
    const char* m_p;
    const char* m_end;
    const char* m_safe = nullptr; // the window's last line feed
    bool m_ok = true;
    bool m_badText = false;
};

// ---------------------------------------------------------------------------------------------
// The record layouts, shared by both directions so the reader mirrors the writer item by item.

template <typename Io, typename P> void paraItems(Io& io, P& p) {
    io.i16(p.PointFirst);
    io.i16(p.PointLast);
    io.i16(p.AltCH1PointFirst);
    io.i16(p.AltCH1PointLast);
    io.i16(p.AltCH2PointFirst);
    io.i16(p.AltCH2PointLast);
    io.u8(p.Byte12);
    io.u8(p.CH1On);
    io.u8(p.CH2On);
    io.u8(p.MathOn);
    io.u8(p.MathOperator);
    io.f32(p.Float20);
    io.i16(p.MathPosition);
    io.f32(p.MathScale);
    io.i16(p.Int32);
    io.u8(p.FFTOn);
    io.u8(p.FFTSource);
    io.u8(p.Byte36);
    io.u8(p.FFTFullScreen);
    io.u8(p.FFTUnit);
    io.f32(p.FFTScaleVrms);
    io.i16(p.Int44);
    io.i16(p.FFTScaleDB);
    io.f32(p.Float48);
    io.i16(p.FFTPosition);
    io.f32(p.FFTHzPerDiv);
    io.i16(p.FFTHSpan);
    io.f32(p.Float64);
    io.i16(p.FFTHPosition);
    io.u8(p.LAOn);
    io.i16(p.LAChannelMask);
    for (auto& pos : p.LAChannelPos)
        io.i16(pos);
    io.u8(p.LACurrentChannel);
    io.u8(p.LAGroup1Height);
    io.u8(p.LAGroup2Height);
}

template <typename Io, typename W> void waveItems(Io& io, W& w) {
    io.str(w.Name);
    io.boolean(w.DataLoaded);
    io.str(w.TriggerMode);
    io.i32(w.PointCount);
    io.boolean(w.SpareFlag);
    io.boolean(w.YTFormat);
    io.boolean(w.FormatFlag);
    io.i16(w.SpareInt1);
    io.i16(w.SpareInt2);
    io.str(w.CH1OffsetText);
    io.str(w.CH2OffsetText);
    io.str(w.CH1ScaleText);
    io.str(w.CH2ScaleText);
    io.str(w.TimeScaleText);
    io.str(w.TimeDelayText);
    io.str(w.AltCH1TimeScaleText);
    io.str(w.AltCH2TimeScaleText);
    io.str(w.AltCH1DelayText);
    io.str(w.AltCH2DelayText);
    io.str(w.DateText);
    io.i32(w.LastChannel);
    io.boolean(w.ColorDisplay);
    io.boolean(w.GridOn);
    io.boolean(w.SplitScreen);
    io.boolean(w.BestFit);
    io.laShown(w.SavedLAShown);
    io.boolean(w.ShowCH1);
    io.boolean(w.ShowCH2);
    io.boolean(w.ShowMath);
    io.boolean(w.ShowLA);
    io.boolean(w.HasCH1);
    io.boolean(w.HasCH2);
    io.boolean(w.HasMath);
    io.boolean(w.HasLA);
    paraItems(io, w.Para);
    io.boolean(w.XYFormat);
    io.str(w.MathDisplay);
    io.str(w.FFTDisplay);
}

template <typename Io, typename M> void measureItems(Io& io, M& m) {
    io.str(m.Name);
    io.boolean(m.DataLoaded);
    io.str(m.Label);
}

template <typename Io, typename D, typename N> void dataItems(Io& io, D& d, N& count) {
    io.str(d.Name);
    io.boolean(d.DataLoaded);
    io.str(d.Label);
    io.i32(count);
}

template <typename Io, typename R, typename N> void recordHead(Io& io, R& r, N& frameCount) {
    io.str(r.Name);
    io.boolean(r.ReplayStarted);
    io.boolean(r.FileLoaded);
    io.boolean(r.ColorDisplay);
    io.str(r.FilePath);
    io.str(r.Channel);
    io.boolean(r.ReservedFlag);
    io.i16(r.FirstFrame);
    io.i16(frameCount);
}

template <typename Io, typename R> void recordTail(Io& io, R& r) {
    io.u8(r.ReplayStatus);
    io.i16(r.CurrentFrame);
    io.boolean(r.LoopReplay);
    io.str(r.TimeDiv);
    io.str(r.Delay);
    io.str(r.VoltDiv);
    io.str(r.Offset);
    io.f64(r.ReplayInterval);
}

template <typename Io, typename S> void snapshotItems(Io& io, S& s) {
    io.f32(s.CH1Offset);
    io.f32(s.CH2Offset);
    io.f32(s.CH1VoltDiv);
    io.f32(s.CH2VoltDiv);
    io.f32(s.CH1AcqVoltDiv);
    io.f32(s.CH2AcqVoltDiv);
    io.i16(s.CH1AcqPos);
    io.i16(s.CH2AcqPos);
    io.f64(s.AcqTimeDiv);
    io.f64(s.AcqDelay);
    io.f64(s.CH1AcqDelay);
    io.f64(s.CH2AcqDelay);
    io.f64(s.TimeDiv);
    io.f64(s.Delay);
    io.f64(s.CH1TimeDiv);
    io.f64(s.CH2TimeDiv);
    io.f64(s.CH1Delay);
    io.f64(s.CH2Delay);
    for (auto& pos : s.LAChannelPos)
        io.i16(pos);
    io.u8(s.LASelected);
}

// The counts of a memory waveform's sample blocks come apart, so the writer can state what it writes.
template <typename Io, typename M, typename N> void memWaveItems(Io& io, M& m, N& points, N& ch1Points, N& ch2Points) {
    io.str(m.Name);
    io.str(m.FilePath);
    io.boolean(m.DataLoaded);
    io.str(m.TriggerMode);
    io.i32(m.ScreenPoints);
    io.boolean(m.HeaderRead);
    io.f32(m.CH1Offset);
    io.f32(m.CH2Offset);
    io.f32(m.CH1VoltDiv);
    io.f32(m.CH2VoltDiv);
    io.f32(m.CH1AcqVoltDiv);
    io.f32(m.CH2AcqVoltDiv);
    io.i16(m.CH1AcqPos);
    io.i16(m.CH2AcqPos);
    io.f32(m.SampleRate);
    io.f32(m.CH1SampleRate);
    io.f32(m.CH2SampleRate);
    io.f64(m.AcqTimeDiv);
    io.f64(m.AcqDelay);
    io.f64(m.CH1AcqDelay);
    io.f64(m.CH2AcqDelay);
    io.f64(m.TimeDiv);
    io.f64(m.Delay);
    io.f64(m.CH1TimeDiv);
    io.f64(m.CH2TimeDiv);
    io.f64(m.CH1Delay);
    io.f64(m.CH2Delay);
    io.boolean(m.ColorDisplay);
    io.boolean(m.GridOn);
    io.boolean(m.SplitScreen);
    io.boolean(m.BestFit);
    io.boolean(m.CH1Present);
    io.boolean(m.CH2Present);
    io.boolean(m.HasMath);
    io.boolean(m.LAPresent);
    for (auto& f : m.SpareFlags)
        io.boolean(f);
    io.u8(m.Para.CH1On);
    io.u8(m.Para.CH2On);
    io.u8(m.Para.LAOn);
    io.i16(m.Para.LAChannelMask);
    for (auto& pos : m.Para.LAChannelPos)
        io.i16(pos);
    io.u8(m.Para.LACurrentChannel);
    io.u8(m.Para.LAGroup1Height);
    io.u8(m.Para.LAGroup2Height);
    io.again(m.SpareFlags[4]);
    io.str(m.MathDisplay);
    io.str(m.FFTDisplay);
    io.i32(points);
    io.i32(ch1Points);
    io.i32(ch2Points);
    snapshotItems(io, m.Snapshot);
}

// An entry the array does not have is written as 0, so the file stays readable item by item.
template <typename T> T at(const std::vector<T>& v, std::int64_t i) {
    return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : T(0);
}

template <typename T> std::int64_t held(const std::vector<T>& v) {
    return std::int64_t(v.size());
}

// The sample blocks of a record in file order, shared by both directions: each calls
// line(array, k) once per line, array 0 CH1, 1 CH2, 2 the logic analyser, 3 MATH (or FFT).
enum SampleArray { CH1 = 0, CH2, LA, Math };

template <typename Line> void waveSampleLines(const WaveDoc& w, Line line) {
    if (w.HasCH1 && w.HasCH2) {
        for (int k = 1; k <= WaveSamples; ++k) {
            line(CH1, k);
            line(CH2, k);
        }
    } else if (w.HasCH1 || w.HasCH2) {
        for (int k = 1; k <= WaveSamples; ++k)
            line(w.HasCH1 ? CH1 : CH2, k);
    }
    if (w.HasLA)
        for (int k = 1; k <= LABytes; ++k)
            line(LA, k);
    if (w.HasMath)
        for (int k = 1; k <= WaveSamples; ++k)
            line(Math, k);
}

bool isAlternation(const QString& mode) {
    return mode == QLatin1String("ALTERNATION");
}

// Indexes from 0. In the alternation mode the two channels have counts of their own; above the
// word limit the blocks follow one another and the logic analyser's is cut to the limit.
struct MemWaveCounts {
    std::int32_t points = 0, ch1 = 0, ch2 = 0;
};

MemWaveCounts countsOf(const MemWaveDoc& m) {
    return {m.Points, m.CH1Points, m.CH2Points};
}

template <typename Line> void memWaveSampleLines(const MemWaveDoc& m, const MemWaveCounts& c, Line line) {
    if (isAlternation(m.TriggerMode)) {
        const std::int64_t a = c.ch1, b = c.ch2;
        if (a == b) {
            for (std::int64_t k = 0; k < a; ++k) {
                line(CH1, k);
                line(CH2, k);
            }
        } else {
            for (std::int64_t k = 0; k < a; ++k)
                line(CH1, k);
            for (std::int64_t k = 0; k < b; ++k)
                line(CH2, k);
        }
        return;
    }
    const std::int64_t n = c.points;
    if (n > MemWaveDoc::LAWordLimit) {
        if (m.CH1Present)
            for (std::int64_t k = 0; k < n; ++k)
                line(CH1, k);
        if (m.CH2Present)
            for (std::int64_t k = 0; k < n; ++k)
                line(CH2, k);
        if (m.LAPresent)
            for (std::int64_t k = 0; k < MemWaveDoc::LAWordLimit; ++k)
                line(LA, k);
        return;
    }
    for (std::int64_t k = 0; k < n; ++k) {
        if (m.CH1Present) line(CH1, k);
        if (m.CH2Present) line(CH2, k);
        if (m.LAPresent) line(LA, k);
    }
}

const std::vector<std::int32_t>& mathOrFFT(const WaveDoc& w) {
    return SheetFile::isFFTOnWord(w.FFTDisplay) ? w.FFTData : w.MathData;
}

void WriteWaveSamples(ItemWriter& out, const WaveDoc& w) {
    const std::vector<std::int32_t>* arrays[] = {&w.CH1Data, &w.CH2Data, &w.LAData, &mathOrFFT(w)};
    waveSampleLines(w, [&](SampleArray a, int k) { out.i32(at(*arrays[a], k)); });
}

void ReadWaveSamples(ItemReader& in, WaveDoc& w) {
    const int lines = (w.HasCH1 ? WaveSamples : 0) + (w.HasCH2 ? WaveSamples : 0) + (w.HasLA ? LABytes : 0) +
                      (w.HasMath ? WaveSamples : 0);
    if (!in.canHold(lines)) return;
    const bool has[] = {w.HasCH1, w.HasCH2, w.HasLA, w.HasMath};
    // Entries up to the last sample the file gives; the rest of 0..65536 reads as 0 (SheetArrays).
    const std::size_t sizes[] = {WaveSamples + 1, WaveSamples + 1, LABytes + 1, WaveSamples + 1};
    std::vector<std::int32_t> fresh[4];
    for (int a = 0; a < 4; ++a)
        if (has[a]) fresh[a].assign(sizes[a], 0);
    waveSampleLines(w, [&](SampleArray a, int k) { in.i32(fresh[a][std::size_t(k)]); });
    if (!in.ok()) return;
    const bool fft = SheetFile::isFFTOnWord(w.FFTDisplay);
    std::vector<std::int32_t>* targets[] = {&w.CH1Data, &w.CH2Data, &w.LAData, fft ? &w.FFTData : &w.MathData};
    const std::uint8_t bits[] = {WaveDoc::SheetCH1, WaveDoc::SheetCH2, WaveDoc::SheetLA,
                                 fft ? WaveDoc::SheetFFT : WaveDoc::SheetMath};
    for (int a = 0; a < 4; ++a)
        if (has[a]) {
            *targets[a] = std::move(fresh[a]);
            w.SheetArrays |= bits[a];
        }
}

// The counts a loaded record is saved with: no block longer than its array, none below 0 (the reader
// refuses those), so a record whose file claimed samples it never gave writes only what it holds. In
// one block a shorter array is still filled with 0 up to the longest one.
MemWaveCounts writtenCounts(const MemWaveDoc& m) {
    if (!m.DataLoaded) return countsOf(m);
    auto bound = [](std::int32_t count, std::int64_t most) {
        return std::int32_t(std::clamp<std::int64_t>(count, 0, most));
    };
    if (isAlternation(m.TriggerMode))
        return {m.Points, bound(m.CH1Points, held(m.CH1Data)), bound(m.CH2Points, held(m.CH2Data))};
    constexpr std::int64_t any = std::numeric_limits<std::int32_t>::max();
    if (!m.CH1Present && !m.CH2Present && !m.LAPresent) return {bound(m.Points, any), m.CH1Points, m.CH2Points};
    std::int64_t most = 0;
    if (m.CH1Present) most = std::max(most, held(m.CH1Data));
    if (m.CH2Present) most = std::max(most, held(m.CH2Data));
    // A full logic-analyser block is cut at the word limit and so stands for any count above it.
    if (m.LAPresent) most = std::max(most, held(m.LAData) >= MemWaveDoc::LAWordLimit ? any : held(m.LAData));
    return {bound(m.Points, most), m.CH1Points, m.CH2Points};
}

void WriteMemoryWaveSamples(ItemWriter& out, const MemWaveDoc& m, const MemWaveCounts& c) {
    const std::vector<std::int16_t>* arrays[] = {&m.CH1Data, &m.CH2Data, &m.LAData};
    memWaveSampleLines(m, c, [&](SampleArray a, std::int64_t k) { out.i16(at(*arrays[a], k)); });
}

void ReadMemoryWaveSamples(ItemReader& in, MemWaveDoc& m) {
    std::int64_t sizes[3] = {0, 0, 0}; // entries of each array, one past the samples
    if (isAlternation(m.TriggerMode)) {
        if (m.CH1Points < 0 || m.CH2Points < 0) return in.fail();
        sizes[CH1] = std::int64_t(m.CH1Points) + 1;
        sizes[CH2] = std::int64_t(m.CH2Points) + 1;
    } else {
        const std::int64_t n = m.Points;
        if (n < 0) return in.fail();
        if (m.CH1Present) sizes[CH1] = n + 1;
        if (m.CH2Present) sizes[CH2] = n + 1;
        if (m.LAPresent) sizes[LA] = std::min<std::int64_t>(n, MemWaveDoc::LAWordLimit) + 1;
    }
    std::int64_t lines = 0;
    for (const std::int64_t size : sizes)
        lines += size > 0 ? size - 1 : 0;
    if (!in.canHold(lines)) return in.fail();
    std::vector<std::int16_t> fresh[3];
    for (int a = 0; a < 3; ++a)
        if (sizes[a] > 0) fresh[a].assign(std::size_t(sizes[a]), 0);
    memWaveSampleLines(m, countsOf(m), [&](SampleArray a, std::int64_t k) { in.i16(fresh[a][std::size_t(k)]); });
    if (!in.ok()) return;
    std::vector<std::int16_t>* targets[] = {&m.CH1Data, &m.CH2Data, &m.LAData};
    for (int a = 0; a < 3; ++a)
        if (sizes[a] > 0) *targets[a] = std::move(fresh[a]);
}

std::int64_t replaySampleCount(std::int16_t firstFrame, std::int16_t frameCount) {
    return (std::int64_t(frameCount) - firstFrame + 1) * RecordDoc::FrameSamples;
}

std::int64_t replaySampleCount(const RecordDoc& r) {
    return replaySampleCount(r.FirstFrame, r.FrameCount);
}

// The frame count a record is saved with: no more frames than it takes to hold every sample the
// record has (the array's closing element is none), a partial last frame written out with zeros.
std::int16_t writtenFrameCount(const RecordDoc& r) {
    const std::int64_t samples = std::max<std::int64_t>(held(r.Samples) - 1, 0);
    if (!r.ReplayStarted || replaySampleCount(r) <= samples) return r.FrameCount;
    const std::int64_t frames = (samples + RecordDoc::FrameSamples - 1) / RecordDoc::FrameSamples;
    return std::int16_t(std::max<std::int64_t>(std::int64_t(r.FirstFrame) - 1 + frames,
                                               std::numeric_limits<std::int16_t>::min()));
}

// The count a data record is saved with: within what the reader takes and what its arrays hold.
std::int32_t writtenDataCount(const DataDoc& d) {
    std::int64_t most = DataDoc::MaxCount;
    // Entries 0 to Count are written.
    if (d.DataLoaded) most = std::clamp<std::int64_t>(std::max(held(d.Volt), held(d.Time)) - 1, 0, most);
    return std::int32_t(std::clamp<std::int64_t>(d.Count, 0, most));
}

void writeSheet(ItemWriter& out, const DataSheet& sheet) {
    out.str(SheetFile::headerText());
    out.str(sheet.DataSheetName);
    out.i16(sheet.WaveCount);
    out.i16(sheet.MeasureCount);
    out.i16(sheet.DataCount);
    out.i16(sheet.RecordCount);
    out.i16(sheet.MemWaveCount);
    // A count outside the slots cannot come from the program; write no more records than exist.
    auto usedSlots = [](std::int16_t count, std::size_t size) {
        return std::clamp<int>(count, 0, int(size));
    };
    for (int i = 0; i < usedSlots(sheet.WaveCount, sheet.WaveDoc.size()); ++i) {
        const auto& w = sheet.WaveDoc[i];
        waveItems(out, w);
        if (w.DataLoaded) WriteWaveSamples(out, w);
    }
    for (int i = 0; i < usedSlots(sheet.MeasureCount, sheet.MeasureDoc.size()); ++i) {
        const auto& m = sheet.MeasureDoc[i];
        measureItems(out, m);
        if (m.DataLoaded) {
            for (const auto& item : m.Items) {
                out.str(item.Value);
                out.boolean(item.Enabled);
                out.f64(item.Upper);
                out.f64(item.Lower);
            }
        }
    }
    for (int i = 0; i < usedSlots(sheet.DataCount, sheet.DataDoc.size()); ++i) {
        const auto& d = sheet.DataDoc[i];
        const std::int32_t count = writtenDataCount(d);
        dataItems(out, d, count);
        if (d.DataLoaded) {
            static const QString empty;
            for (std::int64_t k = 0; k <= count; ++k) {
                out.str(std::size_t(k) < d.Volt.size() ? d.Volt[k] : empty);
                out.str(std::size_t(k) < d.Time.size() ? d.Time[k] : empty);
            }
        }
    }
    for (int i = 0; i < usedSlots(sheet.RecordCount, sheet.RecordDoc.size()); ++i) {
        const auto& r = sheet.RecordDoc[i];
        const std::int16_t frameCount = writtenFrameCount(r);
        recordHead(out, r, frameCount);
        recordTail(out, r);
        if (r.ReplayStarted) {
            const auto n = replaySampleCount(r.FirstFrame, frameCount);
            for (std::int64_t k = 0; k < n; ++k)
                out.i16(at(r.Samples, k));
        }
    }
    for (int i = 0; i < usedSlots(sheet.MemWaveCount, sheet.MemWaveDoc.size()); ++i) {
        const auto& m = sheet.MemWaveDoc[i];
        const MemWaveCounts counts = writtenCounts(m);
        memWaveItems(out, m, counts.points, counts.ch1, counts.ch2);
        if (m.DataLoaded) WriteMemoryWaveSamples(out, m, counts);
    }
}

} // namespace

namespace SheetFile {

QString headerText() {
    return QLatin1String(Lang::CompanyName) + QLatin1Char(' ') + QLatin1String(Lang::ModelSeries) +
           QLatin1String(" Data Sheet");
}

bool isFFTOnWord(const QString& word) {
    return word == QLatin1String(FFTOnEnglish) || word == QStringView(FFTOnChinese);
}

bool writeDataSheet(QIODevice& out, const DataSheet& sheet, bool laShown) {
    ItemWriter w(out, laShown);
    writeSheet(w, sheet);
    return w.ok();
}

QByteArray dataSheetBytes(const DataSheet& sheet, bool laShown) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeDataSheet(buffer, sheet, laShown);
    return bytes;
}

} // namespace SheetFile

namespace {

bool readBody(ItemReader& in, DataSheet& sheet);

// A file without the sheet's head is no data sheet at all, whatever bytes it holds; only a sheet
// whose later text is not UTF-8 is told apart.
SheetFile::ReadResult readSheet(ItemReader& in, DataSheet& sheet) {
    QString header;
    in.str(header);
    if (!in.ok() || header != SheetFile::headerText()) return SheetFile::ReadResult::Bad;
    if (readBody(in, sheet)) return SheetFile::ReadResult::Ok;
    return in.badText() ? SheetFile::ReadResult::NotUtf8 : SheetFile::ReadResult::Bad;
}

bool readBody(ItemReader& in, DataSheet& sheet) {
    in.str(sheet.DataSheetName);
    in.i16(sheet.WaveCount);
    in.i16(sheet.MeasureCount);
    in.i16(sheet.DataCount);
    in.i16(sheet.RecordCount);
    in.i16(sheet.MemWaveCount);
    using namespace SheetLimits;
    auto within = [](std::int16_t count, int most) { return count >= 0 && count <= most; };
    if (!in.ok() || !within(sheet.WaveCount, MaxWaveDocs) || !within(sheet.MeasureCount, MaxMeasureDocs) ||
        !within(sheet.DataCount, MaxDataDocs) || !within(sheet.RecordCount, MaxRecordDocs) ||
        !within(sheet.MemWaveCount, MaxMemWaveDocs))
        return false;

    for (int i = 0; i < sheet.WaveCount && in.ok(); ++i) {
        auto& w = sheet.WaveDoc[i];
        waveItems(in, w);
        if (in.ok() && w.DataLoaded) ReadWaveSamples(in, w);
    }
    for (int i = 0; i < sheet.MeasureCount && in.ok(); ++i) {
        auto& m = sheet.MeasureDoc[i];
        measureItems(in, m);
        if (in.ok() && m.DataLoaded) {
            for (auto& item : m.Items) {
                in.str(item.Value);
                in.boolean(item.Enabled);
                in.f64(item.Upper);
                in.f64(item.Lower);
            }
        }
    }
    for (int i = 0; i < sheet.DataCount && in.ok(); ++i) {
        auto& d = sheet.DataDoc[i];
        dataItems(in, d, d.Count);
        if (!in.ok()) break;
        if (d.Count < 0 || d.Count > DataDoc::MaxCount) in.fail();
        if (in.ok() && d.DataLoaded && in.canHold(2 * (std::int64_t(d.Count) + 1))) {
            std::vector<QString> volt(std::size_t(d.Count) + 1), time(std::size_t(d.Count) + 1);
            for (std::size_t k = 0; k < volt.size(); ++k) {
                in.str(volt[k]);
                in.str(time[k]);
            }
            d.Volt = std::move(volt);
            d.Time = std::move(time);
        }
    }
    for (int i = 0; i < sheet.RecordCount && in.ok(); ++i) {
        auto& r = sheet.RecordDoc[i];
        recordHead(in, r, r.FrameCount);
        recordTail(in, r);
        if (in.ok() && r.ReplayStarted) {
            // A recording whose last frame number lies before its first is accepted when it is
            // opened, and its record is saved without samples; such a file must read back.
            const auto n = std::max<std::int64_t>(replaySampleCount(r), 0);
            if (!in.canHold(n)) break;
            std::vector<std::int16_t> samples(std::size_t(n) + 1, 0);
            for (std::int64_t k = 0; k < n; ++k)
                in.i16(samples[k]);
            r.Samples = std::move(samples);
        }
    }
    for (int i = 0; i < sheet.MemWaveCount && in.ok(); ++i) {
        auto& m = sheet.MemWaveDoc[i];
        memWaveItems(in, m, m.Points, m.CH1Points, m.CH2Points);
        if (in.ok() && m.DataLoaded) ReadMemoryWaveSamples(in, m);
    }
    return in.ok();
}

} // namespace

namespace SheetFile {

ReadResult readDataSheet(QByteArrayView bytes, DataSheet& sheet) {
    ItemReader in(bytes);
    return readSheet(in, sheet);
}

ReadResult readDataSheet(QIODevice& in, DataSheet& sheet) {
    ItemReader reader(in);
    return readSheet(reader, sheet);
}

} // namespace SheetFile

bool WriteDataSheetFile(const QString& path) {
    auto& records = SheetState::RecordDoc;
    const int replays = std::clamp<int>(SheetState::RecordCount, 0, int(records.size()));
    for (int i = 0; i < replays; ++i) {
        if (records[i].ReplayStatus == 0 && records[i].ReplayStarted) {
            if (SheetState::RecordReplayPause)
                SheetState::RecordReplayPause(i);
            else
                records[i].ReplayStatus = 1;
        }
    }
    SafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        MsgBox(file.errorString(), Prompt::Ok, Prompt::Critical);
        return false;
    }
    if (!SheetFile::writeDataSheet(file, SheetState::Sheet, LinkState::LAShown) || !file.commit()) {
        MsgBox(file.errorString(), Prompt::Ok, Prompt::Critical);
        return false;
    }
    return true;
}

namespace {
// The sample arrays of two sheets, slot by slot: the arrays a read replaces whole when the file
// carries them (a replaced array is never empty).
template <typename F> void eachSampleArray(DataSheet& a, DataSheet& b, F f) {
    for (std::size_t i = 0; i < a.WaveDoc.size(); ++i) {
        f(a.WaveDoc[i].CH1Data, b.WaveDoc[i].CH1Data);
        f(a.WaveDoc[i].CH2Data, b.WaveDoc[i].CH2Data);
        f(a.WaveDoc[i].LAData, b.WaveDoc[i].LAData);
        f(a.WaveDoc[i].MathData, b.WaveDoc[i].MathData);
        f(a.WaveDoc[i].FFTData, b.WaveDoc[i].FFTData);
    }
    for (std::size_t i = 0; i < a.DataDoc.size(); ++i) {
        f(a.DataDoc[i].Volt, b.DataDoc[i].Volt);
        f(a.DataDoc[i].Time, b.DataDoc[i].Time);
    }
    for (std::size_t i = 0; i < a.RecordDoc.size(); ++i)
        f(a.RecordDoc[i].Samples, b.RecordDoc[i].Samples);
    for (std::size_t i = 0; i < a.MemWaveDoc.size(); ++i) {
        f(a.MemWaveDoc[i].CH1Data, b.MemWaveDoc[i].CH1Data);
        f(a.MemWaveDoc[i].CH2Data, b.MemWaveDoc[i].CH2Data);
        f(a.MemWaveDoc[i].LAData, b.MemWaveDoc[i].LAData);
    }
}
} // namespace

bool ReadDataSheetFile(const QString& path, QStringList* failures) {
    const auto fail = [failures](const QString& text) {
        if (failures)
            failures->append(text);
        else
            MsgBox(text, Prompt::Ok, Prompt::Critical);
    };
    QFile file;
    QString why;
    if (!OpenDocumentFile(file, path, QIODevice::ReadOnly, why)) {
        fail(why);
        fail(Lang::MessageText[12]);
        return false;
    }
    // Fields the file does not carry keep what their slots held, so start from the open sheet, all
    // but its sample arrays: a read replaces an array whole or leaves it, so each array the file
    // did not carry is moved over from the open sheet once the read has succeeded, never copied.
    DataSheet& open = SheetState::Sheet;
    auto next = std::make_unique<DataSheet>();
    {
        auto lent = std::make_unique<DataSheet>();
        eachSampleArray(open, *lent, [](auto& from, auto& to) { to.swap(from); });
        *next = open;
        eachSampleArray(open, *lent, [](auto& to, auto& from) { to.swap(from); });
    }
    switch (SheetFile::readDataSheet(file, *next)) {
    case SheetFile::ReadResult::Ok:
        break;
    case SheetFile::ReadResult::NotUtf8:
        // A sheet with the right head whose texts this platform cannot read.
        fail(Lang::MessageText[15]);
        return false;
    case SheetFile::ReadResult::Bad:
        fail(Lang::MessageText[12]);
        return false;
    }
    eachSampleArray(*next, open, [](auto& read, auto& held) {
        if (read.empty()) read = std::move(held);
    });
    SheetState::Sheet = std::move(*next);
    return true;
}

bool SaveDataSheetFile(const QString& path) {
    if (!WriteDataSheetFile(path)) return false;
    SheetState::DataSheetModified = false;
    AddRecentSheetFile(path);
    return true;
}
