/*
 * Drives the controller-file commands (New, Open, Save, Save As) and the reader and writer under
 * them, checking the file bytes, the loaded record and the prompts shown. The commands take no
 * record argument: they work on shared globals for the record, the current path and the modified
 * flag, so the fixture resets these around each test. Dialogs are replaced by a script: a test
 * queues answers and file names before a command, then inspects what was shown. Files and the
 * settings store live in a temporary directory, which lets one test write, reopen and compare
 * files without touching real user settings.
 */
#include "CtrlTestUtil.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlFile.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "link/LinkState.h"
#include "sheet/RecentFileList.h"
#include "common/Fifo.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace CtrlState;
using namespace CtrlTest;

namespace {

// The marker keeps a file that cannot be opened distinct from an empty one, so a comparison with
// expected contents fails visibly.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE needs a void function and returns from this helper alone, so the calling test still
// runs on after a failed open. The QFile closes on leaving, so the bytes are on disk before the
// caller opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray header = "\"Quorl Technologies,Inc. QM7200D Controller\"\r\n";

// The code under test reaches the prompts and the store through globals, so the fixture installs
// its own for the length of a test and detaches them afterwards.
class CtrlFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;

    // The store is redirected before the recent list is rebuilt, so the list works against the
    // temporary store. BrokenFilesChangeNothingLoaded also calls this by hand for each case, so it
    // has to stay repeatable; it does not empty the prompt script or delete files.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        setPrompts(&prompts);
        useLanguage(1);
        CtrlSettings = {};
        CtrlFilePath.clear();
        CtrlFileModified = false;
        RecentCtrlFiles() = RecentFileList(QStringLiteral("Recent Ctrl_QM7200D"));
    }
    void TearDown() override {
        // The prompts object is a member and dies with the fixture, so the global pointer must let
        // go of it here.
        setPrompts(nullptr);
        Settings::setStoreFile(QString());
        CtrlSettings = {};
        useLanguage(1);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList messages() const {
        QStringList out;
        for (const auto& s : prompts.shown)
            out << s.text;
        return out;
    }
};

} // namespace

TEST_F(CtrlFileTest, NewThenSaveWritesTheExpectedFile) {
    mnuNewCtrl_Click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(CtrlSelectedPath, QStringLiteral("QM7200D"));
    // New leaves no current file, so the Save below has to ask for a name and takes this one.
    prompts.fileNames = {path("new.rmt")};
    CtrlFileModified = true;
    mnuSaveCtrl_Click();

    EXPECT_EQ(prompts.fileCaptions, QStringList{QStringLiteral("Save")});
    // A byte-for-byte comparison also pins line ends, quoting and value order, which a read back
    // through the program's own reader could miss.
    EXPECT_EQ(readAll(path("new.rmt")), readAll(QStringLiteral(TM_FIXTURES "/controller/new_en.rmt")));
    EXPECT_EQ(CtrlFilePath, path("new.rmt"));
    EXPECT_FALSE(CtrlFileModified);
    EXPECT_EQ(RecentCtrlFiles().files(), QStringList{path("new.rmt")});

    // A second Save knows its file and asks nothing.
    mnuSaveCtrl_Click();
    EXPECT_EQ(prompts.fileCaptions.size(), 1);
}

TEST_F(CtrlFileTest, NewUnderChineseKeepsTheWordsOfThatLanguage) {
    useLanguage(0);
    CtrlSettings.MathDisplay = QStringLiteral("ON");
    mnuNewCtrl_Click();
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("运行"));
    EXPECT_EQ(CtrlSettings.EdgeSweep, QStringLiteral("自动"));
    EXPECT_EQ(CtrlSettings.SlopeMode, word(124));
    EXPECT_EQ(CtrlSettings.AltPulseMode[2], word(112));
    // Guards the two checks above: if both words were the same text, a mix-up of the two defaults
    // would pass unnoticed.
    EXPECT_NE(word(124), word(112));
    EXPECT_EQ(CtrlSettings.CH2Scale, QStringLiteral("1.00V"));
    EXPECT_EQ(CtrlSettings.MathDisplay, QStringLiteral("ON")); // New has no default for it
    EXPECT_TRUE(CtrlSettings.LAChannel[0].isEmpty() && CtrlSettings.LAChannel[17].isEmpty());
}

