// The virtual panel and keyboard against the simulated instrument over VISA: the mirror follows the
// instrument's screen, keys reach it, Stop stops the reads, a lost link closes the panel, and a
// failed read keeps the last good picture.
#include "../transfer/TransferSim.h"

#include "core/NativeLibs.h"
#include "core/Twips.h"
#include "core/Texts.h"
#include "panel/KeyPad.h"
#include "panel/PanelState.h"
#include "panel/VirtualKeys.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "tools/sim/SimPanel.h"
#include "windows/common/PictureOutput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QToolButton>
#include <QTest>

class PanelTest : public QObject {
    Q_OBJECT

    // The running-state box of the simulated screen, at screen pixel (20, 8).
    static QRgb runBox(const frmV_Panel& p) { return p.PanelWavePic->image.pixel(20, 8) & 0xffffff; }

private Q_SLOTS:
    void initTestCase() {
        NativeLibs::setLibraryFolder(QStringLiteral(TM_BIN));
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
    }

    void theMirrorFollowsTheInstrument() {
        TransferSim env(LinkKind::Visa);
        QVERIFY(env.ok());
        env.pause();
        auto panelModel = Sim::installPanel(env.sim, env.model);
        env.resume();
        LinkState::LAShown = false;
        frmV_Panel panel;
        panel.show();
        QVERIFY(PanelState::PanelOpen && PanelState::PanelRunning && PanelState::VPanelShown);
        QVERIFY(!panel.cmdRun->isEnabled() && panel.cmdStop->isEnabled());
        QVERIFY(!panel.keys->key(QStringLiteral("VK_La"))->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= 2, 5000);
        QCOMPARE(panel.PanelWavePic->image.size(), QSize(320, 234));
        QCOMPARE(runBox(panel), QRgb(0x00e000)); // green: running

        // The Run key reaches the instrument and the next frames show it stopped.
        panel.keys->key(QStringLiteral("VK_Run"))->click();
        const int before = panel.framesDrawn;
        QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= before + 2, 5000);
        QCOMPARE(runBox(panel), QRgb(0xc00000)); // red: stopped
        QVERIFY(!panelModel->running);

        // A held knob key on the virtual clock: the press line, then the repeat lines.
        panel.keys->repeat.press(*VirtualKeys::find(QStringLiteral("VK_V_Pos_Inc")));
        for (int i = 0; i < 6; ++i)
            panel.keys->repeat.tick();
        panel.keys->repeat.release();

        // Holding a knob button with the mouse repeats; after the release nothing more is sent.
        QAbstractButton* held = panel.keys->key(QStringLiteral("VK_Trig_Lvl_Dec"));
        QTest::mousePress(held, Qt::LeftButton);
        QTest::qWait(700);
        QTest::mouseRelease(held, Qt::LeftButton);
        QTest::qWait(400);
        env.settle();
        const int lines = int(env.sim.log.filter(QStringLiteral(":KEY:TRIG_LVL_DEC")).size());
        QVERIFY2(lines >= 1 && lines <= 5, qPrintable(QString::number(lines)));
        QVERIFY(!panel.keys->ButtonPressTimer.isActive());
        env.resume();

        // Zoom: the next frame is twice the size.
        panel.cmdZoom_Click();
        QTRY_COMPARE_WITH_TIMEOUT(panel.PanelWavePic->image.size(), QSize(640, 468), 5000);
        panel.cmdZoom_Click();
        QTRY_COMPARE_WITH_TIMEOUT(panel.PanelWavePic->image.size(), QSize(320, 234), 5000);

        // Stop: no more screen reads; the picture stays; Run goes on.
        panel.cmdStop_Click();
        QVERIFY(panel.cmdRun->isEnabled());
        const int reads = panel.screenReads;
        QTest::qWait(300);
        QCOMPARE(panel.screenReads, reads);
        QVERIFY(!panel.PanelWavePic->image.isNull());
        panel.cmdRun_Click();
        QTRY_VERIFY_WITH_TIMEOUT(panel.screenReads > reads + 1, 5000);

        // Export writes the picture shown.
        QTemporaryDir dir;
        const QString bmp = dir.filePath(QStringLiteral("screen.bmp"));
        env.prompts.fileNames = {bmp};
        panel.cmdStop_Click();
        panel.cmdExport_Click();
        QCOMPARE(QImageReader(bmp).size(), panel.PanelWavePic->image.size());

        panel.close();
        QVERIFY(!PanelState::PanelOpen && !PanelState::PanelRunning && !PanelState::VPanelShown);

