// The record replay window through its widgets: open a file, play, fail to open, print, export,
// change the look and close while playing.
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "windows/common/PictureOutput.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayWindows.h"
#include "windows/replay/frmRecordPlay.h"

#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <malloc.h>
#include <map>

using namespace RecordFile;

namespace {

QByteArray recording(int frames, std::uint32_t mode = 0) {
    Header h;
    h.Magic = Magic;
    h.ChannelMode = mode;
    h.FirstFrameNo = 1;
    h.LastFrameNo = std::int16_t(frames);
    h.CH1On = h.CH2On = 1;
    h.CH1ScaleUv = 1000000;
    h.CH2ScaleUv = 200000;
    h.TimeScalePs = 500000000;
    QByteArray codes;
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < RecordDoc::FrameSamples; ++k)
            codes += char(125 + int(60 * std::sin((k + 40 * f) / 30.0)));
    return makeRecordFile(h, codes);
}

} // namespace

class ReplayWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedPrompts prompts;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString p = dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }

    // A new record replay document in slot 0, its window past its first render.
    frmRecordPlay* newWindow() {
        SheetState::Sheet = DataSheet();
        SheetState::RecordCount = 1;
        RecordDoc& r = SheetState::RecordDoc[0];
        r.Name = QStringLiteral("Record0");
        r.ReplayInterval = 0.05;
        r.LoopReplay = true;
        r.ColorDisplay = true;
        auto* w = new frmRecordPlay();
        w->setTag(0);
        w->setUpNewDocument();
        w->show();
        w->Timer1_Timer();
        return w;
    }

