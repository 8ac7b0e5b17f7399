// The recording file from a header and a raw body that the target compresses itself, so the fuzzer
// works on frames rather than on streams that rarely inflate. A header that begins with "XP" (no
// recording does) takes its body in the small form, a repeat count for each piece, so bodies up to
// the reader's limit and a byte past it are tried too. The file is read from disk as the window
// reads it and must agree with the body parsed directly; whatever it accepts is played frame by
// frame through a looping replay in either language, its texts are numbers, its first and last
// frames are drawn with the status strip, and the record is saved in a data sheet no larger than
// its samples explain that reads back to the same samples.
#include "FuzzSupport.h"

#include "sheet/DataSheetFile.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/ReplayTransport.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Fuzz::check;

// A body as it stands has at most 64 frames, so runs stay short; the small form goes further.
constexpr std::size_t MaxBody = 64 * RecordDoc::FrameSamples + 100;
constexpr std::size_t MaxExpanded = std::size_t(RecordFile::MaxBytes) + 1;

auto contentFields(const RecordFile::Content& c) {
    return std::tie(c.Samples, c.Channel, c.VoltDiv, c.Offset, c.TimeDiv, c.Delay, c.FirstFrame, c.FrameCount);
}

bool finiteText(const QString& text) {
    const QString t = text.toLower();
    return !t.contains(QLatin1String("nan")) && !t.contains(QLatin1String("inf"));
}

void drawFrame(const RecordDoc& r) {
    static QImage picture(400, 300, QImage::Format_RGB32);
    ReplayDrawing::DrawRecordFrame(picture, r);
    check(picture.size() == QSize(400, 300), "the frame picture keeps its size");
}

// The status strip as the window draws it: the state's word and the frame counter.
void drawStatus(RecordDoc& r) {
    static QImage strip(420, 30, QImage::Format_RGB32);
    ReplayDrawing::DrawReplayStatus(strip, r);
    check(r.ReplayStatus > Replay::Stopped || !r.StatusText.isEmpty(), "the strip names the state");
}

// Every frame of a looping replay in turn, from the start after loading back to frame 1.
void playAll(RecordDoc& r) {
    Replay::Controls controls;
    Replay::Transport t(r, controls);
    int drawn = 0;
    bool firstDrawn = false, lastDrawn = false, statusDue = false;
    t.draw = [&] {
        check(r.CurrentFrame >= 1 && r.CurrentFrame <= r.FrameCount, "the frame drawn is one of the recording");
        // Drawing is the slow part: the first and the last frame once each, and the strip with them.
        if (r.CurrentFrame == 1 && !std::exchange(firstDrawn, true)) drawFrame(r), statusDue = true;
        if (r.CurrentFrame == r.FrameCount && !std::exchange(lastDrawn, true)) drawFrame(r), statusDue = true;
        ++drawn;
    };
    t.showStatus = [&] {
        if (std::exchange(statusDue, false)) drawStatus(r);
    };
    t.ToggleLoopReplay();
    check(r.LoopReplay, "the replay loops");
    t.fileLoaded();
    check(r.ReplayStatus == Replay::Playing && r.CurrentFrame == 1, "a loaded file plays from frame 1");
    for (int k = 2; k <= r.FrameCount + 1; ++k) {
        t.tick();
        const int expected = k > r.FrameCount ? 1 : k;
        check(r.CurrentFrame == expected, "each tick shows the next frame, and the loop starts over");
        check(controls.sliderValue == r.CurrentFrame || r.FrameCount == 1, "the slider follows the frame");
    }
    check(r.ReplayStatus == Replay::Playing, "a looping replay keeps playing");
    check(drawn >= r.FrameCount, "every frame was drawn");
    t.ReplayLastFrame();
    check(r.CurrentFrame == r.FrameCount, "the last frame button goes to the last frame");
    statusDue = true;
    t.RecordReplayPause();
    check(!statusDue, "a pause redraws the strip");
}

