// The Data Browser driven through its widgets: the pane's tree and pop-up menu, the five document
// constructors and their limits, removing and closing documents with their windows, the sheet
// commands with the save question and the recent list, and the refusals while a job runs. The
// document windows are stand-ins registered like the real kinds; message boxes and file dialogs
// are scripted.
#include "BrowserTestUtil.h"
#include "common/Fifo.h"
#include "app/ShellTexts.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "sheet/Documents.h"
#include "sheet/RecentFileList.h"
#include "sheet/SheetCommands.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"
#include "link/LinkState.h"
#include "windows/wave/WaveWindows.h"
#include "windows/wave/frmWave.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>

namespace {

using BrowserTestUtil::childTexts;

// Fewer initialisers than DocKindCount would still compile and fill the rest with value zero, so a
// new kind has to be added here by hand.
constexpr std::array<DocKind, DocKindCount> AllKinds{DocKind::Wave, DocKind::Measure, DocKind::Data,
                                                     DocKind::Record, DocKind::MemWave};

// Every kind keeps its records in an array of its own type, so the flag can't be reached by one
// index. Without a default branch the compiler can warn about a kind that is not handled.
void setShown(DocKind k, int i, bool shown) {
    namespace S = SheetState;
    const auto at = std::size_t(i);
    switch (k) {
    case DocKind::Wave:
        S::WaveDoc[at].WindowShown = shown;
        break;
    case DocKind::Measure:
        S::MeasureDoc[at].WindowShown = shown;
        break;
    case DocKind::Data:
        S::DataDoc[at].WindowShown = shown;
        break;
    case DocKind::Record:
        S::RecordDoc[at].WindowShown = shown;
        break;
    case DocKind::MemWave:
        S::MemWaveDoc[at].WindowShown = shown;
        break;
    }
}

// A window kind as the real ones register it: one window per slot, created on open, showing its
// record from its first tick (here at once), clearing the record's flag when it closes. A kind may
// take a removal's retag in either way: open the window of the new slot again (reopens), or move
// the still open window over to it (movesWindows; its windows then close as framed ones do, gone
// only once the event loop has run).
struct FakeKind {
    DocKind kind;
    // A QPointer turns null when its widget is deleted by whatever path, so a null entry means
    // that the slot has no window. Eighteen entries cover the highest limit tested here, 16.
    std::array<QPointer<QWidget>, 18> windows;
    QStringList log; // "open 0 fresh", "close 1", "retag 2>1", "texts 0"
    // Makes close return false before it logs or changes anything, so a refused close leaves no
    // trace in the log.
    bool refuseClose = false;
    // Reported through the busy callback, as a kind does whose window is in the middle of a loop.
    bool looping = false;
    bool movesWindows = false;

    // Logs every call, also when the slot already has a window. That window is then used again and
    // no second one is made, which keeps one window per slot.
    QWidget* open(int i, DocOpen why) {
        log << QStringLiteral("open %1%2").arg(i).arg(why == DocOpen::New ? QStringLiteral(" fresh") : QString());
        if (!windows[std::size_t(i)]) {
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            windows[std::size_t(i)] = w;
        }
        QWidget* w = windows[std::size_t(i)];
        // The tag records which slot the window believes it serves, so a test can tell whether a
        // removal renumbered it.
        w->setProperty("tag", i);
        DocWindows::addChild(w);
        setShown(kind, i, true);
        return w;
    }
    bool close(int i) {
        if (refuseClose) return false;
        log << QStringLiteral("close %1").arg(i);
        setShown(kind, i, false);
        // With deleteLater the pointer stays set until the deferred delete runs, so the slot looks
        // occupied for a while after the close. That branch needs a window in the slot; the plain
        // delete empties the slot at once and accepts a null pointer.
        if (movesWindows)
            windows[std::size_t(i)]->deleteLater();
        else
            delete windows[std::size_t(i)].data();
        return true;
    }
    // In the reopening way only the new slot is opened here. The window of the old slot stays
    // until the caller closes it, which is why the expected log has "close 1" after "retag 1>0"
    // and "open 0".
    void retag(int from, int to) {
        log << QStringLiteral("retag %1>%2").arg(from).arg(to);
        if (!movesWindows) {
            open(to, DocOpen::Reopen);
            return;
        }
        // The target slot may still point to a window that waits for its deferred delete.
        // Overwriting the pointer is enough, because the event loop frees that widget anyway.
        QWidget* w = windows[std::size_t(from)];
        windows[std::size_t(from)] = nullptr;
        windows[std::size_t(to)] = w;
        if (w) w->setProperty("tag", to);
    }
    // The callbacks capture this, so the object must stay at one address for as long as it is
    // registered. The tests hold it through a unique_ptr and register an empty kind before it
    // goes.
    void registerIt() {
        DocWindows::registerKind(kind,
                                 {.open = [this](int i, DocOpen why) { return open(i, why); },
                                  .find = [this](int i) -> QWidget* { return windows[std::size_t(i)]; },
                                  .retag = [this](int from, int to) { retag(from, to); },
                                  .close = [this](int i) { return close(i); },
                                  .retranslate = [this](int i) { log << QStringLiteral("texts %1").arg(i); },
                                  .busy = [this] { return looping; }});
    }
    // No method here sets a title, so a caption found in a test was written by the code under
    // test. A slot without a window gives an empty string.
    QString caption(int i) const {
        return windows[std::size_t(i)] ? windows[std::size_t(i)]->windowTitle() : QString();
    }
    // The user closes the window of slot i.
    void userCloses(int i) {
        // Clears the flag as a real window does, but skips the log and refuseClose, since the
        // program did not ask for this close.
        setShown(kind, i, false);
        delete windows[std::size_t(i)].data();
    }
};

// Scripted answers that also let a test look at the screen while a message is up.
struct WatchedPrompts : ScriptedPrompts {
    // Left empty when a test has nothing to look at.
    std::function<void()> whileShown;
    Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                           const QString& title) override {
        // Runs before the base class records the message and picks the answer, so the hook sees
        // the windows as they stand while the user would be reading.
        if (whileShown) whileShown();
        return ScriptedPrompts::message(text, buttons, icon, title);
    }
};

} // namespace

