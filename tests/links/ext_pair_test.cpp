// The virtual pair the README gives for joining another CAT program to the EXT port, run as
// the README writes it: a client that dies while it keys the radio must not leave it keyed.
#include "support/form_fixture.h"
#include "support/pty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

namespace {

// The README's socat command: its first indented line that starts with "socat ".
QStringList readmePairCommand() {
    QFile readme(QStringLiteral(TEST_SOURCE_DIR "../README.md"));
    if (!readme.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("    socat ")))
            return line.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
    return {};
}

bool waitForPath(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) && t.elapsed() < 10000) QTest::qWait(10);
    return QFileInfo::exists(path);
}

// A CAT client as small as can be: opens its end of the pair, keys the radio and waits to
// be killed. Only async-signal-safe calls after the fork.
pid_t startKeyingClient(const QByteArray& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
        if (fd < 0) ::_exit(1);
        static const char kKey[] = "TX1;";
        if (::write(fd, kKey, sizeof kKey - 1) != sizeof kKey - 1) ::_exit(2);
        for (;;) ::pause();
    }
    return pid;
}

}  // namespace

class ExtPair : public FormTest {};

TEST_F(ExtPair, TheReadmesPairEndsWithAKilledClientAndTheRadioIsUnkeyed) {
    const QStringList command = readmePairCommand();
    ASSERT_GE(command.size(), 2) << "no socat command in the README";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) << "socat is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QStringList args = command.mid(1);
    for (QString& a : args) a.replace(QLatin1String("$HOME"), home.path());
    const QString ourEnd = home.filePath(QStringLiteral("vexo-ext"));
    const QString theirEnd = home.filePath(QStringLiteral("vexo-cat"));

    createForm();
    PtyPair radio;
    openQuietRadio(radio);
    // The README runs socat in a loop, so the pair is there again for the client's next
    // start; the EXT port is then opened again by hand.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QProcess socat;
        socat.setStandardErrorFile(QProcess::nullDevice());
        socat.start(QStringLiteral("socat"), args);
        ASSERT_TRUE(socat.waitForStarted());
        ASSERT_TRUE(waitForPath(ourEnd) && waitForPath(theirEnd)) << args.join(' ').toStdString();

        form->ExtCatSerPortCombo->setPortText(ourEnd);
        form->OpenExtPort();
        ASSERT_TRUE(form->ExtSerComm->isOpen());
        clearLog();

        const pid_t client = startKeyingClient(QFile::encodeName(theirEnd));
        ASSERT_GT(client, 0);
        EXPECT_EQ(radio.readAtLeast(4, 10s), "TX1;") << "the client keys the radio through the pair";

        ::kill(client, SIGKILL);
        ::waitpid(client, nullptr, 0);
        // socat ends with the client's end, and this end goes with it.
        EXPECT_EQ(radio.readAtLeast(4, 10s), "TX0;");
        EXPECT_FALSE(form->ExtSerComm->isOpen());
        EXPECT_EQ(form->StatusBar1->panelText(1), "EXT:  Inactive");
        EXPECT_TRUE(logTexts().contains("SYS |" + ourEnd + " unplugged!")) << logTexts().join('\n').toStdString();
        EXPECT_TRUE(socat.state() == QProcess::NotRunning || socat.waitForFinished(10000))
            << "socat stays, holding the pair open";
        if (socat.state() != QProcess::NotRunning) {
            socat.kill();
            socat.waitForFinished();
        }
        // The next round waits for the next socat's links, not for ones this one left.
        QFile::remove(ourEnd);
        QFile::remove(theirEnd);
    }
}
