#pragma once
// Runs a part of a test as a user that is not root, for what root may do and a user may not (write
// a file of mode 444, or another user's). Not root, the part runs here. As root (CI), the test program
// runs again as the user nobody, limited to the current test, and the part runs there on the folder
// given; the child's failures come back as this test's.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace AsNobody {

constexpr uid_t Uid = 65534;
constexpr gid_t Gid = 65534;
inline const char* FolderVariable = "TM_AS_NOBODY_FOLDER";

// True in the child, which runs only the part.
inline bool InChild() {
    return qEnvironmentVariableIsSet(FolderVariable);
}

// Runs part(folder) as a user that is not root; "" when it ran, else why it could not (a skip).
// folder must be open to nobody (mode 0777) when the caller is root.
inline std::string Run(const QString& folder, const std::function<void(const QString&)>& part) {
    if (InChild()) {
        part(qEnvironmentVariable(FolderVariable));
        return {};
    }
    if (::geteuid() != 0) {
        part(folder);
        return {};
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FolderVariable), folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0) ::_exit(77);
    });
    const QString name = QStringLiteral("%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                     QString::fromLatin1(test->name()));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the part run as nobody did not end";
        return {};
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
        return "cannot become the user nobody";
    const QByteArray output = child.readAll();
    // A child that ran no test at all passes too: it must have run this one.
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains("[       OK ] " + name.toLatin1()))
        << "as nobody:\n"
        << output.toStdString();
    return {};
}

} // namespace AsNobody
