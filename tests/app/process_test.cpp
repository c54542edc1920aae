// The program as a process: started, asked to quit by the system, and what it leaves.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

TEST(Process, TerminateSignalClosesLikeTheCloseBoxAndSavesSettings) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    // No ~/.local/share at all, as on a fresh account.
    env.insert("XDG_DATA_HOME", home.path() + "/fresh/share");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(VEXO_PATH, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Wait until the program catches SIGTERM: its handler is installed once the window is up.
    auto catchesTerm = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (!status.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:")) return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        return false;
    };
    for (int i = 0; i < 200 && !catchesTerm(); ++i) QThread::msleep(50);
    ASSERT_TRUE(catchesTerm());
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(home.path() + "/config/PordanSystems/VEXO.conf"));
    EXPECT_TRUE(QFile::exists(home.path() + "/fresh/share/VEXO/API_Key"));
}