TEST_F(CtrlFileTest, WriteReadWriteIsIdentical) {
    CtrlSettingsRecord r = uniqueRecord();
    r.TimeFormat = QStringLiteral("时基格式"); // Chinese that is no setting word stays as it is
    r.TimeScale = QStringLiteral("1,5 us"); // a comma inside quotes stays in the value
    CtrlSettings = r;
    ASSERT_TRUE(WriteControllerFile(path("a.rmt")));
    const QByteArray first = readAll(path("a.rmt"));
    // The header line ends in one CRLF, which leaves 193 for the lines after it.
    EXPECT_EQ(first.count("\r\n"), 194);

    // Everything is cleared and set to defaults first, so a match with r below has to come from
    // the file.
    CtrlSettings = {};
    ApplyCtrlDefaults(CtrlSettings);
    // The group size is not part of the file, so reading must leave this value alone.
    CtrlSettings.LAGroup1Size = QStringLiteral("kept");
    ASSERT_TRUE(ReadControllerFile(path("a.rmt")));
    // Slots not marked as stored are skipped, since the file does not carry them and they hold
    // whatever was there before the read.
    for (int pos = 0; pos < SlotCount; ++pos) {
        const SlotInfo& info = Slots()[static_cast<std::size_t>(pos)];
        if (info.stored) EXPECT_EQ(SlotText(CtrlSettings, pos), SlotText(r, pos)) << info.name;
    }
    EXPECT_EQ(CtrlSettings.LAGroup1Size, QStringLiteral("kept"));
    EXPECT_TRUE(CtrlSettings.LAChannel[0].isEmpty());

    // The second write catches a value that reads back equal but would be written differently.
    ASSERT_TRUE(WriteControllerFile(path("b.rmt")));
    EXPECT_EQ(readAll(path("b.rmt")), first);
}

TEST_F(CtrlFileTest, AFileOfTheOtherLanguageShowsEveryTriggerItem) {
    // The fixture does not reset this flag, so the test clears it itself at the end.
    LinkState::LAShown = true;
    // The numbers are word indexes, not text: word() gives the text of the language in use, so the
    // same index yields different strings on the two sides of this test.
    for (int method : {93, 94, 96, 95, 97, 98, 99}) {
        SCOPED_TRACE(method);
        // The tree a Chinese user builds for this method.
        useLanguage(0);
        ApplyCtrlDefaults(CtrlSettings);
        CtrlSettings.TrigMethod = word(method);
        CtrlSettings.AltType[2] = word(95);
        // The tree is flattened to text while Chinese is active, as the reference for the tree
        // built after opening the English file.
        const std::string expected =
            OutlineDump(BuildCtrlOutline(CtrlSettings, true, QStringLiteral("M"))).toStdString();

        // The same settings saved under English and opened under Chinese.
        useLanguage(1);
        ApplyCtrlDefaults(CtrlSettings);
        CtrlSettings.TrigMethod = word(method);
        CtrlSettings.AltType[2] = word(95);
        ASSERT_TRUE(WriteControllerFile(path("en.rmt")));
        useLanguage(0);
        ApplyCtrlDefaults(CtrlSettings); // the group sizes are not in the file
        OpenCtrl(path("en.rmt"));
        EXPECT_EQ(OutlineDump(BuildCtrlOutline(CtrlSettings, true, QStringLiteral("M"))).toStdString(),
                  expected);
        // section with -1 takes the part after the last backslash, so "A\B\C" would give "C". The
        // words are looked up under Chinese, so an English word left untranslated by the open
        // fails here.
        EXPECT_EQ(CtrlNodePath(CtrlNodes[6][2].first).section(QLatin1Char('\\'), -1),
                  ItemText(word(27), word(method)));
    }
    EXPECT_TRUE(prompts.shown.empty());
    LinkState::LAShown = false;
}

TEST_F(CtrlFileTest, WriterDropsWhatTheFormatCannotHold) {
    ApplyCtrlDefaults(CtrlSettings);
    // A quote or a line break inside a value would end it early and push later values into the
    // wrong fields, so the writer drops these characters: R, quote, U, CR, LF, N becomes RUN. The
    // record still holds the raw text before the read, so RUN can come only from the file.
    CtrlSettings.RunStop = QStringLiteral("R\"U\r\nN");
    ASSERT_TRUE(WriteControllerFile(path("q.rmt")));
    // Emptied so that the ON checked below must have been read from its own place in the file.
    CtrlSettings.CH1Display.clear();
    ASSERT_TRUE(ReadControllerFile(path("q.rmt")));
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("RUN"));
    EXPECT_EQ(CtrlSettings.CH1Display, QStringLiteral("ON")); // nothing shifted
}

