// Every kind of file the program writes, saved over an existing file when the disk is full: the old
// file keeps every byte, nothing is left beside it, and one message names the system's reason. Run
// on a small file system filled up (as root) and with the failure injected into the write (anyone).
// The same holds for a file the user may not write.
#include "common/AsNobody.h"
#include "common/FullDisk.h"
#include "controller/CtrlCommands.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "memwave/WfmTestFile.h"
#include "sheet/DataSheetFile.h"
#include "sheet/DataTextExport.h"
#include "sheet/SheetState.h"
#include "tools/sim/SimPty.h"
#include "windows/common/PictureOutput.h"
#include "windows/measure/MeasureTable.h"
#include "windows/memwave/frmOpenWaveform.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

const QString noSpace = QStringLiteral("No space left on device");

struct Writer {
    const char* what;
    const char* file;
    // Writes the file at path; false when the writer says it failed.
    std::function<bool(const QString& path)> write;
    // The message the writer shows before the reason ("" when it shows the reason alone); the
    // simulated instrument's configuration writer has no window and shows none.
    QString lead;
    bool showsMessage = true;
};

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        setPrompts(&prompts);
        ASSERT_TRUE(work.isValid());
        Settings::setStoreFile(work.filePath(QStringLiteral("store.ini")));
        WfmTest::Spec spec;
        spec.points = 50;
        ASSERT_TRUE(WfmTest::writeFile(work.filePath(QStringLiteral("w.wfm")), spec));
    }
    void TearDown() override {
        SafeWrite::InjectFault(0);
        setPrompts(nullptr);
        Settings::setStoreFile(QString());
        SheetState::Sheet = DataSheet();
    }

    std::vector<Writer> writers() {
        return {
            {"control file", "a.rmt", [](const QString& p) { return CtrlState::WriteControllerFile(p); }},
            {"data sheet", "a.tmd", [](const QString& p) { return WriteDataSheetFile(p); }},
            {"data table text", "a.xls", [](const QString& p) { return ExportDataText(p, 0); }},
            {"measurement text", "m.txt",
             [](const QString& p) {
                 QLineEdit box;
                 QComboBox units;
                 Measure::LimitWriter limits(box, units);
                 return Measure::ExportMeasureFile(p, 0, limits);
             }},
            {"bitmap", "a.bmp",
             [this](const QString& p) {
                 prompts.fileNames.push_back(p);
                 return PictureOutput::ExportBitmap(QImage(40, 30, QImage::Format_RGB32));
             }},
            {"memory waveform CSV", "a.csv",
             [this](const QString& p) {
                 SheetState::MemWaveDoc[0] = MemWaveDoc{};
                 frmOpenWaveform w(0);
                 w.Timer1_Timer();
                 prompts.fileNames.push_back(work.filePath(QStringLiteral("w.wfm")));
                 w.OpenWaveformFile();
                 if (!prompts.shown.empty()) return false;
                 prompts.fileNames.push_back(p);
                 w.ExportCsv();
                 return prompts.shown.empty();
             },
             Lang::MessageText[25] + QLatin1Char('\n')},
            {"settings store", "store.ini",
             [this](const QString& p) {
                 Settings::setStoreFile(p);
                 Settings::SaveSetting(QStringLiteral("General_QM7200D"), QStringLiteral("Key"),
                                       QStringLiteral("v"));
                 return prompts.shown.empty();
             },
             QStringLiteral("The settings could not be saved to %1: ")},
            {"VISA configuration of the simulated instrument", "visa.conf",
             [](const QString& p) { return Sim::listInVisaConfig(p, QStringLiteral("/dev/pts/77")); },
             QString(), false},
        };
    }

    // Each writer over an old file in folder, with writes failing as on a full disk.
    void checkEveryWriter(const std::function<QString(const Writer&)>& place,
                          const std::function<void()>& beforeEach, const QString& reason = noSpace) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.what);
            const QString path = place(w);
            const QString folder = QFileInfo(path).absolutePath();
            const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            prompts.shown.clear();
            beforeEach();
            const bool written = w.write(path);
            SafeWrite::InjectFault(0);
            EXPECT_FALSE(written);
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old ") + w.file);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
            if (!w.showsMessage) {
                EXPECT_TRUE(prompts.shown.empty());
                continue;
            }
            EXPECT_EQ(prompts.shown.size(), 1u);
            if (prompts.shown.size() != 1) continue;
            const QString lead = w.lead.contains(QLatin1String("%1")) ? w.lead.arg(path) : w.lead;
            EXPECT_EQ(prompts.shown[0].text, lead + reason);
            EXPECT_EQ(prompts.shown[0].icon,
                      w.lead.contains(QLatin1String("settings")) ? Prompt::Exclamation : Prompt::Critical);
        }
    }

    static void putOld(const QString& path, const char* file) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("old ") + file);
    }

    ScriptedPrompts prompts;
    QTemporaryDir work;
};

} // namespace

TEST_F(FullDiskTest, OnAFullFileSystemEveryWriterKeepsTheOldFileAndSaysWhy) {
    FullDisk disk;
    if (!disk.ok()) GTEST_SKIP() << disk.skipReason;
    for (const Writer& w : writers())
        putOld(disk.filePath(QString::fromLatin1(w.file)), w.file);
    ASSERT_TRUE(disk.fill());
    checkEveryWriter([&](const Writer& w) { return disk.filePath(QString::fromLatin1(w.file)); }, [] {});
}

TEST_F(FullDiskTest, WithTheFailureInjectedEveryWriterKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    for (const Writer& w : writers())
        putOld(dir.filePath(QString::fromLatin1(w.file)), w.file);
    // Everything after the first 8 bytes of a file fails, as on a disk that fills up mid-file.
    checkEveryWriter([&](const Writer& w) { return dir.filePath(QString::fromLatin1(w.file)); },
                     [] { SafeWrite::InjectFault(ENOSPC, 8); });
}

TEST_F(FullDiskTest, EveryWriterRefusesAFileTheUserMayNotWriteAndSaysWhy) {
    QTemporaryDir dir;
    if (!AsNobody::InChild()) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        for (const Writer& w : writers()) {
            const QString path = dir.filePath(QString::fromLatin1(w.file));
            putOld(path, w.file);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        }
    }
    const std::string skip = AsNobody::Run(dir.path(), [this](const QString& folder) {
        checkEveryWriter(
            [&](const Writer& w) { return folder + QLatin1Char('/') + QString::fromLatin1(w.file); }, [] {},
            QStringLiteral("Permission denied"));
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
}

// The print writes its picture to a temporary file first: a failure is reported with its reason
// and leaves neither that picture nor a partial one to print.
TEST_F(FullDiskTest, APrintWhosePictureCannotBeWrittenSaysWhyAndLeavesNoPicture) {
    const QString picture = PictureOutput::TemporaryPicturePath();
    ASSERT_FALSE(picture.isEmpty());
    putOld(picture, "older picture");
    SafeWrite::InjectFault(ENOSPC, 8);
    EXPECT_FALSE(PictureOutput::PrintPicture(QImage(40, 30, QImage::Format_RGB32),
                                             PictureOutput::Mode::Preview, PictureOutput::Slot::Wave));
    SafeWrite::InjectFault(0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, noSpace);
    EXPECT_EQ(QDir(QFileInfo(picture).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