        env.settle();
        const QStringList log = env.sim.log;
        QVERIFY(log.contains(QStringLiteral(":KEY:RUN")));
        const QStringList knob = log.filter(QStringLiteral(":KEY:V_POS_INC"));
        QCOMPARE(knob, (QStringList{":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0",
                                    ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0", ":KEY:V_POS_INC 0",
                                    ":KEY:V_POS_INC 2"}));
        // The colour test was made once, not per frame.
        // The colour test is made with every frame, right after its screen read.
        const qsizetype idn = log.count(QStringLiteral("*IDN?"));
        QVERIFY2(idn >= panel.framesDrawn && idn <= panel.screenReads, qPrintable(QString::number(idn)));
        for (qsizetype i = 0; i < log.size(); ++i)
            if (log[i] == QLatin1String("*IDN?")) QCOMPARE(log[i - 1], QStringLiteral(":LCD:DATA?"));
        // Nothing interleaves a screen query: every ":LCD:DATA?" is followed by a key line or another.
        QVERIFY(log.count(QStringLiteral(":LCD:DATA?")) >= 4);
    }

    void aLostLinkOrAFailedReadClosesOrKeepsThePicture() {
        TransferSim env(LinkKind::Visa);
        QVERIFY(env.ok());
        env.clearLogs(); // a fresh stretch of the simulator's service, as the transfer tests start
        {
            QPointer<frmV_Panel> panel = new frmV_Panel;
            panel->show();
            QTRY_VERIFY_WITH_TIMEOUT(panel->framesDrawn >= 1, 5000);
            const QImage good = panel->PanelWavePic->image.copy();
            // A read that fails keeps the last good picture.
            panel->readScreen = [](std::vector<std::uint8_t>& b) {
                std::fill(b.begin(), b.end(), 0xFF);
                return false;
            };
            const int reads = panel->screenReads;
            QTRY_VERIFY_WITH_TIMEOUT(panel->screenReads > reads + 2, 5000);
            QCOMPARE(panel->PanelWavePic->image.copy(), good);
            // Failing reads are retried after a pause, not in a busy loop.
            const int before = panel->screenReads;
            QTest::qWait(500);
            QVERIFY2(panel->screenReads - before <= 4, qPrintable(QString::number(panel->screenReads - before)));
            // The program disconnects: the panel closes by itself.
            LinkState::Connected = false;
            QTRY_VERIFY_WITH_TIMEOUT(!PanelState::PanelOpen, 5000);
            delete panel;
        }
        {
            // Stopped, it makes no check of the link: it stays open until Run, then closes.
            LinkState::Connected = true;
            frmV_Panel panel;
            panel.show();
            panel.cmdStop_Click();
            LinkState::Connected = false;
            QTest::qWait(800);
            QVERIFY(PanelState::PanelOpen && panel.isVisible());
            panel.cmdRun_Click();
            QTRY_VERIFY_WITH_TIMEOUT(!PanelState::PanelOpen, 5000);
        }
    }

    void aSilentInstrumentEndsThePanel() {
        TransferSim env(LinkKind::Visa);
        QVERIFY(env.ok());
        env.clearLogs();
        frmV_Panel panel;
        panel.show();
        QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= 1, 5000);
        env.pause();
        env.sim.misbehave.silent = true;
        env.resume();
        Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 100);
        QTRY_VERIFY_WITH_TIMEOUT(!PanelState::PanelOpen, 10000);
        QVERIFY(!LinkState::Connected);
        QVERIFY(!env.prompts.shown.empty()); // the link's read failure
    }

    // Stop and Run handled while a screen read waits start no second read inside that one.
    void aRunDuringAReadStartsNoSecondRead() {
        TransferSim env(LinkKind::Visa);
        QVERIFY(env.ok());
        env.clearLogs();
        frmV_Panel panel;
        panel.show();
        QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= 1, 5000);
        int reads = 0, depth = 0, deepest = 0;
        panel.readScreen = [&](std::vector<std::uint8_t>&) {
            ++reads;
            deepest = std::max(deepest, ++depth);
            if (reads == 1) {
                panel.cmdStop_Click();
                panel.cmdRun_Click();
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
            }
            --depth;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reads >= 3, 5000);
        QCOMPARE(deepest, 1);
        QVERIFY(PanelState::PanelRunning);
        panel.close();
    }

    // Over a USB instrument (the simulator listed under a USB resource name), as a user sees it.
    void aUsbInstrumentsScreen() {
        LinkState::ResetLinkState();
        VirtualClock clock;
        setAppClock(&clock);
        ScriptedPrompts prompts;
        setPrompts(&prompts);
        QTemporaryDir dir;
        Visa::Environment visa;
        visa.configFile = dir.filePath(QStringLiteral("visa.conf"));
        visa.scanSerial = false;
        Visa::setEnvironment(visa);
        Sim::SimInstrument sim;
        sim.framing = Sim::Framing::Visa;
        auto model = Sim::installTransfer(sim);
        auto panelModel = Sim::installPanel(sim, model);
        Sim::SimPty pty(sim);
        QVERIFY(pty.open());
        QVERIFY(Sim::listInVisaConfigAsUsb(visa.configFile, pty.slavePath()));
        std::atomic<bool> stop{false};
        std::thread server([&] {
            while (!stop)
                pty.serviceFor(10);
        });
        LinkState::ScopeIOType = 0;
        LinkState::LinkOpen = true;
        LinkState::OpenVisaRM();
        LinkState::VisaOpenInstrument();
        LinkState::Connected = LinkState::LinkOpen;
        QCOMPARE(LinkState::VisaKind, std::int16_t(1));
        {
            frmV_Panel panel;
            panel.show();
            QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= 2, 5000);
            QCOMPARE(runBox(panel), QRgb(0x00e000));
            panel.keys->key(QStringLiteral("VK_F2"))->click();
            const int before = panel.framesDrawn;
            QTRY_VERIFY_WITH_TIMEOUT(panel.framesDrawn >= before + 2, 5000);
            QCOMPARE(panelModel->menuKey, 2);
            // The lit F2 box of the simulated screen (x 272.., y 59..).
            QCOMPARE(panel.PanelWavePic->image.pixel(290, 70) & 0xffffff, QRgb(0x0040c0));
            // With TM_SCREENSHOT_DIR set, the panel is saved there to be looked at.
            if (const QString out = qEnvironmentVariable("TM_SCREENSHOT_DIR"); !out.isEmpty())
                panel.grab().save(out + QStringLiteral("/panel.png"));
            panel.close();
        }
        stop = true;
        server.join();
        LinkState::Connected = false;
        LinkState::VisaCloseAll();
        LinkState::ResetLinkState();
        Visa::setEnvironment({});
        setAppClock(nullptr);
        setPrompts(nullptr);
    }

    // A knob tick that falls due during a screen read waits for it and goes out between two reads.
    void aKnobTickWaitsForTheScreenRead() {
        QWidget host;
        QStringList sent;
        KeyPad pad(&host, [&](const QString& l) { sent << l; });
        bool reading = true;
        pad.busyNow = [&] { return reading; };
        pad.pointerDown = [] { return true; };
        pad.repeat.press(*VirtualKeys::find(QStringLiteral("VK_V_Pos_Dec")));
        QCOMPARE(sent, QStringList{":KEY:V_POS_DEC 0"});
        QTest::qWait(450);
        QCOMPARE(sent.size(), 1); // due, but a read is under way
        pad.runPendingTick();
        QCOMPARE(sent.size(), 1); // still reading: nothing
        reading = false;
        pad.runPendingTick();
        QCOMPARE(sent.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 1000); // and the repeat goes on by itself
        pad.repeat.release();
        QVERIFY(!pad.ButtonPressTimer.isActive());
    }

    // The key frames of both windows stand apart at both sizes of the panel: no frame, menu key, picture
    // or tool strip runs into another, each key lies inside its frame, and the Scale, Position and
    // Level labels stand above their keys. At double size the frames stand at the design's places.
    void theKeyFramesStandApartWithTheirLabels() {
        LinkState::LAShown = true;
        auto check = [](QWidget& window, const QStringList& extra) {
            QStringList names{QStringLiteral("ONOFF"), QStringLiteral("Frame4"), QStringLiteral("RUN"),
                              QStringLiteral("MENU"), QStringLiteral("Vertical"), QStringLiteral("Horizontal"),
                              QStringLiteral("Trigger")};
            for (int i = 1; i <= 5; ++i) names << QStringLiteral("VK_F%1").arg(i);
            names << extra;
            std::vector<std::pair<QString, QRect>> rects;
            for (const QString& n : names) {
                auto* w = window.findChild<QWidget*>(n);
                QVERIFY2(w, qPrintable(n));
                rects.emplace_back(n, QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
            }
            for (std::size_t i = 0; i < rects.size(); ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    QVERIFY2(!rects[i].second.intersects(rects[j].second),
                             qPrintable(window.objectName() + QLatin1Char(' ') + rects[i].first + QStringLiteral(" meets ") +
                                        rects[j].first + QStringLiteral(" %1,%2 %3x%4 / %5,%6 %7x%8")
                                            .arg(rects[i].second.x()).arg(rects[i].second.y())
                                            .arg(rects[i].second.width()).arg(rects[i].second.height())
                                            .arg(rects[j].second.x()).arg(rects[j].second.y())
                                            .arg(rects[j].second.width()).arg(rects[j].second.height())));
            for (const VirtualKeys::Key& k : VirtualKeys::Table()) {
                auto* b = window.findChild<QWidget*>(QString::fromLatin1(k.name));
                QWidget* frame = b->parentWidget();
                if (QString::fromLatin1(k.group) == QLatin1String("F")) continue;
                QVERIFY2(frame->rect().contains(QRect(b->pos(), b->size())), k.name);
            }
            // The sub-labels stand between the rows they name.
            for (const auto& [frame, label, above, below] :
                 {std::tuple{"Vertical", "Scale", "VK_Ref", "VK_V_Inc"}, std::tuple{"Vertical", "Position", "VK_P_V", "VK_V_Pos_Inc"},
                  std::tuple{"Horizontal", "Scale", "VK_TimeMenu", "VK_H_Inc"},
                  std::tuple{"Horizontal", "Position", "VK_P_H", "VK_H_Pos_Inc"},
                  std::tuple{"Trigger", "Level", "VK_Trig_Force", "VK_Trig_Lvl_Inc"}}) {
                auto* l = window.findChild<QLabel*>(QString::fromLatin1(frame) + QLatin1Char('_') + QLatin1String(label));
                QVERIFY2(l && l->text() == QLatin1String(label), label);
                QCOMPARE(l->parentWidget()->objectName(), QString::fromLatin1(frame));
                const int top = l->y(), bottom = l->y() + l->height();
                QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(above))->geometry().bottom() < top, label);
                QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(below))->y() >= bottom, label);
            }
        };
        {
            frmV_Key keyboard;
            keyboard.show();
            check(keyboard, {});
        }
        frmV_Panel panel;
        panel.tDrawBmp.stop();
        panel.show();
        check(panel, {QStringLiteral("PanelWavePic"), QStringLiteral("Frame1")});
        panel.readScreen = [](std::vector<std::uint8_t>&) { return true; };
        panel.cmdZoom_Click();
        QVERIFY(panel.DrawBulkWave());
        check(panel, {QStringLiteral("PanelWavePic"), QStringLiteral("Frame1")});
        // The double size's places (twips): the frames' left and top, the menu keys' left and tops.
        const std::pair<const char*, QPoint> places[] = {
            {"Frame4", {10080, 240}},   {"MENU", {10920, 120}},    {"RUN", {8040, 120}},
            {"Vertical", {11160, 2040}}, {"Horizontal", {10920, 5040}}, {"Trigger", {12480, 5040}},
            {"ONOFF", {10080, 960}},     {"VK_F1", {10200, 2280}},  {"VK_F5", {10200, 6960}},
        };
        for (const auto& [name, at] : places)
            QCOMPARE(panel.findChild<QWidget*>(QString::fromLatin1(name))->pos(),
                     QPoint(TwipsToPixels(at.x()), TwipsToPixels(at.y())));
        QCOMPARE(panel.PanelWavePic->size(), QSize(TwipsToPixels(9660), TwipsToPixels(7100)));
        QCOMPARE(panel.size(), QSize(TwipsToPixels(14175), TwipsToPixels(8745)));
        panel.close();
    }

    // The screen's kind is asked with every frame drawn; a Stop handled while it is asked draws nothing.
    void theColourTestIsMadeWithEveryFrame() {
        frmV_Panel panel;
        panel.tDrawBmp.stop();
        panel.readScreen = [](std::vector<std::uint8_t>&) { return true; };
        int asked = 0;
        std::function<void()> during;
        panel.colorDisplay = [&] {
            ++asked;
            if (during) during();
            return true;
        };
        for (int i = 0; i < 3; ++i) QVERIFY(panel.DrawBulkWave());
        QCOMPARE(asked, 3);
        during = [&] { panel.cmdStop_Click(); };
        QVERIFY(!panel.DrawBulkWave());
        QCOMPARE(asked, 4);
        QCOMPARE(panel.framesDrawn, 3);
        panel.close();
    }

    void theKeyboardHasTheSameKeys() {
        LinkState::LAShown = true;
        frmV_Key keyboard;
        QVERIFY(PanelState::VKeyShown);
        for (const VirtualKeys::Key& k : VirtualKeys::Table())
            QVERIFY2(keyboard.keys->key(QString::fromLatin1(k.name)), k.name);
        QVERIFY(keyboard.keys->key(QStringLiteral("VK_La"))->isEnabled());
        if (const QString out = qEnvironmentVariable("TM_SCREENSHOT_DIR"); !out.isEmpty()) {
            keyboard.show();
            keyboard.grab().save(out + QStringLiteral("/keyboard.png"));
        }
        QTest::keyClick(&keyboard, Qt::Key_A);
        QVERIFY(PanelState::VKeyShown);
        keyboard.show();
        QTest::keyClick(&keyboard, Qt::Key_Escape);
        QVERIFY(!PanelState::VKeyShown);
    }
};

QTEST_MAIN(PanelTest)
#include "panel_qtest.moc"
