// The memory waveform viewer window as a user drives it: first render, open and cancel, a refused
// file, spin buttons with their auto-repeat, dragging, Reset, CSV export and printing to PDF.
#include "WfmTestFile.h"

#include "core/NativeLibs.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/DataSheetFile.h"
#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/ZoomScroll.h"
#include "windows/memwave/MemWaveWindows.h"
#include "windows/memwave/frmOpenWaveform.h"
#include "windows/memwave/frmPrgressSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

// Drives the window through its own handlers: the tests call the timer and mouse methods by hand
// instead of waiting for real events, and scripted prompts stand in for the dialogs. Windows edit
// the shared record of slot 0 in SheetState, which outlives them, so each test starts from a fresh
// record or deliberately keeps the last one. A window draws nothing before its first Timer1_Timer
// call.
class ViewerTest : public QObject {
    Q_OBJECT

    ScriptedPrompts prompts;
    // The folder and all test files in it are removed when the test object is destroyed.
    QTemporaryDir dir;

    QString file(const char* name, const WfmTest::Spec& s) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        WfmTest::writeFile(path, s);
        return path;
    }

    // The same record the window of slot 0 works on, so a test sees each change without asking the
    // window.
    static MemWaveDoc& record() { return SheetState::MemWaveDoc[0]; }

    // A window of slot 0 after its first tick, on a new document.
    std::unique_ptr<frmOpenWaveform> newWindow() {
        // The record is replaced before the window is built, since the window takes its options
        // from it at the first tick. A test that wants to keep the record must build its window
        // itself.
        record() = MemWaveDoc{};
        record().Name = QStringLiteral("Memory Wave0");
        record().ColorDisplay = record().GridOn = true;
        auto w = std::make_unique<frmOpenWaveform>(0);
        w->resize(1000, 700);
        w->show();
        // Called by hand so that no test depends on when the timer fires.
        w->Timer1_Timer();
        return w;
    }

    void open(frmOpenWaveform& w, const QString& path) {
        // The name has to be queued first, because the file dialog is answered from this list
        // during the call.
        prompts.fileNames.push_back(path);
        w.OpenWaveformFile();
    }

