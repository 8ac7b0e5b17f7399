// The Options and About dialogs on their own: the USB scan behind the device list, the tab keys,
// the engineering version key and the system-information program.
#include "app/TextTables.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmNewDoc.h"
#include "app/frmOptions.h"
#include "app/frmSplash.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/Visa.h"
#include "windows/common/PictureOutput.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots one by one on a single object, with init before and cleanup after
// each. The temporary folder is therefore shared by all of them, while the prompts start afresh.
class DialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedPrompts prompts;

private Q_SLOTS:
    void init() {
        // A new object drops the messages and answers of the test before, so shown.back() can only
        // be from the current one.
        prompts = ScriptedPrompts();
        setPrompts(&prompts);
        Lang::UILanguage = 1;
        Lang::LoadMessageText(1);
    }
    // Unhooks the member object, so the program keeps no pointer to it between tests.
    void cleanup() { setPrompts(nullptr); }

    // Every text of each shell window's table finds its control, so no caption is left behind.
    void everyTextOfTheShellWindowsFindsItsControl() {
        frmMain m;
        frmNewDoc newDoc;
        frmOpenDoc openDoc;
        frmOptions options;
        frmAbout about;
        frmSplash splash;
        using L = TextTables::Loader;
        const std::pair<QWidget*, L> windows[] = {
            {&m, L::MainMenu},      {&m, L::MainToolbar}, {&newDoc, L::NewDoc}, {&openDoc, L::OpenDoc},
            {&options, L::Options}, {&about, L::About},   {&splash, L::Splash},
        };
        for (const auto& [window, loader] : windows) {
            // An empty table would let the loop below pass without checking anything.
            QVERIFY(!TextTables::Table(loader).empty());
            // Each entry is applied alone, as a span of one. Applying the whole table at once
            // would hide a missing control behind the ones that were found.
            for (const TextTables::TextEntry& e : TextTables::Table(loader))
                QVERIFY2(TextTables::ApplyTexts(window, std::span(&e, 1), 0) >= 1,
                         qPrintable(window->objectName() + QLatin1Char(' ') + QString::fromUtf8(e.control)));
        }
    }

    // Each kind of the New Document dialog shows the picture the toolbar shows for that kind.
    void newDocumentPicturesMatchTheToolbar() {
        frmMain m;
        frmNewDoc newDoc;
        const QList<QLabel*> pictures = newDoc.Frame1->findChildren<QLabel*>();
        // The pictures are addressed by index below, so the count has to be right first. Index 1
        // has no counterpart in the list of kinds and is not compared.
        QCOMPARE(pictures.size(), 7);
        const std::pair<int, const char*> kinds[] = {{0, "DataBrowser"},  {2, "AddNewWaveform"},
                                                     {3, "AddNewMeasure"}, {4, "AddNewData"},
                                                     {5, "AddNewRecord"},  {6, "AddNewMemoryWaveform"}};
        for (const auto& [option, key] : kinds) {
            auto* button = m.findChild<QAction*>(QStringLiteral("tbToolBar_") + QLatin1String(key));
            QVERIFY2(button, key);
            // Both sides are compared as images at the toolbar's 16 by 16 size, because pixmaps
            // have no comparison by content.
            QCOMPARE(pictures[option]->pixmap().toImage(), button->icon().pixmap(16, 16).toImage());
        }
    }

    // File > Page Setup keeps the paper and orientation chosen for every later print; a cancel
    // keeps what was chosen before. Without a system printer the program's own dialog serves.
    void pageSetupKeepsThePaperAndOrientation() {
        frmMain m;
        bool ownDialog = false;
        // The first pass accepts A4 with orientation index 1. The second picks A3 and index 0 but
        // rejects, so both passes must end with A4 and landscape.
        for (const bool accept : {true, false}) {
            // Takes the place of running the dialog, so nothing waits for a user. A dialog without
            // both boxes is left alone and makes the test skip.
            m.runDialog = [&](QDialog& d) {
                auto* paper = d.findChild<QComboBox*>(QStringLiteral("Paper"));
                auto* orientation = d.findChild<QComboBox*>(QStringLiteral("Orientation"));
                ownDialog = paper && orientation;
                if (!ownDialog) return;
                QCOMPARE(d.windowTitle(), QStringLiteral("Page Setup"));
                paper->setCurrentIndex(paper->findData(int(accept ? QPageSize::A4 : QPageSize::A3)));
                orientation->setCurrentIndex(accept ? 1 : 0);
                accept ? d.accept() : d.reject();
            };
            m.mnuFilePageSetup->trigger();
            if (!ownDialog) QSKIP("a system printer is present: the platform's dialog serves");
            QCOMPARE(PictureOutput::PageChoice().pageSize().id(), QPageSize::A4);
            QCOMPARE(PictureOutput::PageChoice().orientation(), QPageLayout::Landscape);
        }
        // The page choice is shared by the whole program, so it is set again for the tests that
        // follow.
        PictureOutput::setPageChoice(QPageSize(QPageSize::Letter), QPageLayout::Portrait);
    }

    void optionsDeviceListComesFromTheUsbScan() {
        // Every path leads into the temporary folder and the serial scan is off, so devices of the
        // machine running the test cannot get into the list.
        Visa::Environment env;
        env.configFile = dir.filePath(QStringLiteral("visa-usb.conf"));
        env.sysfsRoot = dir.filePath(QStringLiteral("sys"));
        env.devRoot = dir.filePath(QStringLiteral("dev"));
        env.scanSerial = false;
        QFile conf(env.configFile);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Three resources are listed, one of them serial; the device list may hold only the two
        // USB ones, in file order.
        conf.write("USB0::0x5345::0x1234::QM72A0001::INSTR = /dev/null\n"
                   "ASRL/dev/ttyS9::INSTR\n"
                   "USB0::0x5345::0x1234::QM72B0002::INSTR = /dev/null\n");
        conf.close();
        Visa::setEnvironment(env);
        LinkState::OpenVisaRM();
        // Five is beyond the two devices found. The dialog must fall back to the first one, which
        // is combo index 0 and device number 1, as the numbers count from one.
        LinkState::DeviceNumber = 5;
        frmOptions o;
        QCOMPARE(o.DeviceCombo->count(), 2);
        QCOMPARE(o.DeviceCombo->itemText(1), QStringLiteral("QM72B0002"));
        QCOMPARE(o.DeviceCombo->currentIndex(), 0);
        QCOMPARE(LinkState::DeviceNumber, std::int16_t(1));
        o.DeviceCombo->setCurrentIndex(1);
        // Only OK takes the choice over: combo index 1 becomes device number 2, and the resource
        // name follows it.
        o.cmdOK->click();
        QCOMPARE(LinkState::DeviceNumber, std::int16_t(2));
        QCOMPARE(LinkState::VisaResourceName, QStringLiteral("USB0::0x5345::0x1234::QM72B0002::INSTR"));
        // The current-device line of the next showing names the choice.
        frmOptions again;
        QCOMPARE(again.labCurDevice->text(),
                 QStringLiteral("Current Device:USB0::0x5345::0x1234::QM72B0002::INSTR"));
        // Link state and environment are global, so they are put back for the later tests.
        LinkState::VisaCloseAll();
        Visa::setEnvironment({});
        LinkState::VisaResourceName.clear();
    }

    void optionsTabKeysWrapAround() {
        frmOptions o;
        // isVisible is true only when the parents are shown too, so the dialog has to be on
        // screen.
        o.show();
        // The key goes to the OK button, not the tab bar: switching must work wherever the focus
        // is. With three tabs the index runs 0, 1, 2, 0, and one step back from 0 gives 2.
        QTest::keyClick(o.cmdOK, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(o.tbsOptions->currentIndex(), 1);
        QVERIFY(o.picOptions[1]->isVisible());
        QVERIFY(!o.picOptions[0]->isVisible());
        QTest::keyClick(o.cmdOK, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(o.cmdOK, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(o.tbsOptions->currentIndex(), 0);
        QTest::keyClick(o.cmdOK, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(o.tbsOptions->currentIndex(), 2);
        // The pages not shown are disabled as well as hidden.
        QVERIFY(o.picOptions[2]->isEnabled());
        QVERIFY(!o.picOptions[0]->isEnabled());
    }

    void aboutBoxF2AndSystemInformation() {
        frmAbout a;
        a.show();
        QTest::keyClick(a.cmdSysInfo, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(prompts.shown.back().text, QStringLiteral("当前工程模式版本号为：00.01.06.00.00"));
        // With no system-information program on the search path the message of entry 6 shows.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir bin;
        // The folder is still empty here, so no candidate can be found.
        qputenv("PATH", bin.path().toLocal8Bit());
        QVERIFY(!frmAbout::StartSysInfo());
        QCOMPARE(prompts.shown.back().text,
                 QStringLiteral("System Information Is Unavailable At This Time!"));
        // One found on the path is started.
        const QString marker = bin.filePath(QStringLiteral("started"));
        // The last candidate name is used, so the search has to go on past any names before it.
        QFile tool(bin.filePath(frmAbout::SysInfoCandidates().last()));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // touch is called by its full path because the script inherits a PATH that holds nothing
        // but this folder.
        tool.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch '%1'\n").arg(marker).toLocal8Bit());
        tool.close();
        // Without the execute right the script would not count as a program.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto before = prompts.shown.size();
        QVERIFY(frmAbout::StartSysInfo());
        // A successful start must not show a message.
        QCOMPARE(prompts.shown.size(), before);
        // The program runs on its own after StartSysInfo has returned, so its marker file has to
        // be waited for.
        QTRY_VERIFY(QFile::exists(marker));
        qputenv("PATH", path);
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_qtest.moc"