TEST_F(CtrlFileTest, BrokenFilesChangeNothingLoaded) {
    // The header is valid and the filler alone reaches the limit, so the total exceeds it by the
    // header's length and size is the reason for refusal.
    QByteArray big = header;
    big += QByteArray(CtrlFile::MaxFileBytes, 'x');
    struct Case {
        const char* name;
        QByteArray bytes; // "<none>": no file at all; "<fifo>": a FIFO
        bool accepted;
        QString runStop, ch1Display; // after the open, when accepted
    };
    // The first two values in a file are RunStop and CH1Display. A file that ends early leaves the
    // rest at their previous values: the header plus "STOP" gives STOP and ON. The binary row
    // passes its length, 4, because the text would otherwise end at its leading NUL.
    const Case cases[] = {
        {"missing file", "<none>", false, {}, {}},
        {"a FIFO", "<fifo>", false, {}, {}},
        {"empty file", "", false, {}, {}},
        {"header in other case",
         "\"quorl Technologies,Inc. QM7200D Controller\"\r\n\"STOP\"\r\n",
         false,
         {},
         {}},
        {"header without quotes",
         "Quorl Technologies,Inc. QM7200D Controller\r\n\"STOP\"\r\n",
         false,
         {},
         {}},
        {"not UTF-8", header + "\"\xff\xfe\"\r\n", false, {}, {}},
        {"too large", big, false, {}, {}},
        {"binary", QByteArray("\0\x01\x02\"", 4), false, {}, {}},
        {"header only", header, true, "RUN", "ON"},
        {"ends after one value", header + "\"STOP\"", true, "STOP", "ON"},
        {"control characters", header + "\"ST\x01OP\x1b\"\r\n\"O\tN\x7f\"\r\n", true, "STOP", "ON"},
        {"value spanning lines", header + "\"ST\r\nOP\"\r\n\"OFF\"\r\n", true, "STOP", "OFF"},
        {"unquoted values", header + "  STOP  ,OFF\r\n", true, "STOP", "OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the globals are put back by hand before each.
        SetUp();
        ApplyCtrlDefaults(CtrlSettings);
        ASSERT_TRUE(WriteControllerFile(path("good.rmt")));
        OpenCtrl(path("good.rmt"));
        // Marking the record as modified brings up the save question, and the scripted No lets the
        // open go on without saving. It also shows whether a refused open leaves the flag set.
        CtrlFileModified = true;
        prompts.answers = {Prompt::AnswerNo};
        const CtrlSettingsRecord before = CtrlSettings;
        const QStringList recentBefore = RecentCtrlFiles().files();
        prompts.shown.clear();

        const QString target = path("test.rmt");
        // The directory is shared by the cases, so a file left by the previous one must not stand
        // in for this case's target.
        QFile::remove(target);
        std::unique_ptr<TestFifo> fifo;
        if (c.bytes == "<fifo>") {
            fifo = std::make_unique<TestFifo>(target);
            ASSERT_TRUE(fifo->made);
        } else if (c.bytes != "<none>") {
            writeFile(target, c.bytes);
        }
        OpenCtrl(target);
        if (fifo) EXPECT_FALSE(fifo->opened); // refused before any open could wait

        ASSERT_GE(prompts.shown.size(), 1u); // the save question
        if (!c.accepted) {
            // The question comes first and the error second, so index 1 below is the error.
            ASSERT_EQ(prompts.shown.size(), 2u);
            EXPECT_EQ(prompts.shown[1].icon, Prompt::Critical);
            // Rows with a marker instead of bytes have no readable content to reject, so their
            // message text is left open and just the icon is checked. The empty file does not
            // start with '<' and is held to the text.
            if (!c.bytes.startsWith('<')) EXPECT_EQ(prompts.shown[1].text, Lang::MessageText[15]);
            EXPECT_EQ(CtrlSettings, before);
            EXPECT_EQ(CtrlFilePath, path("good.rmt"));
            EXPECT_TRUE(CtrlFileModified);
            EXPECT_EQ(RecentCtrlFiles().files(), recentBefore);
        } else {
            EXPECT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(CtrlSettings.RunStop, c.runStop);
            EXPECT_EQ(CtrlSettings.CH1Display, c.ch1Display);
            // None of the short files reaches this value, so it must be unchanged.
            EXPECT_EQ(CtrlSettings.Grid, before.Grid);
            EXPECT_EQ(CtrlFilePath, target);
            EXPECT_FALSE(CtrlFileModified);
            EXPECT_EQ(RecentCtrlFiles().files().value(0), target);
        }
    }
}

TEST_F(CtrlFileTest, AFailedSaveIsReportedAndKeepsTheChanges) {
    ApplyCtrlDefaults(CtrlSettings);
    // A plain file used as a folder makes the write fail whatever the user's rights are, which a
    // read-only directory would not do for an administrator.
    writeFile(path("plain"), "x");
    CtrlFilePath = path("plain") + QStringLiteral("/sub.rmt"); // its folder is a file
    CtrlFileModified = true;
    mnuSaveCtrl_Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    EXPECT_TRUE(CtrlFileModified);
    EXPECT_TRUE(RecentCtrlFiles().files().isEmpty());

    // Save As to a bad place keeps the old file as the current one.
    const QString old = CtrlFilePath;
    prompts.fileNames = {path("plain") + QStringLiteral("/other.rmt")};
    mnuSaveAsCtrl_Click();
    EXPECT_EQ(CtrlFilePath, old);
    EXPECT_TRUE(CtrlFileModified);

    // The chosen name is kept as given, with no .rmt added.
    prompts.fileNames = {path("ok.txt")};
    mnuSaveAsCtrl_Click();
    EXPECT_EQ(prompts.fileCaptions.last(), QStringLiteral("Save As"));
    EXPECT_EQ(CtrlFilePath, path("ok.txt"));
    EXPECT_FALSE(CtrlFileModified);
}

TEST_F(CtrlFileTest, SaveQuestionBeforeNewAndOpen) {
    ApplyCtrlDefaults(CtrlSettings);
    // The file on disk now holds the default RunStop, while the record is changed below, so the
    // two can be told apart later.
    ASSERT_TRUE(WriteControllerFile(path("f.rmt")));
    CtrlFilePath = path("f.rmt");

    // Cancel leaves everything as it was.
    CtrlFileModified = true;
    CtrlSettings.RunStop = QStringLiteral("changed");
    prompts.answers = {Prompt::AnswerCancel};
    mnuNewCtrl_Click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[33] + path("f.rmt"));
    EXPECT_EQ(prompts.shown[0].buttons, Prompt::YesNoCancel);
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("changed"));
    EXPECT_TRUE(CtrlFileModified);

    // Yes saves into the known file first, then opens.
    prompts.answers = {Prompt::AnswerYes};
    prompts.fileNames = {path("f.rmt")};
    mnuOpenCtrl_Click();
    // Open reads the same file that Yes saves to. Had the save not come first, the value here
    // would be the default RUN from the earlier write.
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("changed"));
    // The path was known, so saving needed no dialog of its own.
    EXPECT_EQ(prompts.fileCaptions, QStringList{QStringLiteral("Open")});

    // With no file, Yes shows the Save dialog; cancelling it keeps the changes and stops New.
    CtrlFilePath.clear();
    CtrlFileModified = true;
    CtrlSettings.RunStop = QStringLiteral("edited");
    prompts.shown.clear();
    prompts.answers = {Prompt::AnswerYes};
    mnuNewCtrl_Click();
    EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[33]);
    EXPECT_EQ(prompts.fileCaptions.last(), QStringLiteral("Save"));
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("edited"));
    EXPECT_TRUE(CtrlFileModified);

    // Yes whose write fails: the error is shown, and neither Open nor OpenCtrl replaces the record.
    writeFile(path("plain"), "x");
    CtrlFilePath = path("plain") + QStringLiteral("/sub.rmt"); // its folder is a file
    // Both passes rely on the state left above: RunStop is "edited" and the flag is set. The first
    // pass must leave both untouched for the second to mean anything.
    for (const bool withDialog : {true, false}) {
        SCOPED_TRACE(withDialog ? "Open" : "OpenCtrl");
        prompts.shown.clear();
        prompts.fileCaptions.clear();
        prompts.answers = {Prompt::AnswerYes};
        // A usable name is ready, so the empty caption list below shows that Open stopped before
        // its dialog, not that the dialog was cancelled.
        prompts.fileNames = {path("f.rmt")};
        if (withDialog)
            mnuOpenCtrl_Click();
        else
            OpenCtrl(path("f.rmt"));
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].icon, Prompt::Critical);
        EXPECT_TRUE(prompts.fileCaptions.isEmpty());
        EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("edited"));
        EXPECT_EQ(CtrlFilePath, path("plain") + QStringLiteral("/sub.rmt"));
        EXPECT_TRUE(CtrlFileModified);
    }

    // Yes whose save succeeds goes on.
    CtrlFilePath = path("g.rmt");
    prompts.answers = {Prompt::AnswerYes};
    mnuNewCtrl_Click();
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("RUN"));
    EXPECT_FALSE(CtrlFileModified);
    EXPECT_TRUE(QFile::exists(path("g.rmt")));
}