private Q_SLOTS:
    // Runs once before all tests. The message table must be loaded because the tests compare
    // prompts with its entries.
    void initTestCase() {
        QVERIFY(dir.isValid());
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        setPrompts(&prompts);
    }
    // The prompts are a member of this object, so the global pointer is cleared before they go
    // away.
    void cleanupTestCase() { setPrompts(nullptr); }
    // Runs before each test, so the prompt counts below refer to the current test alone.
    void init() {
        prompts.shown.clear();
        prompts.fileNames.clear();
    }

    void firstRenderShowsTheEmptyScreenAt200Percent() {
        record() = MemWaveDoc{};
        // Cleared so that the check below proves the first render does not count as a change of
        // the sheet.
        SheetState::DataSheetModified = false;
        frmOpenWaveform w(0);
        QVERIFY(w.FirstRenderPending);
        QVERIFY(w.picture().isNull());
        w.Timer1_Timer();
        QVERIFY(!w.FirstRenderPending);
        QCOMPARE(w.picture().size(), QSize(700, 500));
        QCOMPARE(w.ZoomCombo->currentText(), QStringLiteral("200%"));
        QVERIFY(record().WindowShown);
        QVERIFY(!SheetState::DataSheetModified);
        // Compare 935 twips once a file with analog channels is open and the scale strip needs its
        // room.
        QCOMPARE(w.BackPic->y(), TwipsToPixels(100)); // no channel: the picture right under the top
        // The default cursors moved with the picture from its first size to 700 x 500.
        QCOMPARE(w.cursors.X1, 25 + 25 * 700.0 / TwipsToPixels(5145));
        w.close();
        QVERIFY(!record().WindowShown);
    }

    void optionsMarkTheSheetChangedAndRedrawOnlyAfterTheFirstTick() {
        record() = MemWaveDoc{};
        record().ColorDisplay = record().GridOn = true;
        frmOpenWaveform w(0);
        SheetState::DataSheetModified = false;
        w.GridCheck->setChecked(true); // as the first tick would: the record says so
        // A check box signals only a real change, so it had to be on before switching it off could
        // reach the record.
        w.GridCheck->setChecked(false);
        QVERIFY(!record().GridOn);
        QVERIFY(SheetState::DataSheetModified);
        QVERIFY(w.picture().isNull()); // nothing drawn before the first tick
        w.Timer1_Timer();
        QVERIFY(!w.GridCheck->isChecked());
        SheetState::DataSheetModified = false;
        // The pixel at (5, 5) lies in the margin, where only the background shows: white without
        // colour, black with it.
        w.OptionColor_1->setChecked(true);
        QVERIFY(!record().ColorDisplay);
        QVERIFY(SheetState::DataSheetModified);
        QCOMPARE(w.picture().pixel(5, 5), qRgb(255, 255, 255));
        w.OptionColor_0->setChecked(true);
        QCOMPARE(w.picture().pixel(5, 5), qRgb(0, 0, 0));
    }

    void openShowsTheFileAndACancelKeepsIt() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.ch1 = {100};
        s.ch2 = {150};
        const QString path = file("two.wfm", s);
        open(*w, path);
        QVERIFY(record().DataLoaded);
        QCOMPARE(record().FilePath, path);
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("(") + path + QStringLiteral(")")));
        QCOMPARE(w->txtCH1Div->text(), QStringLiteral("1.00V"));
        QCOMPARE(w->txtCH2Div->text(), QStringLiteral("500mV"));
        QVERIFY(w->txtTimeDiv->isVisibleTo(w.get()));
        QVERIFY(!w->framAltTimeDiv->isVisibleTo(w.get()));
        QCOMPARE(w->BackPic->y(), TwipsToPixels(935));
        // The CH1 trace one division above the centre: row 75 at zoom 2.
        QCOMPARE(w->picture().pixel(300, 25 + 150), qRgb(255, 255, 0));

        // A copy, not a reference, so the later comparisons would notice if a cancel or a failed
        // load had touched the samples.
        const auto samples = record().CH1Data;
        prompts.fileNames.push_back(QString()); // cancel
        w->OpenWaveformFile();
        QVERIFY(record().DataLoaded);
        QCOMPARE(record().CH1Data, samples);
        QCOMPARE(w->picture().pixel(300, 25 + 150), qRgb(255, 255, 0));

        WfmTest::Spec bad = s;
        bad.dropBytes = 10; // the CH2 block is short
        open(*w, file("short.wfm", bad));
        // One message in all: the cancel gave none and the short file gave one. The record still
        // holds the first file, so a refused file must not overwrite it on the way.
        QCOMPARE(prompts.shown.size(), size_t(1));
        QCOMPARE(prompts.shown[0].text, Lang::MessageText[26]);
        QVERIFY(record().DataLoaded);
        QCOMPARE(record().FilePath, path);
        QCOMPARE(record().CH1Data, samples);
    }

    // The press steps at once and each tick steps again, so five ticks make six steps: 5 mV to 10,
    // 20, 50, 100, 200 and 500 mV. The offset starts at one division, 5 mV, and the first step
    // doubles it to 10 mV. Reset takes the values back from the snapshot made when the file was
    // opened.
    void spinButtonsRepeatAndKeepTheTraceInPlace() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.ch1VoltUv = s.ch1AcqVoltUv = 5000; // 5 mV
        s.ch1Pos = s.ch1AcqPos = 25;         // one division up
        s.timeDivPs = 10000;                 // 10 ns
        open(*w, file("spin.wfm", s));
        SheetState::DataSheetModified = false;
        // Held for just over a second: the press and five ticks.
        w->SpinPress(frmOpenWaveform::SpinCH1Div, 1);
        QVERIFY(w->Timer2.isActive());
        // The ticks are made by hand; no event loop runs here, so the timer adds none of its own.
        for (int i = 0; i < 5; ++i) w->Timer2_Timer();
        w->SpinRelease();
        QVERIFY(!w->Timer2.isActive());
        QVERIFY(SheetState::DataSheetModified);
        QCOMPARE(record().CH1VoltDiv, 0.5f);
        QCOMPARE(w->txtCH1Div->text(), QStringLiteral("500mV"));
        QCOMPARE(record().CH1Offset, 0.01f); // one division of the first step only; the repeats keep it
        // Spinning must leave the snapshot alone, or Reset would have nothing to return to.
        QCOMPARE(record().Snapshot.CH1VoltDiv, 0.005f);

        w->SpinPress(frmOpenWaveform::SpinTimeDiv, -1);
        w->SpinRelease();
        QCOMPARE(record().TimeDiv, 5e-9);
        QCOMPARE(w->txtTimeDiv->text(), QStringLiteral("5.000ns"));

        w->Reset_Click();
        QCOMPARE(record().CH1VoltDiv, 0.005f);
        QCOMPARE(record().CH1Offset, 0.005f);
        QCOMPARE(record().TimeDiv, 1e-8);
        QCOMPARE(w->txtCH1Div->text(), QStringLiteral("5.00mV"));
        QCOMPARE(w->ZoomFactor, 2.0);
    }

    void draggingATraceMovesOffsetAndDelay() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.ch1 = {125}; // the centre row
        s.ch2Byte = 0;
        open(*w, file("drag.wfm", s));
        SheetState::DataSheetModified = false;
        // Sample 125 is row 100, and rows are doubled at zoom 2 while the margin stays 25, so the
        // trace lies at y = 225.
        const double y = 25 + 100 * 2;
        // The press relies on the hover flag that a move sets, so the mouse has to move onto the
        // trace first. One pixel beside the line still counts as on it.
        w->MemoryWavePic_MouseMove(300, y + 1);
        QVERIFY(w->drag.HoverCH1);
        QCOMPARE(w->MemoryWavePic->cursor().shape(), Qt::OpenHandCursor);
        w->MemoryWavePic_MouseDown(300, y + 1);
        QVERIFY(w->drag.DragCH1);
        // One division is 50 pixels at zoom 2, so the move changes the offset by -1 V and the
        // delay by -1 us.
        w->MemoryWavePic_MouseMove(350, y + 51); // one division down, one right
        QCOMPARE(record().CH1Offset, -1.0f);
        QCOMPARE(record().Delay, -1e-6);
        QVERIFY(SheetState::DataSheetModified);
        // The trace was redrawn during the move, before the button is released, and now lies 50
        // pixels lower.
        QCOMPARE(w->picture().pixel(300, int(y + 50)), qRgb(255, 255, 0));
        w->MemoryWavePic_MouseUp(350, y + 51);
        QVERIFY(!w->drag.DragCH1);

        // A cursor line follows the mouse and leaves the record alone.
        w->ChkCursorX->setChecked(true);
        SheetState::DataSheetModified = false;
        const double x1 = w->cursors.X1;
        // At y = 60 the mouse is far from the trace, which now lies at 275, so the cursor line is
        // what gets grabbed.
        w->MemoryWavePic_MouseMove(x1 + 1, 60);
        w->MemoryWavePic_MouseDown(x1 + 1, 60);
        QVERIFY(w->drag.DragX1);
        w->MemoryWavePic_MouseMove(200, 60);
        // The press was one pixel right of the line, yet the line lands exactly under the mouse:
        // that distance is not kept.
        QCOMPARE(w->cursors.X1, 200.0);
        QVERIFY(!SheetState::DataSheetModified);
        w->MemoryWavePic_MouseUp(200, 60);

        w->Reset_Click();
        QCOMPARE(record().CH1Offset, 0.0f);
        QCOMPARE(record().Delay, 0.0);
    }

    void aSavedSheetShowsTheSameScreenAgain() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.laByte = 1;
        s.la = {0x00F0, 0x0F0F};
        open(*w, file("sheet.wfm", s));
        w->SpinPress(frmOpenWaveform::SpinCH2Div, 1); // a changed scale is stored too
        w->SpinRelease();
        // The test filled slot 0 directly, so the number of records is set by hand before the
        // sheet is written.
        SheetState::MemWaveCount = 1;
        // Kept outside the window, which is destroyed before the comparison.
        const QImage before = w->picture();
        w->close();
        w.reset();
        const QByteArray bytes = SheetFile::dataSheetBytes(SheetState::Sheet, true);
        auto again = std::make_unique<DataSheet>();
        QCOMPARE(SheetFile::readDataSheet(bytes, *again), SheetFile::ReadResult::Ok);
        // The whole sheet is replaced, so what the new window shows comes from the bytes just
        // read.
        SheetState::Sheet = *again;
        // Built here and not by newWindow(), which would clear the record that was read back.
        frmOpenWaveform reopened(0);
        reopened.resize(1000, 700);
        reopened.show();
        reopened.Timer1_Timer();
        // The file has 500 mV for CH2; one step up made it 1 V before saving.
        QCOMPARE(record().CH2VoltDiv, 1.0f);
        QCOMPARE(reopened.txtCH2Div->text(), QStringLiteral("1.00V"));
        QCOMPARE(reopened.picture(), before);
    }

    void aReopenedWindowShowsTheRecordsOptionsAtItsFirstTick() {
        auto w = newWindow();
        WfmTest::Spec s;
        open(*w, file("options.wfm", s));
        w->GridCheck->setChecked(false);
        w->OptionColor_1->setChecked(true);
        const QImage shown = w->picture();
        w->close();
        w.reset();
        // Cleared after the options were changed, so that only the new window's first tick could
        // set it again.
        SheetState::DataSheetModified = false;
        // Built directly, because newWindow() would reset the options this test wants to find
        // again.
        frmOpenWaveform again(0);
        again.resize(1000, 700);
        again.show();
        again.Timer1_Timer();
        QVERIFY(!again.GridCheck->isChecked());
        QVERIFY(again.OptionColor_1->isChecked() && !again.OptionColor_0->isChecked());
        QVERIFY(!record().GridOn && !record().ColorDisplay);
        // Copying the record's options into the boxes must not run as if the user had clicked
        // them, or opening a window would mark the sheet changed.
        QVERIFY(!SheetState::DataSheetModified);
        QCOMPARE(again.picture(), shown);
        again.OptionColor_0->setChecked(true); // the boxes still work after their quiet first setting
        QVERIFY(record().ColorDisplay);
        QCOMPARE(again.picture().pixel(5, 5), qRgb(0, 0, 0));
    }

    // A removal moves the later record down: its window goes with it (same window, same place),
    // loads itself again and shows the moved record from its next tick.
    void aRemovalMovesTheLaterWindowDown() {
        // Earlier tests leave records behind; this one starts from an empty sheet and counts its
        // two itself.
        SheetState::Sheet = DataSheet();
        // Registered for this test only and replaced by an empty kind at its end.
        DocWindows::registerKind(DocKind::MemWave, MemWaveWindows::Kind());
        SheetState::MemWaveCount = 2;
        for (int i = 0; i < 2; ++i) {
            SheetState::MemWaveDoc[size_t(i)].Name = QStringLiteral("Memory Wave%1").arg(i);
            SheetState::MemWaveDoc[size_t(i)].ColorDisplay = SheetState::MemWaveDoc[size_t(i)].GridOn = true;
        }
        const DocWindowKind& k = DocWindows::kind(DocKind::MemWave);
        // A QPointer turns null when its window is deleted, which the last check waits for.
        QPointer<frmOpenWaveform> first = MemWaveWindows::open(0, false), second = MemWaveWindows::open(1, false);
        QVERIFY(first && second);
        first->Timer1_Timer();
        second->Timer1_Timer();
        // Only the second record gets a file, so loaded data in slot 0 afterwards can only have
        // come from it.
        open(*second, file("moved.wfm", WfmTest::Spec{}));
        second->ChkCursorX->setChecked(true);
        second->move(140, 90);
        const QPoint place = second->pos();
        QVERIFY(RemoveDocument(DocKind::MemWave, 0));
        QCOMPARE(SheetState::MemWaveCount, std::int16_t(1));
        // The window itself is carried to slot 0, not a new one opened for the moved record.
        QCOMPARE(MemWaveWindows::find(0), second.data());
        QVERIFY(!MemWaveWindows::find(1));
        QCOMPARE(second->index(), 0);
        QCOMPARE(second->pos(), place);
        // The moved record keeps its name, so slot 0 is now titled Memory Wave1.
        QVERIFY(second->windowTitle().startsWith(QStringLiteral("Memory Wave1  (")));
        QVERIFY(second->FirstRenderPending);
        second->Timer1_Timer();
        QVERIFY(SheetState::MemWaveDoc[0].WindowShown && SheetState::MemWaveDoc[0].DataLoaded);
        QVERIFY(second->ChkCursorX->isChecked());
        QVERIFY(k.close(0));
        DocWindows::registerKind(DocKind::MemWave, {});
        // This check keeps the event loop running while it waits, which deferred deletion of the
        // windows needs.
        QTRY_VERIFY(first.isNull() && second.isNull());
    }

    void csvExportWritesTheFileOrReportsAndLeavesNothing() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.points = 20;
        open(*w, file("csv.wfm", s));
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        prompts.fileNames.push_back(target);
        w->ExportCsv();
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = out.readAll().split('\n');
        // 20 sample rows after two heading lines make 22 lines. Each ends in a line feed, so the
        // split yields one more, empty piece.
        QCOMPARE(lines.size(), 23); // 22 lines and the empty rest after the last line end
        QCOMPARE(lines[0], QByteArray("X,CH1,CH2\r"));
        QVERIFY(!MemWaveState::CsvSaving);
        QVERIFY(w->isEnabled());

        // The folder does not exist, so the file cannot be created.
        const QString bad = dir.filePath(QStringLiteral("missing/out.csv"));
        prompts.fileNames.push_back(bad);
        w->ExportCsv();
        QCOMPARE(prompts.shown.size(), size_t(1));
        QVERIFY(prompts.shown[0].text.startsWith(Lang::MessageText[25]));
        QVERIFY(!QFile::exists(bad));
        QVERIFY(!MemWaveState::CsvSaving);
        // Hidden windows are in this list too, so a leftover progress window is accepted only if
        // it is not visible.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmPrgressSave*>(top) || !top->isVisible());

        // With no channel on there is nothing to export; the message comes although no file name
        // is queued.
        record().Para.CH1On = record().Para.CH2On = 0;
        w->ExportCsv();
        QCOMPARE(prompts.shown.back().text, Lang::MessageText[28]);
    }

    // A file whose rate is negative is exported like any other, its times running backwards; a
    // rate of 0 ends the export after the dialog, with no message and no file.
    void csvExportOfANegativeRateWritesItsRowsAndOfAZeroRateNothing() {
        auto w = newWindow();
        WfmTest::Spec s;
        s.points = 20;
        // The times are derived from the rate, so with a negative one each row lies before the
        // last.
        s.rate = -1000;
        open(*w, file("negative.wfm", s));
        QVERIFY(record().DataLoaded);
        const QString target = dir.filePath(QStringLiteral("negative.csv"));
        prompts.fileNames.push_back(target);
        w->ExportCsv();
        QVERIFY(prompts.shown.empty());
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = out.readAll().split('\n');
        QCOMPARE(lines.size(), 23);
        // Infinity lets the first row pass the check that each time is smaller than the one
        // before.
        double previous = std::numeric_limits<double>::infinity();
        for (int k = 2; k < 22; ++k) {
            const QList<QByteArray> fields = lines[k].trimmed().split(',');
            QCOMPARE(fields.size(), 3);
            for (const QByteArray& f : fields) {
                bool number = false;
                // A failed conversion yields 0, which is finite, so the conversion flag is tested
                // as well.
                QVERIFY2(std::isfinite(f.toDouble(&number)) && number, lines[k].constData());
            }
            QVERIFY(fields[0].toDouble() < previous);
            previous = fields[0].toDouble();
        }

        // Changed in the record after loading, so the export meets the zero rate and not the file
        // reader.
        record().SampleRate = 0;
        const QString none = dir.filePath(QStringLiteral("zero.csv"));
        prompts.fileNames.push_back(none);
        w->ExportCsv();
        QVERIFY(prompts.fileNames.empty()); // the dialog came
        QVERIFY(prompts.shown.empty());
        QVERIFY(!QFile::exists(none));
        QVERIFY(!MemWaveState::CsvSaving);
        QVERIFY(w->isEnabled());
    }

    void aMissingLibraryIsReportedOnceAndTheScreenStays() {
        auto w = newWindow();
        open(*w, file("lib.wfm", WfmTest::Spec{}));
        const QImage shown = w->picture();
        NativeLibs::setLibraryFolder(dir.filePath(QStringLiteral("nolibs")));
        // Each round fails twice at most, at the press and at the tick, yet all three together may
        // show one message.
        for (int i = 0; i < 3; ++i) {
            w->SpinPress(frmOpenWaveform::SpinCH1Div, 1);
            w->Timer2_Timer();
            w->SpinRelease();
        }
        // Restored before the checks, since a failing check leaves the test at once and later
        // tests would still lack the libraries.
        NativeLibs::setLibraryFolder(QString());
        QCOMPARE(prompts.shown.size(), size_t(1));
        QVERIFY(prompts.shown[0].text.contains(QStringLiteral("Zoomlet")));
        QCOMPARE(w->picture().pixel(300, 225), shown.pixel(300, 225)); // the trace where it was
    }

    // The message box runs its own event loop, so the spin button's auto-repeat keeps ticking
    // while it is open: those ticks must not open a second box.
    void aMissingLibraryAsksOnceWhileItsMessageIsOpen() {
        // Imitates a message box with its own event loop: the stored call runs inside message(),
        // before the box has returned to the failed step.
        struct TickingPrompts : ScriptedPrompts {
            std::function<void()> tick;
            Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                                   const QString& title) override {
                const Prompt::Answer a = ScriptedPrompts::message(text, buttons, icon, title);
                // The call is taken out before it runs, so a second message from within it would
                // be counted but not start another round.
                if (auto t = std::exchange(tick, nullptr)) t();
                return a;
            }
        } ticking;
        auto w = newWindow();
        open(*w, file("lib2.wfm", WfmTest::Spec{}));
        // Switched only after the file is open, because open() queues its name on the member
        // prompts.
        setPrompts(&ticking);
        ticking.tick = [&] { w->Timer2_Timer(); };
        NativeLibs::setLibraryFolder(dir.filePath(QStringLiteral("nolibs")));
        w->SpinPress(frmOpenWaveform::SpinCH1Div, 1);
        // A tick that was already due after the box closed must not bring up another message
        // either.
        w->Timer2_Timer();
        // The box may have taken the button's release, so a failed step ends the repeat itself.
        QVERIFY(!w->Timer2.isActive());
        w->SpinRelease();
        NativeLibs::setLibraryFolder(QString());
        // Set back before the local object goes out of scope, as the global pointer would
        // otherwise outlive it.
        setPrompts(&prompts);
        QCOMPARE(ticking.shown.size(), size_t(1));
    }

    void theProgressWindowRefusesToCloseWhileRowsAreWritten() {
        frmPrgressSave p;
        p.show();
        // This flag alone decides: while it is set the close is refused, and once it is cleared
        // the same window closes.
        MemWaveState::CsvSaving = true;
        QVERIFY(!p.close());
        MemWaveState::CsvSaving = false;
        QVERIFY(p.close());
    }

    // The program keeps one print component: a window's preview releases the one another window
    // made, and the unload of any memory waveform window releases the kind's.
    void onePreviewIsKeptForTheProgram() {
        auto a = newWindow();
        // Slot 1 gets a copy of slot 0, so the second window has a valid record with the same
        // options.
        SheetState::MemWaveDoc[1] = record();
        frmOpenWaveform b(1);
        b.show();
        b.Timer1_Timer();
        a->cmdPreview_Click();
        QPointer<QWidget> first = PictureOutput::KeptPreview(PictureOutput::Slot::MemWave);
        QVERIFY(first);
        b.cmdPreview_Click();
        // No event loop runs here, so deferred deletions are carried out by hand before the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QPointer<QWidget> second = PictureOutput::KeptPreview(PictureOutput::Slot::MemWave);
        QVERIFY(second);
        // The preview belongs to the kind, not to the window that made it, so closing this one
        // releases what the other created.
        a->close(); // not the window that made it, but of its kind
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
        QVERIFY(!PictureOutput::KeptPreview(PictureOutput::Slot::MemWave));
        // The window is closed but still owned by the test, so its zoom can be read.
        QCOMPARE(a->ZoomFactor, 2.0);
    }

    void printGoesToAPdfAtZoomTwoAndTheWindowComesBack() {
        auto w = newWindow();
        open(*w, file("print.wfm", WfmTest::Spec{}));
        // The picture is 350 x 250 at zoom 1, so 300% gives 1050 x 750. Any zoom other than 2
        // would do to show the switch and the return.
        w->ZoomCombo_Commit(QStringLiteral("300%"));
        QCOMPARE(w->picture().size(), QSize(1050, 750));
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QSize printed;
        // The hook takes the place of the printer dialog and sends the page to a file. It also
        // notes the picture's size at that moment, which shows that the switch to zoom 2 comes
        // before the printer is set up. Returning true lets printing go on.
        PictureOutput::setPrinterSetup([&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            printed = w->picture().size();
            return true;
        });
        w->cmdPrint_Click();
        // The hook refers to local variables of this test, so it must be removed before they go.
        PictureOutput::setPrinterSetup({});
        QCOMPARE(printed, QSize(700, 500));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(w->ZoomFactor, 3.0);
        QCOMPARE(w->picture().size(), QSize(1050, 750));
    }
};

QTEST_MAIN(ViewerTest)
#include "viewer_qtest.moc"
