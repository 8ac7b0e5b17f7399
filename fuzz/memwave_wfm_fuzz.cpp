// The waveform file on arbitrary bytes, opened as the viewer opens it in either language: the file
// itself, or "XP" and its small form (a repeat count for each piece) standing for a file of some
// megabytes, so the long memories come in too. The file reader on a copy on disk must agree
// with the reader of bytes in memory, and whatever it accepts is recomputed, drawn
// at several zooms with its cursor read-outs, dragged by a trace, exported whole as CSV, and saved
// in a data sheet that is no larger than the record's samples explain and reads back to the same
// samples and bytes.
#include "FuzzSupport.h"

#include "core/NativeLibs.h"
#include "sheet/DataSheetFile.h"
#include "windows/memwave/MemWaveCsv.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWaveMouse.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"

#include <QBuffer>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

namespace {

using Fuzz::check;

// Inputs above this are refused before anything is opened. The small form of a file stops at 4 MiB,
// a memory of a million points in each channel and the logic analyser: a run over it takes some
// seconds, one over the reader's own limit (tried by its tests) half a minute.
constexpr std::size_t MaxInput = 64 * 1024;
constexpr std::size_t MaxExpanded = 4 * 1024 * 1024;

auto headerFields(const Wfm::Header& h) {
    return std::tie(h.older, h.bias, h.points, h.ch1VoltDivUv, h.ch1Pos, h.ch1Present, h.ch1AcqVoltDivUv, h.ch1AcqPos,
                    h.ch2VoltDivUv, h.ch2Pos, h.ch2Present, h.ch2AcqVoltDivUv, h.ch2AcqPos, h.timeDivLow,
                    h.timeDivHigh, h.delayLow, h.delayHigh, h.acqTimeDivLow, h.acqTimeDivHigh, h.acqDelayLow,
                    h.acqDelayHigh, h.laPresent, h.laChannel, h.laMask, h.laSlots, h.la108, h.la107, h.triggerMode,
                    h.ch2Points, h.ch2TimeDivLow, h.ch2TimeDivHigh, h.ch2DelayLow, h.ch2DelayHigh,
                    h.ch2AcqDelayLow, h.ch2AcqDelayHigh);
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameContents(const Wfm::Contents& a, const Wfm::Contents& b) {
    const auto& p = a.plan;
    const auto& q = b.plan;
    return headerFields(a.header) == headerFields(b.header) && sameBits(a.header.rate, b.header.rate) &&
           sameBits(a.header.ch2Rate, b.header.ch2Rate) &&
           std::tie(p.ch1Offset, p.ch1Count, p.ch2Offset, p.ch2Count, p.laOffset, p.laBytes) ==
               std::tie(q.ch1Offset, q.ch1Count, q.ch2Offset, q.ch2Count, q.laOffset, q.laBytes) &&
           a.ch1 == b.ch1 && a.ch2 == b.ch2 && a.la == b.la;
}

void recompute(MemWaveDoc& doc, int which) {
    if (!MemWavePipeline::RecomputeDisplay(doc, std::uint8_t(which))) {
        std::fprintf(stderr, "%s\n", qPrintable(NativeLibs::lastError()));
        Fuzz::fail("the display could not be recomputed");
    }
}

bool finiteText(const QString& text) {
    const QString t = text.toLower();
    return !t.contains(QLatin1String("nan")) && !t.contains(QLatin1String("inf"));
}

void draw(const MemWaveDoc& doc, MemWaveDraw::Cursors& cursors, double zoom) {
    QImage picture = MemWaveDraw::newPicture(zoom);
    MemWaveDraw::RedrawMemoryWave(picture, doc, cursors, zoom);
    check(picture.size() == MemWaveDraw::pictureSize(zoom), "the picture keeps its size");
    for (const auto& line : MemWaveDraw::cursorReadouts(doc, cursors, zoom))
        check(finiteText(line.text), "a cursor read-out shows a number");
}

// Hovers down the middle column of the first trace's window, grabs the first trace found and drags
// it by (dx, dy) pixels, as a press, a move and a release on the picture would.
void dragTrace(MemWaveDoc& doc, MemWaveDraw::Cursors& cursors, int dx, int dy) {
    const double zoom = 1;
    const ParaBlock& p = doc.Para;
    const bool alt = MemWavePipeline::isAlternation(doc);
    int first = alt ? p.AltCH1PointFirst : p.PointFirst, last = alt ? p.AltCH1PointLast : p.PointLast;
    if (!doc.CH1Present && doc.CH2Present && alt) first = p.AltCH2PointFirst, last = p.AltCH2PointLast;
    if (!doc.CH1Present && !doc.CH2Present) first = p.LAPointFirst, last = p.LAPointLast;
    const double x = 25 + std::clamp((first + last) / 2, 0, 299) * zoom;
    MemWaveMouse::DragState drag;
    for (int row = 0; row <= 200; ++row) {
        const double y = 25 + row * zoom;
        MemWaveMouse::MouseMove(doc, cursors, drag, x, y, zoom);
        if (!(drag.HoverCH1 || drag.HoverCH2 || drag.HoverLA)) continue;
        MemWaveMouse::MouseDown(doc, cursors, drag, x, y, zoom);
        const auto r = MemWaveMouse::MouseMove(doc, cursors, drag, x + dx, y + dy, zoom);
        MemWaveMouse::MouseUp(drag);
        if (r.recompute >= 0) recompute(doc, r.recompute);
        draw(doc, cursors, zoom);
        return;
    }
}

bool finiteField(std::string_view field) {
    if (field.empty()) return true; // a channel whose samples ran out
    double v = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    return r.ec == std::errc() && r.ptr == field.data() + field.size() && std::isfinite(v);
}

// The logic analyser's array holds its block's words and then zeros; a sheet keeps the words.
bool sameWords(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const auto& shorter = a.size() < b.size() ? a : b;
    const auto& longer = a.size() < b.size() ? b : a;
    return std::equal(shorter.begin(), shorter.end(), longer.begin()) &&
           std::all_of(longer.begin() + std::ptrdiff_t(shorter.size()), longer.end(), [](auto w) { return w == 0; });
}

std::int64_t heldRows(const std::vector<std::int16_t>& samples) {
    return samples.empty() ? 0 : std::int64_t(samples.size()) - 1;
}

// The whole CSV into memory: two header lines and one line per row, every line ending in CR LF and
// every field a finite number (or empty where a channel ran out).
void exportCsv(const MemWaveDoc& doc) {
    const auto plan = MemWaveCsv::MakePlan(doc);
    if (!plan.plan) return;
    const MemWaveCsv::Plan& p = *plan.plan;
    const std::int64_t held = std::max(doc.CH1Present ? heldRows(doc.CH1Data) : 0,
                                       doc.CH2Present ? heldRows(doc.CH2Data) : 0);
    check(p.rows >= 0 && p.rows <= held, "the CSV has no more rows than samples held");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    check(MemWaveCsv::WriteCsv(p, doc, out, nullptr, nullptr), "the CSV is written");
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        check(end != std::string_view::npos, "every CSV line ends in CR LF");
        const std::string_view line = text.substr(at, end - at);
        check(line.find_first_of("\r\n") == std::string_view::npos, "no bare CR or LF inside a line");
        if (lines >= 2)
            for (std::size_t f = 0; f <= line.size();) {
                const std::size_t comma = std::min(line.find(',', f), line.size());
                if (!finiteField(line.substr(f, comma - f)))
                    std::fprintf(stderr, "CSV line %lld: %.*s\n", static_cast<long long>(lines), int(line.size()), line.data());
                check(finiteField(line.substr(f, comma - f)), "every CSV field is a finite number");
                f = comma + 1;
            }
        ++lines;
        at = end + 2;
    }
    check(lines == std::int64_t(p.rows) + 2, "the CSV holds its header and one line per row");
}

// The record saved alone in a sheet. Its lines are the sheet's and the record's items, far fewer
// than the fixed allowance, and one line of at most 8 bytes per sample the record holds.
void saveInSheet(const DataSheet& sheet) {
    const MemWaveDoc& doc = sheet.MemWaveDoc[0];
    const qint64 samples = qint64(doc.CH1Data.size() + doc.CH2Data.size() + doc.LAData.size());
    Fuzz::BoundedBuffer out(64 * 1024 + 8 * samples, "the sheet is no larger than the record's samples explain");
    check(SheetFile::writeDataSheet(out, sheet, true), "the sheet is written");
    auto again = std::make_unique<DataSheet>();
    check(SheetFile::readDataSheet(out.bytes(), *again) == SheetFile::ReadResult::Ok, "the saved sheet reads back");
    const MemWaveDoc& back = again->MemWaveDoc[0];
    check(again->MemWaveCount == 1 && back.DataLoaded == doc.DataLoaded, "the record comes back");
    if (doc.CH1Present) check(back.CH1Data == doc.CH1Data, "CH1 comes back");
    if (doc.CH2Present) check(back.CH2Data == doc.CH2Data, "CH2 comes back");
    if (doc.LAPresent) check(sameWords(back.LAData, doc.LAData), "the logic analyser comes back");
    check(SheetFile::dataSheetBytes(*again, true) == out.bytes(), "the sheet read back saves to the same bytes");
}

} // namespace

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
    if (inputSize > MaxInput) return 0;
    Fuzz::ensureApp();
    Fuzz::useLanguage(int(inputSize / 2 % 2));
    const std::span<const std::uint8_t> in(input, inputSize);
    const std::vector<std::uint8_t> expanded =
        Fuzz::expandTagged(in) ? Fuzz::expandRuns(in.subspan(2), MaxExpanded) : std::vector<std::uint8_t>();
    const std::uint8_t* data = Fuzz::expandTagged(in) ? expanded.data() : input;
    const std::size_t size = Fuzz::expandTagged(in) ? expanded.size() : inputSize;
    const QString path = Fuzz::scratchPath(QStringLiteral("fuzz.wfm"));
    check(Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))), "copy written");
    Wfm::ReadResult fromFile = Wfm::readWfmFile(path);
    const Wfm::ReadResult inMemory = Wfm::readWfm(std::span(data, size));
    check(fromFile.error == inMemory.error, "the file and memory readers agree on the outcome");
    if (fromFile.error != Wfm::Error::None) return 0;
    check(sameContents(fromFile.contents, inMemory.contents), "the file and memory readers agree on the contents");

    auto sheet = std::make_unique<DataSheet>();
    sheet->MemWaveCount = 1;
    MemWaveDoc& doc = sheet->MemWaveDoc[0];
    doc.Name = QStringLiteral("MemWave1");
    MemWaveDraw::Cursors cursors;
    cursors.XShown = cursors.YShown = true;
    MemWaveDraw::RescaleCursorsY(cursors, fromFile.contents.header.alternation(), doc.SplitScreen);
    Wfm::applyWfm(doc, std::move(fromFile.contents), path);
    const MemWaveDoc& d = doc;
    check(!d.CH1Present || (!d.CH1Data.empty() && d.CH1Data.back() == 0), "CH1 keeps its closing element");
    check(!d.CH2Present || (!d.CH2Data.empty() && d.CH2Data.back() == 0), "CH2 keeps its closing element");
    if (d.LAPresent)
        for (auto row : d.Para.LAChannelPos)
            check(row <= 222 && (222 - row) % 12 == 0, "digital rows are the slots' rows");

    recompute(doc, MemWavePipeline::All);
    for (const auto* screen : {&doc.CH1Screen, &doc.CH2Screen})
        for (auto v : *screen)
            check(v >= 0 && v <= 199, "screen rows lie on the screen");
    // The window's own zoom, and a smaller or a larger one (one of them each run keeps runs short).
    draw(doc, cursors, 1.0);
    draw(doc, cursors, size % 2 ? 0.5 : 2.0);
    dragTrace(doc, cursors, int(size % 7) - 3, int(size % 5) - 2);
    exportCsv(doc);
    saveInSheet(*sheet);
    return 0;
}
