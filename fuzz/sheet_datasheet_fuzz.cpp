// The data sheet reader on arbitrary bytes, by every road the program reads a sheet: from memory,
// through a device that hands out a few bytes at a time, and from a file on disk into the open
// sheet (ReadDataSheetFile). All three must agree; a refused file leaves the open sheet as it was.
// Whatever is accepted saves to a sheet no larger than the input explains, which reads again to
// the same bytes, and every document opens as its window opens it, in either language: memory
// waveforms recomputed and drawn, replays rendered and stepped, waveforms drawn at two zooms, data
// tables exported.
#include "FuzzSupport.h"

#include "core/NativeLibs.h"
#include "sheet/DataSheetFile.h"
#include "sheet/DataTextExport.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/MemWaveScales.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/ReplayTransport.h"
#include "windows/wave/WaveDrawing.h"

#include <QImage>
#include <cstdint>
#include <memory>

namespace {

using Fuzz::check;

constexpr std::size_t MaxInput = 256 * 1024;

void openMemWave(MemWaveDoc& d) {
    if (!d.DataLoaded) return;
    (void)MemWaveScales::ArrangeMemWaveScales(d);
    (void)MemWaveScales::ShowMemWaveScales(d);
    if (!MemWavePipeline::RecomputeDisplay(d, MemWavePipeline::All)) {
        std::fprintf(stderr, "%s\n", qPrintable(NativeLibs::lastError()));
        Fuzz::fail("the display could not be recomputed");
    }
    MemWaveDraw::Cursors cursors;
    cursors.XShown = cursors.YShown = true;
    QImage picture = MemWaveDraw::newPicture(1.0);
    MemWaveDraw::RedrawMemoryWave(picture, d, cursors, 1.0);
}

void openReplay(RecordDoc& r) {
    Replay::Controls controls;
    Replay::Transport t(r, controls);
    static QImage picture(400, 300, QImage::Format_RGB32);
    t.draw = [&] { ReplayDrawing::DrawRecordFrame(picture, r); };
    t.firstRender();
    const int most = std::max<int>(r.FrameCount, 1);
    auto frameInRange = [&] { check(r.CurrentFrame >= 1 && r.CurrentFrame <= most, "the replay shows a frame it holds"); };
    frameInRange();
    if (r.ReplayStarted) ReplayDrawing::DrawRecordFrame(picture, r);
    if (!r.FileLoaded) return;
    for (int button : {5, 5, 6, 4, 3, 7, 0})
        t.clicked(button), frameInRange();
    t.tick();
    frameInRange();
    t.ReplayStop();
}

void openWave(const WaveDoc& w) {
    WaveView view;
    TakeProgramState(view);
    QImage picture;
    DrawWavePicture(picture, w, view);
    WaveView twice = ViewAtZoom(view, 2.0);
    DrawWavePicture(picture, w, twice);
    check(picture.size() == WavePictureSize(2.0), "the picture has the size of its zoom");
}

// The export: nine lines of heads and blanks, then one line of three tab-separated fields per row,
// every line ending in CR LF.
void exportData(const DataDoc& d) {
    if (!d.DataLoaded) return;
    const QByteArray text = dataTextBytes(d);
    constexpr qsizetype heads = 9;
    qsizetype lines = 0;
    for (qsizetype at = 0; at < text.size(); ++lines) {
        const qsizetype end = text.indexOf("\r\n", at);
        check(end >= 0, "every exported line ends in CR LF");
        const QByteArray line = text.mid(at, end - at);
        check(!line.contains('\n') && !line.contains('\r'), "no line break inside an exported line");
        if (lines >= heads) check(line.count('\t') == 2, "a row has three fields");
        at = end + 2;
    }
    check(lines == heads + std::clamp<qsizetype>(d.Count, 0, DataDoc::MaxCount), "a line per row after the heads");
}

} // namespace

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    Fuzz::ensureApp();
    Fuzz::useLanguage(int(size % 2));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    auto sheet = std::make_unique<DataSheet>();
    const auto result = SheetFile::readDataSheet(bytes, *sheet);

    auto trickled = std::make_unique<DataSheet>();
    Fuzz::TrickleDevice device(bytes, 1 + (size % 13));
    check(SheetFile::readDataSheet(device, *trickled) == result, "a device read in pieces agrees with memory");

    // The open sheet before the file is read: an empty one, as the program starts.
    SheetState::Sheet = DataSheet{};
    const QByteArray before = SheetFile::dataSheetBytes(SheetState::Sheet, true);
    const QString path = Fuzz::scratchPath(QStringLiteral("fuzz.tmd"));
    check(Fuzz::writeFile(path, bytes), "the file is written");
    const bool opened = ReadDataSheetFile(path);
    check(opened == (result == SheetFile::ReadResult::Ok), "the file read agrees with memory");
    if (!opened) {
        check(SheetFile::dataSheetBytes(SheetState::Sheet, true) == before, "a refused file leaves the sheet alone");
        return 0;
    }

    Fuzz::BoundedBuffer out(64 * 1024 + 10 * qint64(size), "the saved sheet is no larger than the file explains");
    check(SheetFile::writeDataSheet(out, *sheet, true), "the sheet is written");
    const QByteArray& written = out.bytes();
    check(SheetFile::dataSheetBytes(*trickled, true) == written, "the device read gives the same sheet");
    check(SheetFile::dataSheetBytes(SheetState::Sheet, true) == written, "the file read gives the same sheet");
    auto again = std::make_unique<DataSheet>();
    check(SheetFile::readDataSheet(written, *again) == SheetFile::ReadResult::Ok &&
              SheetFile::dataSheetBytes(*again, true) == written,
          "the saved sheet reads back to the same bytes");

    DataSheet& s = *sheet;
    for (int i = 0; i < s.MemWaveCount; ++i)
        openMemWave(s.MemWaveDoc[size_t(i)]);
    for (int i = 0; i < s.RecordCount; ++i)
        openReplay(s.RecordDoc[size_t(i)]);
    for (int i = 0; i < s.WaveCount; ++i)
        openWave(s.WaveDoc[size_t(i)]);
    for (int i = 0; i < s.DataCount; ++i)
        exportData(s.DataDoc[size_t(i)]);
    return 0;
}