TEST_F(CtrlFileTest, NewAndOpenWaitForNoTransferJob) {
    ApplyCtrlDefaults(CtrlSettings);
    ASSERT_TRUE(WriteControllerFile(path("f.rmt")));
    CtrlSettings.RunStop = QStringLiteral("being uploaded");
    // With unsaved changes and a file name queued, a command that went ahead would leave a trace:
    // a question, a dialog or a replaced record.
    CtrlFileModified = true;
    transferBusy = [] { return true; };
    prompts.fileNames = {path("f.rmt")};
    mnuNewCtrl_Click();
    OpenCtrl(path("f.rmt"));
    mnuOpenCtrl_Click();
    // The fixture does not reset this hook, so it is cleared here before the checks.
    transferBusy = nullptr;
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(prompts.fileCaptions.isEmpty());
    EXPECT_EQ(CtrlSettings.RunStop, QStringLiteral("being uploaded"));
    EXPECT_TRUE(CtrlFileModified);
}

TEST_F(CtrlFileTest, RecentListMovesRepeatsUpAndHoldsFour) {
    ApplyCtrlDefaults(CtrlSettings);
    // Save As asks for a name each time, so it can add one entry after another. It also clears the
    // modified flag, so the OpenCtrl calls below raise no question.
    const auto save = [&](const char* name) {
        prompts.fileNames = {path(name)};
        mnuSaveAsCtrl_Click();
    };
    EXPECT_FALSE(RecentCtrlFiles().enabled());
    save("a.rmt");
    EXPECT_TRUE(RecentCtrlFiles().enabled());
    save("b.rmt");
    save("c.rmt");
    save("d.rmt");
    EXPECT_EQ(RecentCtrlFiles().files(),
              (QStringList{path("d.rmt"), path("c.rmt"), path("b.rmt"), path("a.rmt")}));
    OpenCtrl(path("b.rmt")); // the third becomes the first, the fourth stays
    EXPECT_EQ(RecentCtrlFiles().files(),
              (QStringList{path("b.rmt"), path("d.rmt"), path("c.rmt"), path("a.rmt")}));
    // The list is full, so each new path pushes out the last: from b, d, c, a, saving E drops a,
    // and saving e then drops c, leaving e, E, b, d.
    save("E.rmt");
    save("e.rmt"); // differs in case only: another entry
    EXPECT_EQ(RecentCtrlFiles().files(),
              (QStringList{path("e.rmt"), path("E.rmt"), path("b.rmt"), path("d.rmt")}));
    // The stored keys count from 1, so RecentFile4 is the last of the four entries.
    EXPECT_EQ(Settings::GetSetting(QStringLiteral("Recent Ctrl_QM7200D"), QStringLiteral("RecentFile4")),
              path("d.rmt"));

    // In a new run, before any menu has shown the list, a stored path still moves up.
    RecentCtrlFiles() = RecentFileList(QStringLiteral("Recent Ctrl_QM7200D"));
    OpenCtrl(path("b.rmt"));
    EXPECT_EQ(RecentCtrlFiles().files(),
              (QStringList{path("b.rmt"), path("e.rmt"), path("E.rmt"), path("d.rmt")}));
}