// Drives the real pane against fake windows and scripted prompts. Qt Test calls init before and
// cleanup after each test slot, so each test starts with an empty store, a new sheet and a new
// pane. What init does not reset, such as LinkState::LAShown, a test must put back itself.
class DataBrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Always reset by assignment and never replaced by another object, so the pointer handed to
    // setPrompts stays valid.
    WatchedPrompts prompts;
    std::array<std::unique_ptr<FakeKind>, DocKindCount> kinds;
    std::unique_ptr<frmDataSheetTree> pane;
    bool jobRunning = false;
    // Empty until the program reports a state, which tells "never called" apart from "called with
    // false".
    std::optional<bool> sheetOpenShown;

    FakeKind& fake(DocKind k) { return *kinds[std::size_t(k)]; }
    QTreeWidget* tree() { return pane->DataSheetTree; }
    QAction* addNew(DocKind k) {
        // The kind's number is the index, so this order has to follow the enumerators. The array
        // is built on each call because a test may replace the pane, and with it the actions.
        const std::array<QAction*, DocKindCount> items{pane->mnuAddNewWaveform, pane->mnuAddNewMeasure,
                                                       pane->mnuAddNewData, pane->mnuAddNewPlayBack,
                                                       pane->mnuAddNewMemoryWave};
        return items[std::size_t(k)];
    }
    // The pop-up as the user opens it on a node, then one of its items.
    void popupOn(QTreeWidgetItem* node) {
        // The node must be current before the pop-up is prepared, since the item texts and their
        // visibility depend on the selection.
        tree()->setCurrentItem(node);
        pane->preparePopup();
    }
    // A failed check returns from this helper only. The failure is recorded, but the calling test
    // runs on.
    void choose(QTreeWidgetItem* node, QAction* item) {
        popupOn(node);
        // trigger acts on the action and not on a menu on screen, so this check stands in for the
        // user, who could not pick a hidden or disabled item.
        QVERIFY2(item->isVisible() && item->isEnabled(), qPrintable(item->objectName()));
        item->trigger();
    }
    // An in-place edit of a node's label, ended by key.
    void editLabel(QTreeWidgetItem* node, const QString& text, Qt::Key end = Qt::Key_Return) {
        // The rename item works on the current node, so the selection comes first.
        tree()->setCurrentItem(node);
        pane->mnuRename->trigger();
        // Closed editors linger until deleted; the open one is the visible one.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : tree()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        QVERIFY(editor);
        // Replaces the whole label; typed keys would depend on what the editor has selected.
        editor->setText(text);
        QTest::keyClick(editor, end);
        // The editor commits through the event queue, and the pane takes the edit after that.
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    }
    int shownCount(const QString& text) const {
        int n = 0;
        for (const auto& s : prompts.shown)
            n += s.text == text ? 1 : 0;
        return n;
    }
    // Only builds a path in the temporary directory. The file need not exist, which some tests
    // rely on.
    QString sheetFile(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    // The order matters: store, prompts and language come before anything that reads them, and the
    // pane comes last because its construction already loads a sheet and calls the hooks.
    void init() {
        BrowserTestUtil::useEmptyStore(dir);
        prompts = WatchedPrompts();
        setPrompts(&prompts);
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadCtrlLabelTable(Lang::English);
        // A default sheet drops every record and count of the test before.
        SheetState::Sheet = DataSheet{};
        SheetState::DataSheetPath.clear();
        SheetState::DataSheetModified = false;
        // Cleared so that the pane made below does its first load.
        // aSavedSheetReopensWithEveryNodeAndWindow leaves it alone when it makes a second pane,
        // which must show the sheet that is already there.
        SheetState::DataSheetTreeReady = false;
        // Reads the list again from the store chosen above; otherwise entries of the test before
        // could remain.
        SheetState::RecentSheets().refresh();
        jobRunning = false;
        sheetOpenShown.reset();
        // Reads the member at the time of the call, so a test can start or end the job halfway
        // through.
        SheetState::TransferRunning = [this] { return jobRunning; };
        SheetState::ShowSheetOpen = [this](bool open) { sheetOpenShown = open; };
        for (DocKind k : AllKinds) {
            // A new object each time, so logs, flags and windows start empty.
            kinds[std::size_t(k)] = std::make_unique<FakeKind>();
            kinds[std::size_t(k)]->kind = k;
            kinds[std::size_t(k)]->registerIt();
        }
        pane = std::make_unique<frmDataSheetTree>();
        pane->resize(240, 400);
        // The pane has to be shown: the label editor is found by its visibility, and the mouse
        // tests need items that are laid out.
        pane->show();
    }
    // Takes things down in dependency order: the pane that uses the kinds, then the registrations
    // that point into the fakes, then the windows, and last the hooks that point into this object.
    void cleanup() {
        pane.reset();
        for (DocKind k : AllKinds) {
            // An empty registration replaces callbacks that hold a pointer to the fake, which the
            // next init destroys.
            DocWindows::registerKind(k, {});
            for (auto& w : fake(k).windows)
                delete w.data();
        }
        SheetState::TransferRunning = nullptr;
        SheetState::ShowSheetOpen = nullptr;
        setPrompts(nullptr);
        Settings::setStoreFile(QString());
    }

    // Does nothing before its checks, so all that it finds comes from the pane's construction in
    // init.
    void firstLoadShowsRootAndANewSheet() {
        QCOMPARE(tree()->topLevelItemCount(), 1);
        QCOMPARE(SheetState::RootNode->text(0), QStringLiteral("Data Sheet"));
        QCOMPARE(childTexts(SheetState::RootNode), QStringList{QStringLiteral("Untitle")});
        QCOMPARE(Documents::imageOf(SheetState::RootNode), 1);
        QCOMPARE(Documents::imageOf(SheetState::SheetNode), 2);
        QVERIFY(SheetState::SheetNode->isExpanded());
        QCOMPARE(sheetOpenShown, std::optional<bool>(true));
        QVERIFY(SheetState::DataSheetPath.isEmpty());
        // The sheet made at start-up does not count as a change, so closing it straight away asks
        // nothing.
        QVERIFY(!SheetState::DataSheetModified);
    }

    // The kinds are filled one after the other into the same sheet, so the nodes add up over the
    // rounds. That is why the child count is compared with the number taken just before the
    // refused attempt and not with the limit.
    void eachKindStopsAtItsLimitWithTheMessageAndNothingChanged() {
        struct Case {
            DocKind kind;
            int limit;
            const char* first;
            const char* last;
        };
        const Case cases[] = {
            {DocKind::Wave, 16, "Wave0", "Wave15"},
            {DocKind::Measure, 16, "Measure0", "Measure15"},
            {DocKind::Data, 16, "Data0", "Data15"},
            {DocKind::Record, 4, "Record0", "Record3"},
            {DocKind::MemWave, 3, "Memory Wave0", "Memory Wave2"},
        };
        for (const Case& c : cases) {
            const QString kind = QString::number(int(c.kind));
            // Numbering starts at 0, so a limit of 16 ends with "Wave15" in slot 15.
            for (int i = 0; i < c.limit; ++i)
                choose(SheetState::SheetNode, addNew(c.kind));
            QCOMPARE(Documents::count(c.kind), c.limit);
            QCOMPARE(Documents::name(c.kind, 0), QString::fromUtf8(c.first));
            QCOMPARE(Documents::name(c.kind, c.limit - 1), QString::fromUtf8(c.last));
            QCOMPARE(fake(c.kind).caption(c.limit - 1), QString::fromUtf8(c.last));
            QCOMPARE(fake(c.kind).log.first(), QStringLiteral("open 0 fresh"));
            QTreeWidgetItem* node = Documents::node(c.kind, c.limit - 1);
            QVERIFY2(node && node->parent() == SheetState::SheetNode, qPrintable(kind));
            QCOMPARE(node->text(0), QString::fromUtf8(c.last));
            QCOMPARE(Documents::imageOf(node), Documents::nodeImage(c.kind));
            // One more is refused and changes nothing, not even the modified flag.
            SheetState::DataSheetModified = false;
            const int nodes = SheetState::SheetNode->childCount();
            // The log length is kept to show that the refused document did not even try to open a
            // window.
            const auto opened = fake(c.kind).log.size();
            choose(SheetState::SheetNode, addNew(c.kind));
            QCOMPARE(prompts.shown.back().text, QStringLiteral("Exceed maximum file numbers limit!"));
            QCOMPARE(prompts.shown.back().icon, Prompt::Exclamation);
            QCOMPARE(Documents::count(c.kind), c.limit);
            QCOMPARE(SheetState::SheetNode->childCount(), nodes);
            QCOMPARE(fake(c.kind).log.size(), opened);
            QVERIFY2(!SheetState::DataSheetModified, qPrintable(kind));
        }
        QCOMPARE(Documents::nodeImage(DocKind::Wave), 3);
        QCOMPARE(Documents::nodeImage(DocKind::MemWave), 7);
    }

    void aNewDocumentTakesItsDefaultsAndTheWordOfTheLanguage() {
        // Only the language variable changes; the text tables stay English. The default names must
        // therefore follow the variable itself.
        Lang::UILanguage = Lang::Chinese;
        // Puts leftovers into slots whose count is still 0, as a removed document could leave
        // them. The constructors have to overwrite these.
        SheetState::MeasureDoc[0].Items[7].Enabled = true;
        SheetState::RecordDoc[0].FilePath = QStringLiteral("/old/one.rcd");
        SheetState::MemWaveDoc[0].DataLoaded = true;
        for (DocKind k : AllKinds)
            choose(SheetState::SheetNode, addNew(k));
        QCOMPARE(SheetState::WaveDoc[0].Name, QStringLiteral("波形0"));
        QCOMPARE(SheetState::MemWaveDoc[0].Name, QStringLiteral("波形文件0"));
        QCOMPARE(SheetState::RecordDoc[0].Name, QStringLiteral("录制文件0"));
        QVERIFY(SheetState::WaveDoc[0].BestFit && SheetState::WaveDoc[0].GridOn &&
                !SheetState::WaveDoc[0].DataLoaded);
        const MeasureItem& frequency = SheetState::MeasureDoc[0].Items[7];
        QVERIFY(!frequency.Enabled);
        QCOMPARE(frequency.Lower, 1000000.0);
        QCOMPARE(frequency.Upper, 2000000.0);
        QCOMPARE(SheetState::MeasureDoc[0].Items[16].Lower, 0.4);
        QCOMPARE(SheetState::RecordDoc[0].ReplayInterval, 0.05);
        QVERIFY(SheetState::RecordDoc[0].LoopReplay);
        // A reused slot forgets the file of the document it held before.
        QVERIFY(SheetState::RecordDoc[0].FilePath.isEmpty());
        QVERIFY(!SheetState::MemWaveDoc[0].DataLoaded);
        QCOMPARE(fake(DocKind::Record).caption(0), QStringLiteral("录制文件0"));
        QVERIFY(SheetState::DataSheetModified);
    }

    // Removing the unmodified sheet asks nothing, so no answer is scripted. The constructors are
    // then called directly, because the pop-up no longer offers a way to reach them.
    void withoutASheetEveryConstructorRefusesAndTheButtonsFollow() {
        choose(SheetState::SheetNode, pane->mnuRemove);
        QCOMPARE(sheetOpenShown, std::optional<bool>(false));
        QCOMPARE(childTexts(SheetState::RootNode), QStringList{});
        for (DocKind k : AllKinds) {
            // Cleared for each kind, so that the size check below proves exactly one message per
            // attempt.
            prompts.shown.clear();
            switch (k) {
            case DocKind::Wave:
                NewWaveDocument();
                break;
            case DocKind::Measure:
                NewMeasureDocument();
                break;
            case DocKind::Data:
                NewDataDocument();
                break;
            case DocKind::Record:
                NewRecordDocument();
                break;
            case DocKind::MemWave:
                NewMemoryWaveDocument();
                break;
            }
            QCOMPARE(prompts.shown.size(), std::size_t(1));
            QCOMPARE(prompts.shown[0].text, QStringLiteral("Please Open or Creat a Data Sheet First!"));
            QCOMPARE(Documents::count(k), 0);
        }
        // The pop-up offers only New and Open now.
        popupOn(SheetState::RootNode);
        // A submenu is enabled or disabled through its menu action, so that is what gets checked
        // for Add New.
        for (QAction* a : {pane->mnuSaveDataSheet, pane->mnuSaveDataSheetAs, pane->mnuAddNew->menuAction(),
                           pane->mnuSorted})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        for (QAction* a : {pane->mnuRemove, pane->mnuRename, pane->mnuPopBar3, pane->mnuPopBar4})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(pane->mnuNewDataSheet->isEnabled() && pane->mnuOpenDataSheet->isEnabled());
        // Creating a sheet is the way back: the callback reports an open sheet again and a node
        // with the default name appears.
        pane->mnuNewDataSheet->trigger();
        QCOMPARE(sheetOpenShown, std::optional<bool>(true));
        QCOMPARE(childTexts(SheetState::RootNode), QStringList{QStringLiteral("Untitle")});
    }

    void popupNamesTheSelectedNodeInBothLanguages() {
        choose(SheetState::SheetNode, pane->mnuAddNewData);
        popupOn(SheetState::RootNode);
        // The root can be neither removed nor renamed, so both items are hidden for it.
        QVERIFY(!pane->mnuRemove->isVisible() && !pane->mnuRename->isVisible());
        popupOn(SheetState::SheetNode);
        QCOMPARE(pane->mnuRemove->text(), QStringLiteral("&Remove(Untitle)"));
        QCOMPARE(pane->mnuRename->text(), QStringLiteral("Re&name(Untitle)"));
        // Switching the variable is enough: the texts are composed again each time the pop-up is
        // prepared.
        Lang::UILanguage = Lang::Chinese;
        popupOn(Documents::node(DocKind::Data, 0));
        QCOMPARE(pane->mnuRemove->text(), QStringLiteral("移除(Data0)"));
        QCOMPARE(pane->mnuRename->text(), QStringLiteral("重命名(Data0)"));
    }

    // Runs the same removal against both kinds of window. When windows are reopened, slots 1 and 2
    // each open one slot lower and close their old window. When windows are moved, slot 0 is the
    // only one that closes.
    void removingTheFirstOfThreeMovesRecordsWindowsAndNodesDown() {
        struct Case {
            bool movesWindows;
            QStringList log;
        };
        const Case cases[] = {
            {false, {"close 0", "retag 1>0", "open 0", "close 1", "retag 2>1", "open 1", "close 2"}},
            {true, {"close 0", "retag 1>0", "retag 2>1"}},
        };
        for (const Case& c : cases) {
            mnuNewDataSheet_Click();
            FakeKind& waves = fake(DocKind::Wave);
            waves.movesWindows = c.movesWindows;
            for (int i = 0; i < 3; ++i)
                choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
            // Marks the third record. After the removal the mark must be in slot 1 and gone from
            // slot 2, which shows that the record moved and its old slot was cleared.
            SheetState::WaveDoc[2].DataLoaded = true;
            // Node and window are remembered by address, so the checks can tell one that moved
            // from a new one with the same text.
            QTreeWidgetItem* second = Documents::node(DocKind::Wave, 1);
            QPointer<QWidget> secondWindow = waves.windows[1];
            // Drops the three opens above, leaving just what the removal does.
            waves.log.clear();
            choose(Documents::node(DocKind::Wave, 0), pane->mnuRemove);
            // Deferred deletes wait for the event loop, which does not run between these
            // statements. Sending them here makes the closed windows go before the slots are
            // checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(waves.log, c.log);
            QCOMPARE(SheetState::WaveCount, std::int16_t(2));
            QCOMPARE(childTexts(SheetState::SheetNode),
                     (QStringList{QStringLiteral("Wave1"), QStringLiteral("Wave2")}));
            // Each node still belongs to its document, now one slot lower.
            QCOMPARE(Documents::node(DocKind::Wave, 0), second);
            QCOMPARE(Documents::node(DocKind::Wave, 1)->text(0), QStringLiteral("Wave2"));
            QCOMPARE(waves.caption(0), QStringLiteral("Wave1"));
            QCOMPARE(waves.caption(1), QStringLiteral("Wave2"));
            QCOMPARE(waves.windows[0]->property("tag").toInt(), 0);
            QCOMPARE(waves.windows[1]->property("tag").toInt(), 1);
            // A moved window is the same widget in a lower slot. A reopened one is new, and the
            // remembered pointer has turned null.
            QCOMPARE(waves.windows[0] == secondWindow, c.movesWindows);
            QVERIFY(!waves.windows[2]);
            QVERIFY(!SheetState::WaveDoc[2].DataLoaded);
            QVERIFY(SheetState::WaveDoc[1].DataLoaded);
            // Names follow the count: the next one is "Wave" and 2 again.
            choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
            // Slots 1 and 2 now both hold a "Wave2". Names may repeat, so a document is identified
            // by its kind and slot.
            QCOMPARE(SheetState::WaveDoc[2].Name, QStringLiteral("Wave2"));
            QVERIFY(SheetState::DataSheetModified);
            // The sheet is modified by now, so the New at the start of the next round asks the
            // save question. This answer lets it go on.
            prompts.answers = {Prompt::AnswerNo};
        }
    }

    void aMovedDocumentWithoutAWindowStaysWithoutOneAndCaptionsKeepTheFile() {
        for (int i = 0; i < 3; ++i)
            choose(SheetState::SheetNode, pane->mnuAddNewPlayBack);
        SheetState::RecordDoc[2].FilePath = QStringLiteral("/bench/run.rcd");
        // Leaves a document without a window between two that have one, which is the case under
        // test when slot 0 goes.
        fake(DocKind::Record).userCloses(1);
        choose(Documents::node(DocKind::Record, 0), pane->mnuRemove);
        QVERIFY(!fake(DocKind::Record).windows[0]);
        // Slot 2 moved to slot 1 with its name, its file path and its window. The caption puts the
        // path in brackets after the name.
        QCOMPARE(fake(DocKind::Record).caption(1), QStringLiteral("Record2  (/bench/run.rcd)"));
        // Removing the last one moves nothing and closes its window.
        choose(Documents::node(DocKind::Record, 1), pane->mnuRemove);
        QCOMPARE(SheetState::RecordCount, std::int16_t(1));
        QVERIFY(!fake(DocKind::Record).windows[1]);
        QCOMPARE(childTexts(SheetState::SheetNode), QStringList{QStringLiteral("Record1")});
    }

    // The real waveform window: one opened again after a close, by the node's double-click, and one
    // that a removal moves down both lay out the logic analyser's box as the program shows it now,
    // whatever the sheet stored.
    void aReopenedOrMovedWaveformWindowFollowsTheProgramsLogicAnalyser() {
        // Takes the place of the fake wave kind for this test. cleanup empties the registration
        // and the next init puts a fake back.
        DocWindows::registerKind(DocKind::Wave, WaveWindows::Kind({}));
        const auto laBoxShown = [](int slot) {
            frmWave* w = WaveWindows::find(slot);
            // isHidden tells whether the box itself was hidden. isVisible would also be false when
            // a parent is not on screen.
            return w && !w->ChkCH[3]->isHidden();
        };
        for (const bool shown : {true, false}) {
            const QString what = shown ? QStringLiteral("shown") : QStringLiteral("hidden");
            LinkState::LAShown = shown;
            mnuNewDataSheet_Click();
            for (int i = 0; i < 2; ++i)
                choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
            for (int i = 0; i < 2; ++i) {
                // The stored value is the opposite of the program's, so a window that follows the
                // sheet fails the check.
                SheetState::WaveDoc[std::size_t(i)].SavedLAShown = !shown;
                // Runs the event loop until the first draw is done, so both windows are settled
                // before one is closed.
                QTRY_VERIFY(WaveWindows::find(i) && !WaveWindows::find(i)->FirstDrawPending);
            }
            QVERIFY(DocWindows::kind(DocKind::Wave).close(1));
            QTreeWidgetItem* node = Documents::node(DocKind::Wave, 1);
            // The click position is in viewport coordinates, so the node has to be scrolled into
            // view before its rectangle is taken.
            tree()->scrollToItem(node);
            const QPoint at = tree()->visualItemRect(node).center();
            // The view accepts a double-click only on the item it saw pressed before, so a single
            // click on the same point comes first.
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
            QVERIFY2(WaveWindows::find(1), qPrintable(what));
            // Checked before waiting for the first draw: the layout has to be right as soon as the
            // window exists.
            QCOMPARE(laBoxShown(1), shown);
            QTRY_VERIFY(!WaveWindows::find(1)->FirstDrawPending);

            // Moves document 1 into slot 0, so window 0 has to take its title as well as the box's
            // state.
            choose(Documents::node(DocKind::Wave, 0), pane->mnuRemove);
            QVERIFY2(WaveWindows::find(0), qPrintable(what));
            QCOMPARE(laBoxShown(0), shown);
            QCOMPARE(WaveWindows::find(0)->windowTitle(), QStringLiteral("Wave1"));
            QTRY_VERIFY(!WaveWindows::find(0)->FirstDrawPending);
            QVERIFY(DocWindows::kind(DocKind::Wave).close(0));
            prompts.answers = {Prompt::AnswerNo};
        }
        // init does not reset this value, so it is put back for the tests that follow.
        LinkState::LAShown = true;
        // Without the main window's area a closed window is only hidden; these are the test's own.
        QList<QPointer<frmWave>> windows;
        // The windows are collected before they are deleted, since deleting changes the set of
        // top-level widgets. An entry turns null if its window went together with another, and
        // deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wave = qobject_cast<frmWave*>(w)) windows << wave;
        for (const QPointer<frmWave>& w : windows)
            delete w.data();
    }

    // Three separate reasons must each block a removal through the sheet node, through a document
    // node and through CloseAllDocuments. Each round sets all three flags, so no reason carries
    // over from the round before.
    void removalsAreRefusedWhileSomethingHoldsTheSlots() {
        struct Case {
            const char* what;
            bool job, looping, refuseClose;
        };
        const Case cases[] = {
            {"transfer job", true, false, false},
            {"window loop", false, true, false},
            {"window refuses to close", false, false, true},
        };
        for (int i = 0; i < 2; ++i)
            choose(SheetState::SheetNode, pane->mnuAddNewMeasure);
        for (const Case& c : cases) {
            jobRunning = c.job;
            fake(DocKind::Measure).looping = c.looping;
            fake(DocKind::Measure).refuseClose = c.refuseClose;
            // With a clean sheet no save question gets in the way, so the refusal comes from the
            // holder alone.
            SheetState::DataSheetModified = false;
            // Neither the sheet node nor a document goes.
            for (QTreeWidgetItem* node : {SheetState::SheetNode, Documents::node(DocKind::Measure, 0)}) {
                // Triggers the item directly and not through choose, whose check would fail where
                // the item is disabled. The refusal has to hold behind the menu as well.
                tree()->setCurrentItem(node);
                pane->mnuRemove->trigger();
            }
            QVERIFY2(!CloseAllDocuments(), c.what);
            QCOMPARE(SheetState::MeasureCount, std::int16_t(2));
            QCOMPARE(childTexts(SheetState::SheetNode),
                     (QStringList{QStringLiteral("Measure0"), QStringLiteral("Measure1")}));
            QVERIFY2(fake(DocKind::Measure).windows[0] && fake(DocKind::Measure).windows[1], c.what);
            QVERIFY(CheckDataSheetOpen());
        }
        // While a job runs, the sheet commands that replace documents ask nothing and do nothing.
        jobRunning = true;
        // Releases the other two holders, so that the running job is the only reason left.
        fake(DocKind::Measure).looping = fake(DocKind::Measure).refuseClose = false;
        prompts.shown.clear();
        mnuNewDataSheet_Click();
        // The file does not exist, which normally brings up messages. Seeing none shows that the
        // job is checked before the file is touched.
        QVERIFY(!OpenDataSheet(sheetFile("any.tmd")));
        mnuOpenDataSheet_Click();
        QVERIFY(prompts.shown.empty() && prompts.fileCaptions.isEmpty());
        QCOMPARE(SheetState::MeasureCount, std::int16_t(2));
        popupOn(SheetState::SheetNode);
        QVERIFY(!pane->mnuRemove->isEnabled() && !pane->mnuNewDataSheet->isEnabled());
    }

    // CloseAllDocuments closes the windows and sets the counts to 0, but record contents and tree
    // nodes stay. Its callers have to clear or replace those, as nodes without a document remain
    // until then.
    void closeAllKeepsRecordsAndNodesAndEmptiesTheCounts() {
        choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
        choose(SheetState::SheetNode, pane->mnuAddNewMemoryWave);
        // Adding the documents set the flag. It is cleared to show that closing them is not a
        // change to the sheet.
        SheetState::DataSheetModified = false;
        QVERIFY(CloseAllDocuments());
        QCOMPARE(SheetState::WaveCount + SheetState::MemWaveCount, 0);
        QCOMPARE(SheetState::WaveDoc[0].Name, QStringLiteral("Wave0"));
        QCOMPARE(SheetState::SheetNode->childCount(), 2);
        QVERIFY(!fake(DocKind::Wave).windows[0] && !fake(DocKind::MemWave).windows[0]);
        QVERIFY(!SheetState::DataSheetModified);
        // A node whose document is gone opens nothing.
        tree()->setCurrentItem(SheetState::SheetNode->child(0));
        pane->SetActiveForm();
        QVERIFY(!fake(DocKind::Wave).windows[0]);
    }

    void renameRules() {
        choose(SheetState::SheetNode, pane->mnuAddNewMemoryWave);
        SheetState::MemWaveDoc[0].FilePath = QStringLiteral("/m/long.wfm");
        SheetState::MemWaveDoc[0].DataLoaded = true;
        // The window is closed first, so the accepted rename has to open it again to show the
        // caption.
        fake(DocKind::MemWave).userCloses(0);
        QTreeWidgetItem* doc = Documents::node(DocKind::MemWave, 0);
        struct Case {
            const char* typed;
            Qt::Key end;
            const char* name; // the document's name afterwards
        };
        // The accepted name comes first. The three rounds after it must all leave it standing, in
        // the record and on the node.
        const Case cases[] = {
            {"Scope run", Qt::Key_Return, "Scope run"},
            {"", Qt::Key_Return, "Scope run"},      // empty: refused
            {"   ", Qt::Key_Return, "Scope run"},   // blank: refused
            {"Other", Qt::Key_Escape, "Scope run"}, // cancelled edit
        };
        for (const Case& c : cases) {
            SheetState::DataSheetModified = false;
            editLabel(doc, QString::fromUtf8(c.typed), c.end);
            QCOMPARE(SheetState::MemWaveDoc[0].Name, QString::fromUtf8(c.name));
            QCOMPARE(doc->text(0), QString::fromUtf8(c.name));
        }
        // The closed window came back with the new caption.
        QCOMPARE(fake(DocKind::MemWave).caption(0), QStringLiteral("Scope run  (/m/long.wfm)"));
        // No line break goes into a name, which is a line of the sheet file.
        QCOMPARE(pane->ChangeFormName(doc, QStringLiteral("Two\r\nlines")),
                 std::optional(QStringLiteral("Twolines")));
        QCOMPARE(SheetState::MemWaveDoc[0].Name, QStringLiteral("Twolines"));
        QVERIFY(SheetState::DataSheetModified);

        // The sheet node goes through the same editor, but its text is the sheet's name and not
        // that of a record.
        editLabel(SheetState::SheetNode, QStringLiteral("Bench A"));
        QCOMPARE(SheetState::DataSheetName, QStringLiteral("Bench A"));
        QCOMPARE(SheetState::SheetNode->text(0), QStringLiteral("Bench A"));

        // The refused edits above may have left messages, and exactly one is expected from the
        // next edit.
        prompts.shown.clear();
        // The edit is refused only after it was typed, so the label has to be put back to its old
        // text.
        editLabel(SheetState::RootNode, QStringLiteral("Mine"));
        QCOMPARE(SheetState::RootNode->text(0), QStringLiteral("Data Sheet"));
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, QStringLiteral("Name of Root Can't Change!"));
        QCOMPARE(prompts.shown[0].icon, Prompt::Exclamation);
    }

    void doubleClickOpensTheDocumentAgainAndNodesSortOnRequest() {
        // Added in an order that is not alphabetical, so the sort further down has something to
        // change.
        for (DocKind k : {DocKind::Wave, DocKind::Data, DocKind::Measure})
            choose(SheetState::SheetNode, addNew(k));
        fake(DocKind::Data).userCloses(0);
        QTreeWidgetItem* data = Documents::node(DocKind::Data, 0);
        tree()->scrollToItem(data);
        const QPoint at = tree()->visualItemRect(data).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(fake(DocKind::Data).windows[0]);
        QCOMPARE(fake(DocKind::Data).caption(0), QStringLiteral("Data0"));
        // The root and the sheet node open nothing.
        const auto opens = fake(DocKind::Wave).log.size();
        tree()->setCurrentItem(SheetState::SheetNode);
        // Return is the keyboard way to open a node. The unchanged log length shows that it opened
        // no wave window from the sheet node.
        QTest::keyClick(tree(), Qt::Key_Return);
        QCOMPARE(fake(DocKind::Wave).log.size(), opens);

        choose(SheetState::SheetNode, pane->mnuSorted);
        QVERIFY(Documents::sheetSorted());
        QCOMPARE(childTexts(SheetState::SheetNode),
                 (QStringList{QStringLiteral("Data0"), QStringLiteral("Measure0"), QStringLiteral("Wave0")}));
        // Sorting stays on for later documents: "Record0" is placed between "Measure0" and
        // "Wave0", at index 2, and not at the end.
        choose(SheetState::SheetNode, pane->mnuAddNewPlayBack);
        QCOMPARE(SheetState::SheetNode->child(2)->text(0), QStringLiteral("Record0"));
        popupOn(SheetState::SheetNode);
        QVERIFY(pane->mnuSorted->isChecked());
        // A new sheet starts unsorted.
        prompts.answers = {Prompt::AnswerNo};
        mnuNewDataSheet_Click();
        popupOn(SheetState::SheetNode);
        QVERIFY(!pane->mnuSorted->isChecked());
    }

    // Each round prepares a modified sheet with one wave, asks for a new sheet and gives one
    // answer. Cancel and a save that does not succeed must keep the old sheet with its window; No
    // and a successful save replace it.
    void theSaveQuestionAndEachAnswer() {
        const QString saved = sheetFile("question.tmd");
        struct Case {
            const char* what;
            Prompt::Answer answer;
            const char* saveAs; // the Save dialog's answer ("" cancels); null: the sheet has a path
            bool replaced;      // the new sheet took the old one's place
            bool modifiedAfter;
        };
        const Case cases[] = {
            {"cancel", Prompt::AnswerCancel, nullptr, false, true},
            {"no", Prompt::AnswerNo, nullptr, true, true},
            {"yes, saved", Prompt::AnswerYes, nullptr, true, false},
            {"yes, save dialog cancelled", Prompt::AnswerYes, "", false, true},
            {"yes, save failed", Prompt::AnswerYes, "/no/such/folder/x.tmd", false, true},
        };
        for (const Case& c : cases) {
            mnuNewDataSheet_Click();
            choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
            // With a path, Yes writes straight to that file. Without one it has to go through the
            // Save dialog first.
            SheetState::DataSheetPath = c.saveAs ? QString() : saved;
            // Removed in every round, so that finding the file afterwards proves this round wrote
            // it.
            QFile::remove(saved);
            // Throws away answers and messages of the previous round. The object stays the same,
            // so setPrompts is not needed again.
            prompts = WatchedPrompts();
            prompts.answers = {c.answer};
            if (c.saveAs) prompts.fileNames = {QString::fromUtf8(c.saveAs)};
            choose(SheetState::SheetNode, pane->mnuNewDataSheet);
            // The question ends with the sheet's path, which is empty for a sheet that was never
            // saved.
            QCOMPARE(prompts.shown.front().text, QStringLiteral("Save the changes to the Data Sheet File? ") +
                                                     (c.saveAs ? QString() : saved));
            QCOMPARE(prompts.shown.front().buttons, Prompt::YesNoCancel);
            QCOMPARE(SheetState::WaveCount == 0, c.replaced);
            // No drops the old sheet but leaves the flag set, so the new sheet counts as modified.
            // A successful save clears it.
            QCOMPARE(SheetState::DataSheetModified, c.modifiedAfter);
            QVERIFY2(bool(fake(DocKind::Wave).windows[0]) != c.replaced, c.what);
            if (c.replaced) {
                QVERIFY2(SheetState::DataSheetPath.isEmpty(), c.what);
                QCOMPARE(childTexts(SheetState::SheetNode), QStringList{});
            }
            if (c.answer == Prompt::AnswerYes && c.replaced) QVERIFY(QFile::exists(saved));
        }
        // Removing the sheet node asks the same question; Cancel keeps everything.
        choose(SheetState::SheetNode, pane->mnuAddNewData);
        // Both answers run against the same sheet: Cancel must keep it whole, so that No can then
        // remove it.
        prompts.answers = {Prompt::AnswerCancel};
        choose(SheetState::SheetNode, pane->mnuRemove);
        QVERIFY(CheckDataSheetOpen());
        QCOMPARE(SheetState::DataCount, std::int16_t(1));
        prompts.answers = {Prompt::AnswerNo};
        choose(SheetState::SheetNode, pane->mnuRemove);
        QVERIFY(!CheckDataSheetOpen());
        QVERIFY(!fake(DocKind::Data).windows[0]);
        // With no sheet open Save writes nothing over the file the sheet came from.
        prompts.shown.clear();
        mnuSaveDataSheet_Click();
        QCOMPARE(prompts.shown.back().text, QStringLiteral("Please Open or Creat a Data Sheet First!"));
    }

    void aSavedSheetReopensWithEveryNodeAndWindow() {
        for (DocKind k : AllKinds)
            choose(SheetState::SheetNode, addNew(k));
        // The second wave is added last but comes back as the second node: a loaded sheet lists
        // its documents by kind and then by slot, not in the order they were added.
        choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
        editLabel(SheetState::SheetNode, QStringLiteral("Bench"));
        // The path is set in the record only. It has to survive the file to turn up in the
        // window's caption after reopening.
        SheetState::RecordDoc[0].FilePath = QStringLiteral("/r/a.rcd");
        const QString file = sheetFile("bench.tmd");
        prompts.fileNames = {file};
        choose(SheetState::SheetNode, pane->mnuSaveDataSheetAs);
        QCOMPARE(prompts.fileCaptions.back(), QStringLiteral("Save As"));
        QCOMPARE(SheetState::DataSheetPath, file);
        QVERIFY(!SheetState::DataSheetModified);
        QCOMPARE(SheetState::RecentSheets().caption(0), file);

        // The save left the sheet unmodified, so this New asks nothing and no answer is scripted.
        choose(SheetState::SheetNode, pane->mnuNewDataSheet);
        QCOMPARE(SheetState::WaveCount, std::int16_t(0));
        prompts.fileNames = {file};
        choose(SheetState::SheetNode, pane->mnuOpenDataSheet);
        QCOMPARE(prompts.fileCaptions.back(), QStringLiteral("Open"));
        QCOMPARE(SheetState::SheetNode->text(0), QStringLiteral("Bench"));
        QCOMPARE(childTexts(SheetState::SheetNode),
                 (QStringList{QStringLiteral("Wave0"), QStringLiteral("Wave1"), QStringLiteral("Measure0"),
                              QStringLiteral("Data0"), QStringLiteral("Record0"),
                              QStringLiteral("Memory Wave0")}));
        // The two waves share image 3 and each later kind has the next number: node 2, the
        // measure, has 4 and node 5, the memory wave, has 7.
        for (int i = 0; i < SheetState::SheetNode->childCount(); ++i)
            QCOMPARE(Documents::imageOf(SheetState::SheetNode->child(i)), i < 2 ? 3 : i + 2);
        for (DocKind k : AllKinds)
            QVERIFY(fake(k).windows[0]);
        QCOMPARE(fake(DocKind::Record).caption(0), QStringLiteral("Record0  (/r/a.rcd)"));
        QCOMPARE(fake(DocKind::Wave).caption(1), QStringLiteral("Wave1"));
        QVERIFY(!SheetState::DataSheetModified);
        QCOMPARE(SheetState::DataSheetPath, file);
        QVERIFY(SheetState::SheetNode->isExpanded());
        // Save of a sheet with a path writes at once, without a dialog.
        prompts.fileCaptions.clear();
        // Set by hand, so that the cleared flag afterwards shows that the save took place.
        SheetState::DataSheetModified = true;
        pane->mnuSaveDataSheet->trigger();
        QVERIFY(prompts.fileCaptions.isEmpty());
        QVERIFY(!SheetState::DataSheetModified);

        // A later load of the pane shows the same nodes again, without windows of its own.
        SheetState::WaveDoc[0].Name = QStringLiteral("Renamed in the record");
        // The new pane is built before the old one is destroyed. Taking down the old pane must
        // therefore not clear the node pointers that now belong to the new one.
        pane = std::make_unique<frmDataSheetTree>();
        QCOMPARE(SheetState::SheetNode->text(0), QStringLiteral("Bench"));
        QCOMPARE(SheetState::SheetNode->child(0)->text(0), QStringLiteral("Renamed in the record"));
        QCOMPARE(SheetState::SheetNode->childCount(), 6);
    }

    // Two ways to fail: a file that can't be opened is refused before any window is touched, while
    // one that opens but does not parse costs the windows, which must then be opened again.
    // Records, names, path and recent list must end up unchanged in both.
    void aSheetThatFailsToOpenLeavesTheOpenSheetAsItWas() {
        const QString bad = sheetFile("bad.tmd");
        {
            // The file object ends with this block, which closes the file and writes its bytes out
            // before the sheet code reads it.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a data sheet\r\n");
        }
        struct Case {
            const char* what;
            QString path;
            bool windowsReopened; // a file that does not open touches no window
        };
        // A FIFO (say the first recent sheet, opened at start-up) would wait for a writer for good.
        const TestFifo fifo(sheetFile("fifo.tmd"));
        QVERIFY(fifo.made);
        // A waveform file renamed: binary bytes where the head should be, so no text at all.
        const QString binary = sheetFile("renamed.tmd");
        {
            QFile f(binary);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is passed because the bytes contain a zero, where a plain C string would
            // end.
            f.write(QByteArray("\"\xff\xfe\x80WFM\x01\x00\x02\"\r\n\x90\xff\r\n", 17));
        }
        const Case cases[] = {{"gone", sheetFile("gone.tmd"), false},
                              {"bad format", bad, true},
                              {"a FIFO", fifo.path, false},
                              {"binary", binary, true}};
        choose(SheetState::SheetNode, pane->mnuAddNewWaveform);
        choose(SheetState::SheetNode, pane->mnuAddNewData);
        editLabel(SheetState::SheetNode, QStringLiteral("Kept"));
        // Only a value to compare with later; no file is made under this name.
        SheetState::DataSheetPath = sheetFile("kept.tmd");
        SheetState::DataSheetModified = false;
        bool windowsWhileShown = false;
        // Refers to a local variable, so the hook must not outlive this test. The next init
        // replaces prompts and drops it.
        prompts.whileShown = [&] {
            windowsWhileShown = fake(DocKind::Wave).windows[0] && fake(DocKind::Data).windows[0];
        };
        for (const Case& c : cases) {
            prompts.shown.clear();
            // Cleared so that a "close 0" found below belongs to this round.
            fake(DocKind::Wave).log.clear();
            windowsWhileShown = false;
            QVERIFY2(!OpenDataSheet(c.path), c.what);
            // The path has to be refused by its type, without an open that could block.
            QVERIFY2(!fifo.opened, c.what);
            // The document windows stay (or are back) while the user reads the message.
            QVERIFY2(windowsWhileShown, c.what);
            // A file that can't be opened gives one message more than a file that fails to parse.
            // Both end with the same format message, checked below.
            QCOMPARE(prompts.shown.size(), std::size_t(c.windowsReopened ? 1 : 2));
            QCOMPARE(fake(DocKind::Wave).log.contains(QStringLiteral("close 0")), c.windowsReopened);
            QCOMPARE(prompts.shown.back().text, QStringLiteral("Data Sheet File Format is Invaild !"));
            QCOMPARE(prompts.shown.back().icon, Prompt::Critical);
            QCOMPARE(SheetState::DataSheetPath, sheetFile("kept.tmd"));
            QCOMPARE(SheetState::DataSheetName, QStringLiteral("Kept"));
            QCOMPARE(childTexts(SheetState::SheetNode),
                     (QStringList{QStringLiteral("Wave0"), QStringLiteral("Data0")}));
            QVERIFY2(fake(DocKind::Wave).windows[0] && fake(DocKind::Data).windows[0], c.what);
            QCOMPARE(fake(DocKind::Data).caption(0), QStringLiteral("Data0"));
            // The store was empty at the start and nothing is saved in this test, so an entry here
            // could only come from a failed open.
            QVERIFY(
                Settings::GetSetting(QStringLiteral("Recent Sheet_QM7200D"), QStringLiteral("RecentFile1"))
                    .isEmpty());
        }
    }

    // The second document keeps its record but has no window, so its retranslate callback must not
    // be called.
    void languageSwitchRewritesOnlyTheWindowsThatAreShown() {
        for (int i = 0; i < 2; ++i)
            choose(SheetState::SheetNode, pane->mnuAddNewMeasure);
        fake(DocKind::Measure).userCloses(1);
        fake(DocKind::Measure).log.clear();
        ShellTexts::LoadAllDocumentTexts(Lang::Chinese);
        QCOMPARE(fake(DocKind::Measure).log, QStringList{QStringLiteral("texts 0")});
        // A language number of 7 rewrites nothing, so the log keeps its one entry.
        ShellTexts::LoadAllDocumentTexts(7);
        QCOMPARE(fake(DocKind::Measure).log.size(), 1);
    }
};

// Creates the application object and runs the test slots. The generated include below is needed
// because the Q_OBJECT class is defined in a source file; without it the program does not link.
QTEST_MAIN(DataBrowserTest)
#include "databrowser_qtest.moc"
