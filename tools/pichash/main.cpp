// tracemonde-pichash: draws a fixed set of scenes of the three drawn windows (waveform, memory
// waveform viewer, record replay) in both colour modes and several zooms and prints one hash per
// picture, so a change to the drawing code can be checked to leave every picture as it was:
//   tracemonde-pichash > before.txt; (change, rebuild); tracemonde-pichash | diff before.txt -
// With a folder argument it also writes each picture there as a PNG.
#include "core/Texts.h"
#include "memwave/WfmTestFile.h"
#include "wave/WaveFixtures.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/wave/WaveDrawing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Empty means hashes only; main sets it before the first scene runs.
QString outDir;
int pictures = 0;

// Every scene ends here. The name is both the key of the printed line and the name of the PNG, so
// each scene needs its own: a second picture of the same name would overwrite the first one's
// file.
void report(const QString& name, const QImage& img) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Four bytes a pixel whatever format the scene was drawn in, as the row length below counts
    // on.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    // The size goes in first, as pictures of 2 x 8 and 4 x 4 pixels could hold the same bytes.
    h.addData(QByteArray::number(rgb.width()) + 'x' + QByteArray::number(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
    // Half of the digest: 32 hex digits stand for the first 16 of its 32 bytes.
    std::printf("%-48s %s\n", qPrintable(name), h.result().toHex().left(32).constData());
    if (!outDir.isEmpty()) rgb.save(outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    ++pictures;
}

// Two fixed decimals, so 1.5 reads "1.50"; zooms that differ only from the third decimal on would
// share a picture name.
QString zoomName(double z) {
    return QString::number(z, 'f', 2);
}

// --- waveform window ---

WaveDoc waveXY() {
    WaveDoc d = WaveFixtures::analogScreen();
    d.TimeDelayText = QStringLiteral("0.000s");
    d.YTFormat = false;
    d.XYFormat = true;
    // Sample 0 is 160 and sample 50 is 40; a full turn takes about 100 samples. The other channel
    // keeps its fixture data.
    for (std::size_t k = 0; k < d.CH2Data.size(); ++k)
        d.CH2Data[k] = std::int32_t(std::lround(100 + 60 * std::cos(double(k) * 0.0628)));
    return d;
}

void waveScenes() {
    // The table holds functions, not finished documents, so each picture starts from a new one and
    // no setting carries over to the next.
    const std::pair<const char*, std::function<WaveDoc()>> records[] = {
        {"screen", [] { return WaveFixtures::benchScreen(); }},
        {"analog", WaveFixtures::analogScreen},
        {"alternation", WaveFixtures::alternationScreen},
        {"xy", waveXY},
    };
    for (const auto& [name, make] : records)
        for (bool colour : {true, false})
            for (double zoom : {0.5, 1.0, 1.5, 2.0, 3.0})
                for (bool cursors : {false, true}) {
                    WaveDoc d = make();
                    d.ColorDisplay = colour;
                    WaveView v = WaveFixtures::viewAt(zoom);
                    TakeProgramState(v);
                    v.ShowCursorX = v.ShowCursorY = cursors;
                    // Cursor places are given for zoom 1 and grow with the picture, so they mark
                    // the same spot at each zoom: 75 becomes 37.5 at 0.5 and 225 at 3.
                    v.CursorX1 = 75 * zoom;
                    v.CursorX2 = 200 * zoom;
                    v.LowerCursorX1 = 100 * zoom;
                    v.LowerCursorX2 = 225 * zoom;
                    v.CursorY1 = 60 * zoom;
                    v.CursorY2 = std::int16_t(100 * zoom);
                    v.LowerCursorY1 = 130 * zoom;
                    v.LowerCursorY2 = std::int16_t(190 * zoom);
                    report(QStringLiteral("wave_%1_%2_z%3%4")
                               .arg(QLatin1String(name), colour ? QStringLiteral("colour") : QStringLiteral("bw"),
                                    zoomName(zoom), cursors ? QStringLiteral("_cursors") : QString()),
                           WaveFixtures::render(d, v));
                }
}

// --- memory waveform viewer ---

WfmTest::Spec viewerSpec(bool alternation, bool la) {
    WfmTest::Spec s;
    s.alternation = alternation;
    s.points = 4096;
    s.ch2Points = 4096;
    s.laByte = la ? 1 : 0;
    WfmTest::fillSignals(s);
    s.ch1Pos = 20;
    s.ch2Pos = -30;
    return s;
}

// Each of the 48 pictures goes the whole way from file bytes through reading and computing to
// drawing, so a change in the reader or the pipeline can alter the hashes as well.
void viewerScenes() {
    const std::pair<const char*, WfmTest::Spec> records[] = {
        {"all", viewerSpec(false, true)},
        {"analog", viewerSpec(false, false)},
        {"alternation", viewerSpec(true, false)},
    };
    for (const auto& [name, spec] : records)
        for (bool colour : {true, false})
            for (double zoom : {1.0, 1.5, 2.0, 3.0})
                for (bool cursors : {false, true}) {
                    MemWaveDoc d;
                    auto r = Wfm::readWfm(WfmTest::bytes(spec));
                    if (r.error != Wfm::Error::None) {
                        std::fprintf(stderr, "viewer record %s does not read\n", name);
                        continue;
                    }
                    // Moves the contents out of r, so the error has to be checked before and r not
                    // read afterwards.
                    Wfm::applyWfm(d, std::move(r.contents), QStringLiteral("scene.wfm"));
                    d.ColorDisplay = colour;
                    d.GridOn = true;
                    // A failure here ends the whole run with code 1, so the replay scenes are
                    // missing too.
                    if (!MemWavePipeline::RecomputeDisplay(d, MemWavePipeline::All)) {
                        std::fprintf(stderr, "viewer record %s: the native libraries did not load\n", name);
                        std::exit(1);
                    }
                    MemWaveDraw::Cursors c;
                    c.XShown = c.YShown = cursors;
                    c.X1 = 75 * zoom;
                    c.X2 = 220 * zoom;
                    c.X3 = 100 * zoom;
                    c.X4 = 250 * zoom;
                    c.Y1 = 60 * zoom;
                    c.Y2 = 150 * zoom;
                    c.Y3 = 130 * zoom;
                    c.Y4 = std::int16_t(190 * zoom);
                    QImage picture = MemWaveDraw::newPicture(zoom);
                    MemWaveDraw::RedrawMemoryWave(picture, d, c, zoom);
                    report(QStringLiteral("viewer_%1_%2_z%3%4")
                               .arg(QLatin1String(name), colour ? QStringLiteral("colour") : QStringLiteral("bw"),
                                    zoomName(zoom), cursors ? QStringLiteral("_cursors") : QString()),
                           picture);
                }
}

// --- record replay window ---

void replayScenes() {
    for (int channel : {0, 1}) {
        RecordFile::Header h;
        h.Magic = RecordFile::Magic;
        h.ChannelMode = std::uint8_t(channel);
        h.FirstFrameNo = 1;
        h.LastFrameNo = 3;
        h.CH1On = h.CH2On = 1;
        h.CH1ScaleUv = 500000;
        h.CH2ScaleUv = 2000000;
        h.CH1PositionRows = -50;
        h.CH2PositionRows = 25;
        h.TimeScalePs = 1000000;
        QByteArray codes;
        // Three frames back to back, as many as the header's frame numbers 1 to 3 announce. The
        // codes swing between 55 and 195 around 125, and each frame starts 40 samples further on:
        // the first begins at 125, the third at 195.
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < RecordDoc::FrameSamples; ++k)
                codes += char(125 + int(std::lround(70 * std::sin((k + 40.0 * f) / 48.0))));
        auto loaded = RecordFile::decodeRecordFile(RecordFile::makeRecordFile(h, codes));
        if (loaded.failure != RecordFile::Failure::None) {
            std::fprintf(stderr, "replay record does not read\n");
            continue;
        }
        RecordDoc r;
        RecordFile::apply(std::move(loaded.content), QStringLiteral("scene.rcd"), r);
        // The loaded record is shared by the 12 pictures of a channel, so colour and frame are set
        // anew before each drawing.
        for (bool colour : {true, false})
            for (QSize size : {QSize(400, 300), QSize(620, 400), QSize(900, 640)})
                for (int frame : {1, 3}) {
                    r.ColorDisplay = colour;
                    r.CurrentFrame = std::int16_t(frame);
                    // A new QImage holds undefined pixels, so the hash repeats from run to run
                    // only if the drawing covers the whole picture.
                    QImage picture(size, QImage::Format_RGB32);
                    ReplayDrawing::DrawRecordFrame(picture, r);
                    report(QStringLiteral("replay_ch%1_%2_%3x%4_f%5")
                               .arg(channel + 1)
                               .arg(colour ? QStringLiteral("colour") : QStringLiteral("bw"))
                               .arg(size.width())
                               .arg(size.height())
                               .arg(frame),
                           picture);
                }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is made, so it has to come first; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1) {
        outDir = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(outDir);
    }
    Lang::LoadSettingWordTable(Lang::English);
    Lang::LoadMeasureNameTable(Lang::English);
    waveScenes();
    viewerScenes();
    replayScenes();
    // 152 when every record reads: 80, 48 and 24. It goes to stderr to stay out of the list that
    // gets compared.
    std::fprintf(stderr, "%d pictures\n", pictures);
    return 0;
}