private Q_SLOTS:
    void init() {
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        setPrompts(&prompts);
        prompts.shown.clear();
        prompts.fileNames.clear();
    }
    void cleanup() {
        setPrompts(nullptr);
        PictureOutput::setPrinterSetup({});
        SheetState::Sheet = DataSheet();
    }

    void aNewWindowAsksForAFile() {
        QPointer<frmRecordPlay> w = newWindow();
        QCOMPARE(SheetState::RecordDoc[0].StatusText, QStringLiteral("Please open the waveform record file."));
        for (int i = 0; i <= 6; ++i)
            QVERIFY(!w->AresBtnPlay[std::size_t(i)]->isEnabled());
        QVERIFY(w->AresBtnPlay[7]->isEnabled());
        QVERIFY(!w->SliderFrame->isEnabled());
        QVERIFY(SheetState::RecordDoc[0].WindowShown);
        delete w;
    }

    void openingPlaysAndAFailedOpenKeepsTheRecording() {
        QPointer<frmRecordPlay> w = newWindow();
        SheetState::DataSheetModified = false;
        const QString good = write(QStringLiteral("good.rcd"), recording(4));
        prompts.fileNames = {good};
        w->cmdRun_Click();
        RecordDoc& r = SheetState::RecordDoc[0];
        QVERIFY(r.FileLoaded);
        QCOMPARE(r.FilePath, good);
        QCOMPARE(r.FrameCount, std::int16_t(4));
        QCOMPARE(r.ReplayStatus, std::uint8_t(Replay::Playing));
        QVERIFY(r.ReplayStarted);
        QVERIFY(w->TimerInterval.isActive());
        QCOMPARE(w->TimerInterval.interval(), 50);
        QVERIFY(w->SliderFrame->isEnabled());
        QCOMPARE(w->SliderFrame->maximum(), 4);
        QCOMPARE(w->windowTitle(), QStringLiteral("Record0  (") + good + QLatin1Char(')'));
        QVERIFY(SheetState::DataSheetModified);
        QTRY_COMPARE_WITH_TIMEOUT(r.CurrentFrame, std::int16_t(3), 2000);

        // A cancelled dialog and a bad file change nothing; the replay goes on.
        const auto samples = r.Samples;
        prompts.fileNames = {QString()};
        w->cmdRun_Click();
        QVERIFY(prompts.shown.empty());
        QByteArray off = recording(4);
        off[20] = 0; // CH1, the recorded channel, marked off
        prompts.fileNames = {write(QStringLiteral("off.rcd"), off)};
        w->cmdRun_Click();
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, Lang::MessageText[26]);
        prompts.fileNames = {write(QStringLiteral("ch2.rcd"), recording(2, 1).left(60))};
        w->cmdRun_Click();
        QCOMPARE(prompts.shown.back().text, Lang::MessageText[25]);
        QVERIFY(r.Samples == samples);
        QCOMPARE(r.FilePath, good);
        QCOMPARE(r.Channel, QStringLiteral("CH1"));
        QVERIFY(w->TimerInterval.isActive());

        // A second good file replaces channel and scales.
        prompts.fileNames = {write(QStringLiteral("second.rcd"), recording(2, 1))};
        w->cmdRun_Click();
        QCOMPARE(r.Channel, QStringLiteral("CH2"));
        QCOMPARE(r.VoltDiv, QStringLiteral("200mV"));
        QCOMPARE(r.FrameCount, std::int16_t(2));
        delete w;
    }

    // A looped replay plays on for hours: the window's work per frame (the frame, the slider, the
    // transport buttons' pictures, their paints) must not leave memory behind.
    void playingOnKeepsTheHeapFlat() {
        QPointer<frmRecordPlay> w = newWindow();
        prompts.fileNames = {write(QStringLiteral("loop.rcd"), recording(20))};
        w->cmdRun_Click();
        w->TimerInterval.stop(); // the frames are stepped here
        auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                w->TimerInterval_Timer();
                QCoreApplication::processEvents(); // the buttons and the picture paint
            }
        };
        auto heap = [] {
            const struct mallinfo2 m = ::mallinfo2();
            return double(m.uordblks + m.hblkhd);
        };
        play(500); // caches and first paints settle
        const double before = heap();
        play(5000);
        const double grown = heap() - before;
        QCOMPARE(SheetState::RecordDoc[0].ReplayStatus, std::uint8_t(Replay::Playing));
        QVERIFY2(grown < 256 * 1024, qPrintable(QStringLiteral("grew %1 KB").arg(grown / 1024)));
        delete w;
    }

    // A frame repaints the picture box alone, not the frame behind it; what a picture smaller than
    // its box leaves free shows the colour behind it.
    void aFramePaintsThePictureAlone() {
        QPointer<frmRecordPlay> w = newWindow();
        prompts.fileNames = {write(QStringLiteral("frames.rcd"), recording(4))};
        w->cmdRun_Click();
        w->TimerInterval.stop();
        QCoreApplication::processEvents();
        struct Paints : QObject {
            bool eventFilter(QObject* target, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++count[target->objectName()];
                return false;
            }
            std::map<QString, int> count;
        } paints;
        w->RecordBackPic->installEventFilter(&paints);
        w->RecordWavePic->installEventFilter(&paints);
        w->TimerInterval_Timer();
        QCoreApplication::processEvents();
        QCOMPARE(paints.count["RecordWavePic"], 1);
        QCOMPARE(paints.count["RecordBackPic"], 0);

        const QColor behind = w->RecordBackPic->palette().color(QPalette::Window);
        w->RecordWavePic->image = QImage(10, 10, QImage::Format_RGB32);
        w->RecordWavePic->image.fill(Qt::red);
        const QImage shown = w->RecordWavePic->grab().toImage();
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(shown.width() - 1, shown.height() - 1), behind);
        delete w;
    }

    void printExportAndLooks() {
        QPointer<frmRecordPlay> w = newWindow();
        RecordDoc& r = SheetState::RecordDoc[0];
        // Print does nothing before a replay was started.
        const QString pdf = dir.filePath(QStringLiteral("frame.pdf"));
        PictureOutput::setPrinterSetup([pdf](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        w->FlatBttn2_Click();
        QVERIFY(!QFile::exists(pdf));

        prompts.fileNames = {write(QStringLiteral("p.rcd"), recording(3))};
        w->cmdRun_Click();
        const QSize shown = w->RecordWavePic->image.size();
        w->FlatBttn2_Click();
        QCOMPARE(r.ReplayStatus, std::uint8_t(Replay::Paused));
        QVERIFY(QFile(pdf).size() > 1000);
        QCOMPARE(w->RecordWavePic->image.size(), shown); // the window's own picture is back

        const QString bmp = dir.filePath(QStringLiteral("frame.bmp"));
        prompts.fileNames = {bmp};
        w->FlatBttn1_Click();
        QImageReader reader(bmp);
        QCOMPARE(reader.size(), shown);

        SheetState::DataSheetModified = false;
        w->FlatBttn4_Click(); // already colour: nothing
        QVERIFY(!SheetState::DataSheetModified);
        w->FlatBttn5_Click();
        QVERIFY(!r.ColorDisplay);
        QVERIFY(SheetState::DataSheetModified);
        QCOMPARE(w->RecordWavePic->image.pixel(3, 3) | 0xff000000u, 0xffffffffu);
        delete w;
    }

    // The program keeps one print component: a window's preview releases the one another window
    // made, and the unload of any record replay window releases the kind's.
    void onePreviewIsKeptForTheProgram() {
        QPointer<frmRecordPlay> a = newWindow();
        prompts.fileNames = {write(QStringLiteral("a.rcd"), recording(2))};
        a->cmdRun_Click();
        SheetState::RecordCount = 2;
        SheetState::RecordDoc[1] = SheetState::RecordDoc[0];
        auto* b = new frmRecordPlay();
        b->setTag(1);
        b->show();
        b->Timer1_Timer();
        a->FlatBttn3_Click();
        QPointer<QWidget> first = PictureOutput::KeptPreview(PictureOutput::Slot::Record);
        QVERIFY(first);
        b->FlatBttn3_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QPointer<QWidget> second = PictureOutput::KeptPreview(PictureOutput::Slot::Record);
        QVERIFY(second);
        delete a; // not the window that made it, but of its kind
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
        QVERIFY(!PictureOutput::KeptPreview(PictureOutput::Slot::Record));
        delete b;
    }

    // With TM_SCREENSHOT_DIR set, the window in both looks is saved there to be looked at.
    void screenshots() {
        const QString out = qEnvironmentVariable("TM_SCREENSHOT_DIR");
        if (out.isEmpty()) QSKIP("TM_SCREENSHOT_DIR not set");
        QPointer<frmRecordPlay> w = newWindow();
        w->resize(640, 480);
        w->grab().save(out + QStringLiteral("/replay_new.png"));
        prompts.fileNames = {write(QStringLiteral("s.rcd"), recording(12))};
        w->cmdRun_Click();
        w->transport().clicked(5);
        w->transport().clicked(5);
        QTest::qWait(20);
        w->grab().save(out + QStringLiteral("/replay_colour.png"));
        w->FlatBttn5_Click();
        QTest::qWait(20);
        w->grab().save(out + QStringLiteral("/replay_mono.png"));
        w->FlatBttn4_Click();
        // The text row at the narrowest window and at the default size, in both languages.
        for (const int language : {Lang::English, Lang::Chinese}) {
            Lang::UILanguage = language;
            w->retranslate();
            const QString tag = language == Lang::English ? QStringLiteral("en") : QStringLiteral("zh");
            for (const QSize size : {w->minimumSize(), QSize(620, 460)}) {
                w->resize(size);
                w->transport().clicked(1);
                QTest::qWait(20);
                w->grab().save(out + QStringLiteral("/replay_%1_%2.png").arg(tag).arg(size.width()));
            }
        }
        Lang::UILanguage = Lang::English;
        delete w;
    }

    void closingWhilePlayingPauses() {
        QPointer<frmRecordPlay> w = newWindow();
        prompts.fileNames = {write(QStringLiteral("c.rcd"), recording(3))};
        w->cmdRun_Click();
        QCOMPARE(SheetState::RecordDoc[0].ReplayStatus, std::uint8_t(Replay::Playing));
        w->close();
        QCOMPARE(SheetState::RecordDoc[0].ReplayStatus, std::uint8_t(Replay::Paused));
        QVERIFY(!SheetState::RecordDoc[0].WindowShown);
        QTRY_VERIFY(w.isNull()); // deleted on close, with its timers
    }

    // The kind as the Data Browser drives it: captions with the file, and a removal that moves the
    // later record into the window of its new slot.
    void theKindsWindowsFollowARemoval() {
        SheetState::Sheet = DataSheet();
        DocWindows::registerKind(DocKind::Record, ReplayWindows::Kind());
        SheetState::RecordCount = 2;
        SheetState::RecordDoc[0].Name = QStringLiteral("Record0");
        SheetState::RecordDoc[1].Name = QStringLiteral("Record1");
        SheetState::RecordDoc[1].FilePath = QStringLiteral("/tmp/b.rcd");
        const DocWindowKind& k = DocWindows::kind(DocKind::Record);
        QPointer<QWidget> first = k.open(0, DocOpen::Reopen), second = k.open(1, DocOpen::Reopen);
        QVERIFY(first && second);
        QCOMPARE(first->windowTitle(), QStringLiteral("Record0"));
        QCOMPARE(second->windowTitle(), QStringLiteral("Record1  (/tmp/b.rcd)"));
        QVERIFY(RemoveDocument(DocKind::Record, 0));
        QCOMPARE(SheetState::RecordCount, std::int16_t(1));
        QWidget* moved = ReplayWindows::find(0);
        QCOMPARE(moved, second.data()); // the same window, not one opened anew
        QCOMPARE(moved->windowTitle(), QStringLiteral("Record1  (/tmp/b.rcd)"));
        QVERIFY(!ReplayWindows::find(1));
        QVERIFY(k.close(0));
        QVERIFY(!ReplayWindows::find(0));
        DocWindows::registerKind(DocKind::Record, {});
        QTRY_VERIFY(first.isNull() && second.isNull());
    }
};

QTEST_MAIN(ReplayWindowTest)
#include "replay_qtest.moc"