void saveInSheet(const DataSheet& sheet) {
    const RecordDoc& r = sheet.RecordDoc[0];
    Fuzz::BoundedBuffer out(64 * 1024 + 8 * qint64(r.Samples.size()), "the sheet is no larger than the samples explain");
    check(SheetFile::writeDataSheet(out, sheet, true), "the sheet is written");
    auto again = std::make_unique<DataSheet>();
    check(SheetFile::readDataSheet(out.bytes(), *again) == SheetFile::ReadResult::Ok, "the saved sheet reads back");
    const RecordDoc& back = again->RecordDoc[0];
    // A count beyond the frames the samples hold is saved as the frames that hold every sample, the
    // rest of the last one as zeros.
    check(again->RecordCount == 1 && back.FrameCount <= r.FrameCount && back.Channel == r.Channel,
          "the record comes back");
    const std::size_t frames = std::size_t(std::max<int>(back.FrameCount, 0)) * RecordDoc::FrameSamples;
    const std::size_t claimed = std::size_t(std::max<int>(r.FrameCount, 0)) * RecordDoc::FrameSamples;
    check(back.Samples.size() >= frames && frames >= std::min(claimed, r.Samples.size() - 1),
          "every sample held comes back");
    for (std::size_t k = 0; k < frames; ++k)
        check(back.Samples[k] == (k < r.Samples.size() ? r.Samples[k] : 0), "the frames come back");
    check(SheetFile::dataSheetBytes(*again, true) == out.bytes(), "the sheet read back saves to the same bytes");
}

} // namespace

TM_FUZZ_MAX_LEN(RecordFile::HeaderSize + MaxBody)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < std::size_t(RecordFile::HeaderSize) || size > RecordFile::HeaderSize + MaxBody) return 0;
    Fuzz::ensureApp();
    Fuzz::useLanguage(int(size / 2 % 2));
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto header = *RecordFile::decodeHeader(bytes);
    header.Magic = RecordFile::Magic; // a wrong magic is refused at once; the rest is what is tried
    const std::span<const std::uint8_t> in(data, size);
    std::vector<std::uint8_t> expanded;
    if (Fuzz::expandTagged(in)) expanded = Fuzz::expandRuns(in.subspan(RecordFile::HeaderSize), MaxExpanded);
    const QByteArrayView body =
        Fuzz::expandTagged(in)
            ? QByteArrayView(reinterpret_cast<const char*>(expanded.data()), qsizetype(expanded.size()))
            : bytes.sliced(RecordFile::HeaderSize);
    const QString path = Fuzz::scratchPath(QStringLiteral("fuzz.rcd"));
    check(Fuzz::writeFile(path, RecordFile::makeRecordFile(header, body)), "the file is written");

    auto loaded = RecordFile::loadRecordFile(path);
    const auto parsed = RecordFile::ParseRecordData(header, body);
    // An empty body does not inflate to anything, a longer one than the limit does not inflate
    // whole; every other outcome is the body's.
    if (body.isEmpty() || body.size() > RecordFile::MaxBytes) {
        check(loaded.failure == RecordFile::Failure::Inflate,
              "an empty body, or one past the limit, is refused");
        return 0;
    }
    check(loaded.failure == parsed.failure, "the file and the body agree on the outcome");
    if (loaded.failure != RecordFile::Failure::None) return 0;
    check(contentFields(loaded.content) == contentFields(parsed.content), "the file and the body agree on the content");

    // The frame count is the header's: the body may hold fewer frames, or the count be below 1.
    const auto& c = loaded.content;
    check(!c.Samples.empty() && c.Samples.back() == 0, "the samples keep their closing element");
    for (std::int16_t s : c.Samples)
        check(s >= 0 && s <= 199, "every sample is a screen row");

    auto sheet = std::make_unique<DataSheet>();
    sheet->RecordCount = 1;
    RecordDoc& r = sheet->RecordDoc[0];
    r.Name = QStringLiteral("Record1");
    r.ReplayInterval = 0.05;
    RecordFile::apply(std::move(loaded.content), path, r);
    check(r.FileLoaded && r.FilePath == path, "the record holds the file");
    for (const QString* text : {&r.TimeDiv, &r.Delay, &r.VoltDiv, &r.Offset})
        check(finiteText(*text), "a scale text shows a number");
    if (r.FrameCount >= 1) {
        playAll(r);
    } else {
        Replay::Controls controls;
        Replay::Transport t(r, controls);
        t.showStatus = [&] { drawStatus(r); };
        t.fileLoaded();
        for (int button : {5, 5, 4, 6, 3, 0, 5, 2, 6}) {
            t.clicked(button);
            check(r.CurrentFrame >= 1, "the frame stays at 1 or above");
        }
    }
    saveInSheet(*sheet);
    return 0;
}
