// The transfer window on a real X server with a window manager, where ownership is what the server
// is told: the window must carry WM_TRANSIENT_FOR the main window, stay above the main window after a
// real click on it, and leave the keyboard with the main window. The program starts its own Xvfb and
// window manager on a display the server picks; without an Xvfb it skips.
#include "TransferSim.h"

#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "transfer/Transfer.h"
#include "transfer/frmPrgress.h"

#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SkipCode = 77;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A child process with its output in a log file; it inherits every descriptor not closed on exec.
pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

void end(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}

// The windows a property of type WINDOW holds, in its order.
std::vector<xcb_window_t> windowsOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

// Xvfb on a free display of its choice, and the window manager on it.
class XSession {
public:
    ~XSession() {
        end(manager);
        end(server);
        if (!folder.empty()) {
            ::unlink(log.c_str());
            ::rmdir(folder.c_str());
        }
    }

    bool start(const std::string& xvfb, const std::string& wm, std::string& why) {
        char tmpl[] = "/tmp/tm-x11-XXXXXX";
        if (!::mkdtemp(tmpl)) return fail(why, "no temporary folder");
        folder = tmpl;
        log = folder + "/x.log";
        int fds[2];
        if (::pipe(fds) != 0) return fail(why, "no pipe");
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        server = spawn(
            {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            log);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char ch = 0;
        while (::poll(&p, 1, 15000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        ::close(fds[0]);
        if (number.empty()) return fail(why, "Xvfb did not start");
        display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);
        // The window manager's own defaults, whatever the user configured.
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        manager = spawn({wm, "--sm-disable"}, log);
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return fail(why, "no connection to Xvfb");
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t check = atomOf(c, "_NET_SUPPORTING_WM_CHECK");
        bool managed = false;
        for (int i = 0; i < 300 && !managed; ++i) {
            managed = !windowsOf(c, root, check).empty();
            if (!managed) ::usleep(50000);
        }
        xcb_disconnect(c);
        return managed || fail(why, "the window manager did not start");
    }

    std::string display;

private:
    bool fail(std::string& why, const char* what) {
        why = what;
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f))
                why += std::string("\n  ") + line;
            std::fclose(f);
        }
        return false;
    }

    std::string folder, log;
    pid_t server = 0, manager = 0;
};

} // namespace

class ProgressWindowX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;

    xcb_window_t activeWindow() {
        const auto w = windowsOf(x, root, atomOf(x, "_NET_ACTIVE_WINDOW"));
        return w.empty() ? 0 : w.front();
    }
    std::vector<xcb_window_t> stacking() {
        return windowsOf(x, root, atomOf(x, "_NET_CLIENT_LIST_STACKING"));
    }
    bool managed(xcb_window_t w) {
        const auto all = stacking();
        return std::find(all.begin(), all.end(), w) != all.end();
    }
    // A real button press and release at a point of the screen, as the window manager sees a user's.
    void click(QPoint at) {
        xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, std::int16_t(at.x()),
                            std::int16_t(at.y()), 0);
        xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(x);
    }

    // What the server and the window manager make of the progress window while it is shown.
    void lookAt(QWidget& progress, QWidget& main) {
        const auto own = xcb_window_t(progress.winId());
        const auto mainId = xcb_window_t(main.winId());
        QTRY_VERIFY_WITH_TIMEOUT(managed(own), 5000);
        QCOMPARE(windowsOf(x, own, XCB_ATOM_WM_TRANSIENT_FOR), std::vector<xcb_window_t>{mainId});
        QTest::qWait(300);
        QCOMPARE(activeWindow(), mainId); // shown without taking the keyboard

        // Another window takes the keyboard; then a click on the main window, away from the progress
        // window, gives it back and raises the main window (the change of keyboard shows that the
        // window manager has taken the click).
        QWidget other;
        other.setGeometry(1000, 700, 200, 150);
        other.show();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), xcb_window_t(other.winId()), 5000);
        const QPoint at = main.geometry().bottomRight() - QPoint(40, 12);
        QVERIFY(!progress.frameGeometry().contains(at) && !other.frameGeometry().contains(at));
        click(at);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), mainId, 5000);
        QTest::qWait(200);
        const auto after = stacking();
        const auto mainAt = std::find(after.begin(), after.end(), mainId);
        const auto ownAt = std::find(after.begin(), after.end(), own);
        QVERIFY(mainAt != after.end() && ownAt != after.end());
        QVERIFY2(ownAt > mainAt, "the progress window went behind the main window");
    }

private Q_SLOTS:
    void initTestCase() {
        x = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(x));
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        Lang::UILanguage = Lang::English;
    }
    void cleanupTestCase() {
        Settings::setStoreFile(QString());
        if (x) xcb_disconnect(x);
    }

    void theProgressWindowStaysAboveTheMainWindowAndLeavesItTheKeyboard() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.setGeometry(20, 40, 900, 640);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), xcb_window_t(m.winId()), 5000);
        TransferSim env(LinkKind::Serial);
        QVERIFY(env.ok());
        bool looked = false;
        const bool ok =
            TransferState::RunTransferJob(TransferState::TransferSettingsDownload, QString(), 0, [&] {
                QPointer<frmPrgress> progress;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<frmPrgress*>(w); p && p->isVisible()) progress = p;
                if (!progress) return;
                // The job starts once the window has been looked at.
                progress->Timer1.stop();
                lookAt(*progress, m);
                looked = true;
                if (progress) progress->Timer1.start();
            });
        env.settle();
        QVERIFY(looked);
        QVERIFY(ok);
        LinkState::Connected = false;
    }
};

int main(int argc, char** argv) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("SKIP: no Xvfb installed (tools/install-deps.sh installs it)\n");
        return SkipCode;
    }
    const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (wm.isEmpty()) {
        std::fprintf(stderr,
                     "FAIL: no window manager (openbox) installed; tools/install-deps.sh installs it\n");
        return 1;
    }
    XSession session;
    std::string why;
    if (!session.start(xvfb.toStdString(), wm.toStdString(), why)) {
        std::fprintf(stderr, "FAIL: %s\n", why.c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        ProgressWindowX11Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "progresswindow_x11_qtest.moc"
