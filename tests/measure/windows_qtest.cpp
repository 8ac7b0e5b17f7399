// The measurement and data windows against the simulated instrument over both links: loading with
// each job, continuous refresh, the exclusion between the kinds' refreshes, refusal without a
// connection, a failed job, and closing windows while loads and refreshes run.
#include "transfer/TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"
#include "windows/measure/DataTableModel.h"
#include "windows/measure/MeasureWindows.h"
#include "windows/measure/TableRefresh.h"
#include "windows/measure/frmData.h"
#include "windows/measure/frmMeasure.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMdiArea>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <vector>
#include <malloc.h>

using namespace TableRefresh;

namespace {

// A window that counts its loads, so a test can stop a continuous refresh after a few.
template <typename Base> struct Counting : Base {
    int loads = 0;
    std::vector<int> paces; // Timer2's interval when each load began
    void load() override {
        ++loads;
        paces.push_back(this->Timer2.interval());
        Base::load();
    }
};

// Runs what every so often while the event loop runs (inside the windows' own waits too).
struct Every {
    explicit Every(std::function<void()> what) {
        QObject::connect(&timer, &QTimer::timeout, what);
        timer.start(5);
    }
    QTimer timer;
};

template <typename W> W* openWindow(int slot) {
    auto* w = new W();
    w->setTag(slot);
    w->show();
    return w;
}

bool& shownOf(frmMeasure*, int slot) {
    return SheetState::MeasureDoc[std::size_t(slot)].WindowShown;
}
bool& shownOf(frmData*, int slot) {
    return SheetState::DataDoc[std::size_t(slot)].WindowShown;
}

template <typename W> void waitShown(W* w) {
    QVERIFY(PumpUntil([&] { return shownOf(w, w->tag()); }, 5000));
}

// The instrument has answered once and its log is fresh, as after a connect.
void ready(TransferSim& env) {
    env.settle();
    env.clearLogs();
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class MeasureWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::LoadMeasureNameTable(Lang::English);
        for (QString* s : {&CtrlState::CtrlSettings.CH1Display, &CtrlState::CtrlSettings.CH2Display,
                           &CtrlState::CtrlSettings.LADisplay})
            *s = QStringLiteral("ON");
        for (auto& d : SheetState::MeasureDoc)
            d = MeasureDoc{};
        for (auto& d : SheetState::DataDoc)
            d = DataDoc{};
        SheetState::DataSheetModified = false;
        RefreshFlags::WaveAutoRefresh = RefreshFlags::MeasureAutoRefresh = RefreshFlags::DataAutoRefresh =
            false;
        RefreshFlags::RefreshTick = 0;
        MeasureRefreshing = DataRefreshing = MeasureRefreshActive = DataRefreshActive = false;
        Settings::RefreshType = QStringLiteral("Single");
        Settings::RefreshInterval = 20;
        TransferState::TransferBusy = false;
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TableWindow*>(w)) {
                TransferState::TransferBusy = false;
                MeasureRefreshing = DataRefreshing = false;
                w->close();
            }
        flushDeletes();
        LinkState::Connected = false;
        Settings::setStoreFile({});
    }

    void loadsWithEachJob_data() {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("option");
        for (int link : {int(LinkKind::Serial), int(LinkKind::Visa)})
            for (int option : {0, 1, 2, 3, 4}) {
                const QByteArray name =
                    QByteArray(linkName(LinkKind(link))) + " job " + QByteArray::number(option + 1);
                QTest::newRow(name.constData()) << link << option;
            }
    }
    // Options 0 and 1 are the measurement jobs of CH1 and CH2, 2 to 4 the data jobs of CH1, CH2, LA.
    void loadsWithEachJob() {
        QFETCH(int, link);
        QFETCH(int, option);
        TransferSim env{LinkKind(link)};
        QVERIFY(env.ok());
        ready(env);
        if (option < 2) {
            frmMeasure* w = openWindow<frmMeasure>(1);
            waitShown(w);
            w->OptionCH[std::size_t(option)]->click();
            w->cmdRefresh_Click();
            const MeasureDoc& doc = SheetState::MeasureDoc[1];
            QVERIFY(doc.DataLoaded);
            QVERIFY(SheetState::DataSheetModified);
            QVERIFY(doc.Label.startsWith(option == 0 ? "CH1 " : "CH2 "));
            QCOMPARE(w->SettingLabel->text(), doc.Label);
            for (int k = 0; k < 18; ++k)
                QCOMPARE(doc.Items[std::size_t(k)].Value,
                         TransferState::MeasureResults[std::size_t(k)].Value);
            QCOMPARE(w->MeasureView->topLevelItem(10)->text(1), doc.Items[7].Value); // the frequency row
            QVERIFY(!doc.Items[7].Value.isEmpty());
            QVERIFY(w->cmdRefresh->isEnabled());
        } else {
            frmData* w = openWindow<frmData>(2);
            waitShown(w);
            w->OptionCH[std::size_t(option - 2)]->click();
            QCOMPARE(SheetState::DataDoc[2].Source, QString::fromLatin1(option == 2   ? "CH1"
                                                                        : option == 3 ? "CH2"
                                                                                      : "LA"));
            w->cmdRefresh_Click();
            const DataDoc& doc = SheetState::DataDoc[2];
            QVERIFY(doc.DataLoaded);
            QVERIFY(SheetState::DataSheetModified);
            QVERIFY(doc.Label.startsWith(option == 2 ? "CH1 " : option == 3 ? "CH2 " : "LA "));
            QCOMPARE(doc.Count, TransferState::DataPointCount);
            QVERIFY(doc.Count > 0);
            QCOMPARE(w->model->rowCount(), doc.Count);
            QCOMPARE(w->model->index(doc.Count - 1, 1).data().toString(), doc.Time[std::size_t(doc.Count)]);
            QCOMPARE(w->model->index(0, 0).data().toString(), QStringLiteral("1"));
        }
    }

    void continuousRefreshStopsOnASecondClick_data() {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("data");
        for (int link : {int(LinkKind::Serial), int(LinkKind::Visa)})
            for (bool data : {false, true})
                QTest::newRow(
                    (QByteArray(linkName(LinkKind(link))) + (data ? " data" : " measure")).constData())
                    << link << data;
    }
    void continuousRefreshStopsOnASecondClick() {
        QFETCH(int, link);
        QFETCH(bool, data);
        TransferSim env{LinkKind(link)};
        QVERIFY(env.ok());
        ready(env);
        Settings::RefreshType = QStringLiteral("auto"); // anything but exactly "Single"
        RefreshFlags::RefreshTick = 20;                 // left over: must not release a load early
        TableWindow* w = nullptr;
        int* loads = nullptr;
        std::vector<int>* paces = nullptr;
        if (data) {
            auto* d = openWindow<Counting<frmData>>(0);
            w = d;
            loads = &d->loads;
            paces = &d->paces;
        } else {
            auto* m = openWindow<Counting<frmMeasure>>(0);
            w = m;
            loads = &m->loads;
            paces = &m->paces;
        }
        QVERIFY(PumpUntil([&] { return w->findChild<QRadioButton*>("OptionCH_0")->isChecked(); }, 5000));
        bool sawStopFaces = false;
        bool& own = data ? RefreshFlags::DataAutoRefresh : RefreshFlags::MeasureAutoRefresh;
        bool& loading = data ? DataRefreshing : MeasureRefreshing;
        Every poll([&] {
            if (*loads < 1) return;
            // A changed interval is taken from the next wait on.
            if (*loads == 1 && !loading) Settings::RefreshInterval = 30; // while it waits
            sawStopFaces = sawStopFaces || (w->showsStopFaces() && own && w->cmdRefresh->isEnabled());
            if (*loads >= 3 && !loading && own) w->cmdRefresh_Click(); // Stop
        });
        w->cmdRefresh_Click();
        QVERIFY(sawStopFaces);
        QCOMPARE(*loads, 3);
        QCOMPARE(*paces, (std::vector<int>{10, 20, 30}));
        QVERIFY(!w->showsStopFaces());
        QVERIFY(!own);
        QVERIFY(!w->Timer2.isActive());
        QVERIFY(w->cmdRefresh->isEnabled());
        QVERIFY(!(data ? SheetState::DataDoc[0].AutoRefreshOn : SheetState::MeasureDoc[0].AutoRefreshOn));
    }

    // Which running continuous refresh refuses which window's refresh command. A command that is not
    // refused meets the missing connection and says so.
    void exclusionBetweenTheKinds() {
        LinkState::Connected = false;
        frmMeasure* m = openWindow<frmMeasure>(0);
        frmData* d = openWindow<frmData>(0);
        waitShown(m);
        waitShown(d);
        struct Case {
            bool* running;
            bool measureRefused, dataRefused;
        } cases[] = {
            {&RefreshFlags::WaveAutoRefresh, true, true},
            {&RefreshFlags::MeasureAutoRefresh, false, true},
            {&RefreshFlags::DataAutoRefresh, true, false},
        };
        for (const Case& c : cases)
            for (TableWindow* w : {static_cast<TableWindow*>(m), static_cast<TableWindow*>(d)}) {
                ScriptedPrompts prompts;
                setPrompts(&prompts);
                *c.running = true;
                w->cmdRefresh_Click();
                const bool refused = w == m ? c.measureRefused : c.dataRefused;
                QCOMPARE(prompts.shown.empty(), refused);
                // A command of the running kind stops that refresh first.
                QCOMPARE(*c.running, refused);
                *c.running = false;
                setPrompts(nullptr);
            }
    }

    void refusesWithoutConnection() {
        ScriptedPrompts prompts;
        setPrompts(&prompts);
        LinkState::Connected = false;
        Settings::RefreshType = QStringLiteral("Auto");
        frmMeasure* w = openWindow<frmMeasure>(0);
        waitShown(w);
        w->cmdRefresh_Click();
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, QStringLiteral("Please Connect Oscilloscope First!"));
        QCOMPARE(prompts.shown[0].icon, Prompt::Exclamation);
        QVERIFY(!SheetState::MeasureDoc[0].DataLoaded);
        QVERIFY(!SheetState::DataSheetModified);
        QVERIFY(!w->showsStopFaces());
        QVERIFY(w->cmdRefresh->isEnabled());
        QVERIFY(!RefreshFlags::MeasureAutoRefresh);
        setPrompts(nullptr);
    }

    // F5 alone is the refresh command; with Shift, Ctrl or Alt it does nothing.
    void f5RunsTheRefreshCommand() {
        LinkState::Connected = false;
        frmData* w = openWindow<frmData>(0);
        waitShown(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (Qt::KeyboardModifier m :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::NoModifier}) {
            ScriptedPrompts prompts;
            setPrompts(&prompts);
            QTest::keyClick(w->MeasureView, Qt::Key_F5, m);
            QCOMPARE(prompts.shown.size(), std::size_t(m == Qt::NoModifier ? 1 : 0));
            setPrompts(nullptr);
        }
    }

    // A job that failed (here a silent instrument) is neither shown as fresh data nor marks the sheet.
    void failedJobKeepsRecordAndDisplay() {
        TransferSim env{LinkKind::Serial};
        QVERIFY(env.ok());
        ready(env);
        frmMeasure* m = openWindow<frmMeasure>(0);
        frmData* d = openWindow<frmData>(0);
        waitShown(m);
        waitShown(d);
        SheetState::MeasureDoc[0].Items[0].Value = QStringLiteral("old");
        env.sim.misbehave.silent = true;
        m->cmdRefresh_Click();
        d->cmdRefresh_Click();
        QVERIFY(!SheetState::MeasureDoc[0].DataLoaded);
        QVERIFY(!SheetState::DataDoc[0].DataLoaded);
        QCOMPARE(SheetState::MeasureDoc[0].Items[0].Value, QStringLiteral("old"));
        QVERIFY(!SheetState::DataSheetModified);
        QCOMPARE(m->MeasureView->topLevelItem(0)->text(1), QString());
        QCOMPARE(d->model->rowCount(), 1000); // still the empty numbered table
        QVERIFY(m->cmdRefresh->isEnabled() && d->cmdRefresh->isEnabled());
    }

    // One of the 18 answers unreadable: the refresh shows the values it read under the new label,
    // the unreadable one as the instrument shows a value it has not got, and says that a value
    // could not be read; no old value stays under the new label.
    void unreadableMeasurementShowsAsUnreadable() {
        TransferSim env{LinkKind::Serial};
        QVERIFY(env.ok());
        ready(env);
        frmMeasure* m = openWindow<frmMeasure>(0);
        waitShown(m);
        MeasureDoc& doc = SheetState::MeasureDoc[0];
        for (auto& item : doc.Items)
            item.Value = QStringLiteral("old");
        doc.Label = QStringLiteral("old label");
        env.sim.registerHandler(":MEASURE:VRMS",
                                [](Sim::SimInstrument&, const Sim::Command& c, Sim::Answer& a) {
                                    if (!c.query) return false;
                                    a = Sim::Answer::text(QStringLiteral("abc"));
                                    return true;
                                });
        ScriptedPrompts prompts;
        setPrompts(&prompts);
        m->cmdRefresh_Click();
        setPrompts(nullptr);
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, Lang::MessageText[23]);
        QVERIFY(doc.DataLoaded);
        QVERIFY(doc.Label.startsWith(QStringLiteral("CH1 ")));
        QCOMPARE(doc.Items[6].Value, QStringLiteral("*****")); // VRMS
        for (const auto& item : doc.Items)
            QVERIFY(item.Value != QStringLiteral("old"));
        QVERIFY(m->cmdRefresh->isEnabled());
    }

    // While a job runs no window of either kind closes, neither the loading one nor another.
    void closeRefusedWhileALoadRuns() {
        TransferSim env{LinkKind::Visa};
        QVERIFY(env.ok());
        ready(env);
        frmMeasure* loading = openWindow<frmMeasure>(0);
        frmMeasure* other = openWindow<frmMeasure>(1);
        frmData* data = openWindow<frmData>(0);
        waitShown(loading);
        waitShown(other);
        waitShown(data);
        std::vector<bool> closed;
        bool tried = false;
        Every poll([&] {
            if (tried || !TransferState::TransferBusy) return;
            tried = true;
            for (QWidget* w :
                 {static_cast<QWidget*>(loading), static_cast<QWidget*>(other), static_cast<QWidget*>(data)})
                closed.push_back(w->close());
        });
        loading->cmdRefresh_Click();
        QVERIFY(tried);
        QCOMPARE(closed, (std::vector<bool>{false, false, false}));
        QVERIFY(SheetState::MeasureDoc[0].DataLoaded);
        QVERIFY(loading->close());
        flushDeletes();
        QVERIFY(!SheetState::MeasureDoc[0].WindowShown);
    }

    // Closing the refreshing window while its continuous refresh waits ends the loop without
    // touching the freed window; closing another window of the kind stops the refresh and gives the
    // refreshing window its refresh faces back.
    void closingDuringContinuousRefresh_data() {
        QTest::addColumn<bool>("closeItself");
        QTest::newRow("the refreshing window") << true;
        QTest::newRow("another window of the kind") << false;
    }
    void closingDuringContinuousRefresh() {
        QFETCH(bool, closeItself);
        TransferSim env{LinkKind::Serial};
        QVERIFY(env.ok());
        ready(env);
        Settings::RefreshType = QStringLiteral("Auto");
        Settings::RefreshInterval = 50;
        QPointer<Counting<frmMeasure>> w = openWindow<Counting<frmMeasure>>(3);
        QPointer<frmMeasure> other = openWindow<frmMeasure>(4);
        waitShown(w.data());
        waitShown(other.data());
        bool closedOne = false;
        Every poll([&] {
            if (closedOne || !w || w->loads < 1 || MeasureRefreshing) return;
            closedOne = true;
            QVERIFY((closeItself ? static_cast<QWidget*>(w.data()) : other.data())->close());
        });
        w->cmdRefresh_Click();
        QVERIFY(closedOne);
        flushDeletes();
        QCOMPARE(w.isNull(), closeItself);
        QCOMPARE(other.isNull(), !closeItself);
        QVERIFY(!RefreshFlags::MeasureAutoRefresh);
        QVERIFY(!MeasureRefreshActive);
        QVERIFY(!SheetState::MeasureDoc[3].AutoRefreshOn);
        if (!closeItself) {
            QVERIFY(!w->showsStopFaces());
            QVERIFY(!w->Timer2.isActive());
            QCOMPARE(w->loads, 1);
        }
    }

    // What the user and the instrument do while a continuous refresh waits between loads: a
    // language switch redraws the window and the refresh goes on, a silent instrument fails one
    // load and the refresh goes on, a disconnect ends it and gives the window its refresh faces back.
    // The serial link only: the loop does not depend on the link, and a silent VISA instrument
    // takes seconds of real time to time out.
    void continuousRefreshThroughLanguageSilenceAndDisconnect_data() {
        QTest::addColumn<bool>("data");
        QTest::newRow("measure") << false;
        QTest::newRow("data") << true;
    }
    void continuousRefreshThroughLanguageSilenceAndDisconnect() {
        QFETCH(bool, data);
        TransferSim env{LinkKind::Serial};
        QVERIFY(env.ok());
        ready(env);
        Settings::RefreshType = QStringLiteral("Auto");
        Settings::RefreshInterval = 50;
        QPointer<TableWindow> w;
        int* loads = nullptr;
        std::function<void()> retranslate;
        if (data) {
            auto* d = openWindow<Counting<frmData>>(0);
            w = d;
            loads = &d->loads;
            retranslate = [d] { d->Form_Resize(); }; // what the kind's retranslate does
        } else {
            auto* m = openWindow<Counting<frmMeasure>>(0);
            w = m;
            loads = &m->loads;
            retranslate = [m] {
                m->DispMeasure(0);
                m->Form_Resize();
            };
        }
        QVERIFY(PumpUntil([&] { return w->findChild<QRadioButton*>("OptionCH_0")->isChecked(); }, 5000));
        bool& own = data ? RefreshFlags::DataAutoRefresh : RefreshFlags::MeasureAutoRefresh;
        bool& loading = data ? DataRefreshing : MeasureRefreshing;
        bool& loaded = data ? SheetState::DataDoc[0].DataLoaded : SheetState::MeasureDoc[0].DataLoaded;
        int done = 0; // the last load whose aftermath the poll below took care of
        bool stillRunning = true;
        Every poll([&] {
            if (!w || loading || *loads == done) return;
            done = *loads;
            stillRunning = stillRunning && own && w->showsStopFaces();
            if (done == 1) {
                Lang::UILanguage = Lang::Chinese;
                Lang::LoadMeasureNameTable(Lang::Chinese);
                retranslate();
            } else if (done == 2) {
                env.sim.misbehave.silent = true;
            } else if (done == 3) {
                LinkState::DisconnectDSO();
            } else if (done > 4) {
                own = false; // a refresh the disconnect did not end fails here, not hangs
            }
        });
        w->cmdRefresh_Click();
        QVERIFY(w);
        QVERIFY(stillRunning);
        QCOMPARE(*loads, 3);
        QVERIFY(loaded); // the loads before the silent one
        QVERIFY(!own);
        QVERIFY(!w->showsStopFaces());
        QVERIFY(!w->Timer2.isActive());
        QVERIFY(w->cmdRefresh->isEnabled());
        QVERIFY(!(data ? SheetState::DataDoc[0].AutoRefreshOn : SheetState::MeasureDoc[0].AutoRefreshOn));
    }

    void dataWindowDisplaysAndSources() {
        frmData* w = openWindow<frmData>(5);
        waitShown(w);
        QCOMPARE(w->model->rowCount(), 1000);
        QCOMPARE(w->model->index(999, 0).data().toString(), QStringLiteral("1000"));
        QCOMPARE(w->model->index(999, 1).data().toString(), QString());
        QVERIFY(w->SettingLabel->text().isEmpty());
        // Only LA displayed: only its option is enabled, and it is selected.
        CtrlState::CtrlSettings.CH1Display = CtrlState::CtrlSettings.CH2Display = QStringLiteral("OFF");
        w->Timer1_Timer();
        QVERIFY(!w->OptionCH[0]->isEnabled() && !w->OptionCH[1]->isEnabled() && w->OptionCH[2]->isEnabled());
        QVERIFY(w->OptionCH[2]->isChecked());
        QCOMPARE(SheetState::DataDoc[5].Source, QStringLiteral("LA"));
        // CH1 only with LA selected: LA is cleared on one tick, CH1 selected on the next.
        CtrlState::CtrlSettings.CH1Display = QStringLiteral("ON");
        CtrlState::CtrlSettings.LADisplay = QStringLiteral("OFF");
        w->Timer1_Timer();
        QVERIFY(!w->OptionCH[2]->isChecked() && !w->OptionCH[0]->isChecked());
        w->Timer1_Timer();
        QVERIFY(w->OptionCH[0]->isChecked());
        // A loaded record with a count of 0 shows its label and no rows; a count beyond the arrays
        // shows what they hold.
        DataDoc& doc = SheetState::DataDoc[5];
        doc.DataLoaded = true;
        doc.Label = QStringLiteral("CH1 label");
        doc.Count = 0;
        w->Form_Load();
        QVERIFY(PumpUntil([&] { return w->model->rowCount() == 0; }, 5000));
        QCOMPARE(w->SettingLabel->text(), QStringLiteral("CH1 label"));
        doc.Count = 17000;
        doc.Time.assign(4, QStringLiteral("t"));
        doc.Volt.assign(4, QStringLiteral("v"));
        w->Form_Load();
        QVERIFY(PumpUntil([&] { return w->model->rowCount() == 3; }, 5000));
    }

    // A new measurement window opens wide enough that every type is shown whole in its column,
    // picture included, in either language.
    void aNewMeasurementWindowShowsEveryTypeWhole() {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        DocWindows::setMdiArea(&area);
        for (const int language : {Lang::English, Lang::Chinese}) {
            Lang::UILanguage = language;
            Lang::LoadMeasureNameTable(language);
            const DocWindowKind kind = MeasureWindows::MeasureKind({});
            QPointer<frmMeasure> w = qobject_cast<frmMeasure*>(kind.open(language, DocOpen::New));
            QVERIFY(w);
            waitShown(w.data());
            const QFontMetrics fm(w->MeasureView->font());
            // The style's margins on both sides of the picture and of the text.
            const int margins = 4 * (w->MeasureView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            for (int row = 0; row < w->MeasureView->topLevelItemCount(); ++row) {
                const QString type = w->MeasureView->topLevelItem(row)->text(0);
                QVERIFY2(w->MeasureView->columnWidth(0) >=
                             w->MeasureView->iconSize().width() + fm.horizontalAdvance(type) + margins,
                         qPrintable(type));
            }
            QVERIFY(kind.close(language));
        }
        DocWindows::setMdiArea(nullptr);
        Lang::UILanguage = Lang::English;
        Lang::LoadMeasureNameTable(Lang::English);
    }

    // The two windows' exports share the program's one file dialog: the next export, from either
    // window, starts in the folder of the last and offers the filter chosen last.
    void exportsKeepTheDialogsFolderAndFilter() {
        ScriptedPrompts prompts;
        setPrompts(&prompts);
        QTemporaryDir first, second;
        const DocWindowKind measures = MeasureWindows::MeasureKind({});
        const DocWindowKind datas = MeasureWindows::DataKind();
        QPointer<frmMeasure> m = qobject_cast<frmMeasure*>(measures.open(0, DocOpen::New));
        QPointer<frmData> d = qobject_cast<frmData*>(datas.open(0, DocOpen::New));
        QVERIFY(m && d);
        prompts.fileNames = {first.filePath(QStringLiteral("m.txt")), second.filePath(QStringLiteral("d.xls")),
                             QString(), first.filePath(QStringLiteral("m2.xls"))};
        prompts.filterChoices = {1, 0};
        m->cmdExport_Click();
        d->cmdExport_Click();
        m->cmdExport_Click(); // cancelled: the dialog keeps what it had
        d->cmdExport_Click();
        QCOMPARE(prompts.fileFolders.size(), 4);
        QCOMPARE(prompts.fileFolders[1], first.path());
        QCOMPARE(prompts.fileFolders[2], second.path());
        QCOMPARE(prompts.fileFolders[3], second.path());
        QCOMPARE(prompts.offeredFilters, (std::vector<int>{0, 1, 0, 0}));
        QVERIFY(QFile::exists(first.filePath(QStringLiteral("m.txt"))));
        QVERIFY(QFile::exists(second.filePath(QStringLiteral("d.xls"))));
        QVERIFY(measures.close(0) && datas.close(0));
        setPrompts(nullptr);
    }

    // Through the program's real file dialog, a name typed without an extension is written as typed,
    // whatever filter the dialog offers.
    void anExportTakesTheNameAsTyped() {
        setPrompts(nullptr);
        QTemporaryDir folder;
        const DocWindowKind measures = MeasureWindows::MeasureKind({});
        const DocWindowKind datas = MeasureWindows::DataKind();
        QPointer<frmMeasure> m = qobject_cast<frmMeasure*>(measures.open(0, DocOpen::New));
        QPointer<frmData> d = qobject_cast<frmData*>(datas.open(0, DocOpen::New));
        QVERIFY(m && d);
        const QStringList typed{folder.filePath(QStringLiteral("measures")),
                                folder.filePath(QStringLiteral("data"))};
        Every answer([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            dialog->selectFile(typed[int(QDir(folder.path()).entryList(QDir::Files).size())]);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m->cmdExport_Click();
        d->cmdExport_Click();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{"data", "measures"}));
        QVERIFY(measures.close(0) && datas.close(0));
    }

    void measureWindowDisplaysAndChannels() {
        const DocWindowKind kind = MeasureWindows::MeasureKind({});
        auto* w = qobject_cast<frmMeasure*>(kind.open(6, DocOpen::New));
        QVERIFY(w);
        QCOMPARE(kind.find(6), w);
        waitShown(w);
        QCOMPARE(w->MeasureView->topLevelItemCount(), 18);
        QCOMPARE(w->MeasureView->topLevelItem(4)->text(0), QStringLiteral("Vamp"));
        QCOMPARE(w->MeasureView->topLevelItem(13)->text(0), QStringLiteral("Period"));
        for (int c = 1; c < 5; ++c)
            QVERIFY(w->MeasureView->topLevelItem(0)->text(c).isEmpty());
        CtrlState::CtrlSettings.CH1Display = CtrlState::CtrlSettings.CH2Display = QStringLiteral("OFF");
        w->Timer1_Timer();
        QVERIFY(!w->OptionCH[0]->isEnabled() && !w->OptionCH[0]->isChecked());
        QVERIFY(!w->OptionCH[1]->isEnabled() && !w->OptionCH[1]->isChecked());
        CtrlState::CtrlSettings.CH2Display = QStringLiteral("ON");
        w->Timer1_Timer();
        QVERIFY(w->OptionCH[1]->isChecked());
        CtrlState::CtrlSettings.CH1Display = QStringLiteral("ON");
        w->Timer1_Timer();
        QVERIFY(w->OptionCH[1]->isChecked() && !w->OptionCH[0]->isChecked()); // the choice stays
        // A language switch redraws a loaded window and rewrites the stored verdicts.
        MeasureDoc& doc = SheetState::MeasureDoc[6];
        doc.DataLoaded = true;
        doc.Items[0] = {QStringLiteral("1.00V"), true, 2, 1, {}};
        w->DispMeasure(6);
        QCOMPARE(doc.Items[0].Result, QStringLiteral("Pass"));
        Lang::UILanguage = Lang::Chinese;
        Lang::LoadMeasureNameTable(Lang::Chinese);
        kind.retranslate(6);
        QCOMPARE(doc.Items[0].Result, QStringLiteral("通过"));
        QCOMPARE(w->MeasureView->topLevelItem(0)->text(0), QStringLiteral("峰峰值"));
        QCOMPARE(w->MeasureView->topLevelItem(0)->text(4), QStringLiteral("通过"));
    }

    // A continuous refresh redraws the table for hours: a redraw must not leave memory behind.
    void redrawsKeepTheHeapFlat() {
        frmMeasure* w = openWindow<frmMeasure>(2);
        waitShown(w);
        MeasureDoc& doc = SheetState::MeasureDoc[2];
        doc.DataLoaded = true;
        doc.Items[0] = {QStringLiteral("1.00V"), true, 2, 1, {}};
        auto redraw = [&](int times) {
            for (int i = 0; i < times; ++i) {
                doc.Items[1].Value = QString::number(i % 7) + QStringLiteral(".00V");
                w->DispMeasure(2);
                QCoreApplication::processEvents(); // the rows paint
            }
        };
        auto heap = [] {
            const struct mallinfo2 m = ::mallinfo2();
            return double(m.uordblks + m.hblkhd);
        };
        redraw(50);
        const double before = heap();
        redraw(300);
        const double grown = heap() - before;
        QCOMPARE(w->MeasureView->topLevelItemCount(), 18);
        QCOMPARE(w->MeasureView->topLevelItem(0)->text(4), QStringLiteral("Pass"));
        QVERIFY2(grown < 256 * 1024, qPrintable(QStringLiteral("grew %1 KB").arg(grown / 1024)));
    }

    // A removal that moved record 2 into slot 1: the window of slot 2 shows slot 1 from now on.
    void retagMovesTheWindowOver() {
        const DocWindowKind kind = MeasureWindows::DataKind();
        QPointer<QWidget> one = kind.open(1, DocOpen::New);
        QPointer<QWidget> two = kind.open(2, DocOpen::New);
        QVERIFY(one && two && one != two);
        waitShown(qobject_cast<frmData*>(two.data()));
        QVERIFY(kind.close(1));
        flushDeletes();
        SheetState::DataDoc[1] = SheetState::DataDoc[2];
        SheetState::DataDoc[1].Name = QStringLiteral("Data1");
        kind.retag(2, 1);
        QCOMPARE(kind.find(1), two.data());
        QCOMPARE(kind.find(2), nullptr);
        auto* moved = qobject_cast<frmData*>(two.data());
        QCOMPARE(moved->tag(), 1);
        QCOMPARE(moved->windowTitle(), QStringLiteral("Data1"));
        // It loads itself again for its new record.
        SheetState::DataDoc[1].WindowShown = false;
        QVERIFY(PumpUntil([] { return SheetState::DataDoc[1].WindowShown; }, 5000));
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(MeasureWindowsTest)
#include "windows_qtest.moc"
