// The program as a process at its start: one copy per profile, contacts that WSJT-X logs
// while it starts, and stored port names it cannot use.
#include "support/file_bytes.h"
#include "support/program_process.h"
#include "support/pty.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <csignal>

using namespace std::chrono_literals;
using testsupport::Program;
using testsupport::PtyPair;
using testsupport::readUntil;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Whether `program` holds its profile: the lock file names its process.
bool holdsProfile(const Program& program) {
    return QTest::qWaitFor(
        [&] { return readFile(program.dataPath("VEXO.lock")).split('\n').value(0) == QByteArray::number(program.pid()); },
        20000);
}

// Every file of the profile (settings and data folders) with its bytes and time stamp.
QMap<QString, std::pair<QByteArray, qint64>> profileFiles(const Program& program) {
    QMap<QString, std::pair<QByteArray, qint64>> files;
    for (const QString& folder : {program.dataPath(), QFileInfo(program.settingsPath()).path()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = {readFile(path), QFileInfo(path).lastModified().toMSecsSinceEpoch()};
        }
    }
    return files;
}

quint16 freeUdpPort() {
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
}

// The UDP ports on which the process has a socket bound.
QList<quint16> boundUdpPorts(const Program& program) {
    QList<QByteArray> inodes;
    for (const QString& target : program.openFiles())
        if (target.startsWith("socket:[")) inodes << target.mid(8, target.size() - 9).toLatin1();
    QList<quint16> ports;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        for (const QByteArray& line : readFile(QLatin1String(table)).split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
            if (fields.size() > 9 && inodes.contains(fields[9]))
                ports << quint16(fields[1].split(':').value(1).toUInt(nullptr, 16));
        }
    }
    return ports;
}

// Bytes waiting in the receive queues of the sockets bound to `port`: a sender that stays
// well below the queue's limit loses nothing to the kernel.
qint64 udpReceiveQueue(quint16 port) {
    qint64 queued = 0;
    const QByteArray wanted = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        for (const QByteArray& line : readFile(QLatin1String(table)).split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 4 && fields[1].endsWith(":" + wanted))
                queued += fields[4].split(':').value(1).toLongLong(nullptr, 16);
        }
    }
    return queued;
}

// A Logged ADIF message as WSJT-X sends it (magic number, schema 2, type 12, then the record).
QByteArray loggedContact(const QByteArray& call) {
    return QByteArray("\xAD\xBC\xCB\xDA\0\0\0\x02\0\0\0\x0C\0\0\0\x06WSJT-X", 22) +
           "<call:" + QByteArray::number(call.size()) + ">" + call + " <gridsquare:4>FN42 <mode:3>FT8 <eor>";
}

void sendContact(quint16 port, const QByteArray& call) {
    QUdpSocket sender;
    const QByteArray d = loggedContact(call);
    ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
}


bool fileComesToHold(const QString& path, const QByteArray& wanted) {
    return QTest::qWaitFor([&] { return readFile(path).contains(wanted); }, 60000);
}

}  // namespace

class ProcessStartUp : public ::testing::Test {
protected:
    // Started with its radio on the pty and its WSJT-X listener on `udp`; true once the
    // first "PS1;" is on the wire, which goes out after the listener was bound.
    bool startOnRadioAndListener() {
        program.store({{"Radio_Serial/SerCommPort", radio.slavePath()},
                       {"Radio_Serial/SerCommBaudrate", 10},
                       {"WsjtxUdp/LocalPort", udp},
                       {"WsjtxUdp/RemoteIP", "127.0.0.1"},
                       {"WsjtxUdp/EnableWsjtx", true}});
        return program.start() && readUntil(radio, seen, "PS1;");
    }

    PtyPair radio;
    Program program;
    const quint16 udp = freeUdpPort();
    QByteArray seen;  // what the program wrote to the radio
};

// Two copies on one profile save over each other's contacts and settings, and only one of
// them hears WSJT-X: the second says so and ends before it touches anything.
TEST_F(ProcessStartUp, ASecondCopyOnAProfileInUseSaysSoAndEndsWithoutTouchingIt) {
    Program& first = program;
    ASSERT_TRUE(startOnRadioAndListener());
    ASSERT_TRUE(readUntil(radio, seen, "PS;")) << "its start-up is over";
    // As if the first copy were writing it: the second must not take it for a left-over.
    writeFile(first.dataPath("WSJT.log.vexo-tmp-Ab12Cd"), "being written");
    const auto before = profileFiles(first);
    ASSERT_TRUE(before.contains(first.dataPath("vexo.log")));
    ASSERT_TRUE(before.contains(first.dataPath("WSJT.log")));
    ASSERT_TRUE(before.contains(first.settingsPath()));

    Program second(first);
    ASSERT_TRUE(second.start());
    const QByteArray said = "VEXO is already running with this profile (process " + QByteArray::number(first.pid()) +
                            ").\nOnly one copy may use the profile in " + first.dataPath().toLocal8Bit() +
                            "; this one ends.\n";
    ASSERT_TRUE(second.waitForErrorOutput(said)) << second.errorOutput().constData();
    // Its message box is up: it holds neither the radio's port nor a UDP socket.
    EXPECT_FALSE(second.openFiles().contains(radio.slavePath())) << second.openFiles().join(' ').toStdString();
    EXPECT_TRUE(boundUdpPorts(second).isEmpty());
    ASSERT_EQ(boundUdpPorts(first), QList<quint16>{udp}) << "the check sees the first copy's socket";
    second.signal(SIGTERM);  // the box goes, as after OK
    EXPECT_TRUE(second.endedWith(1)) << second.errorOutput().constData();
    EXPECT_EQ(profileFiles(first), before) << "not a file of the profile was touched";

    // The first copy hears WSJT-X on and closes as ever.
    sendContact(udp, "K3CCC");
    ASSERT_TRUE(fileComesToHold(first.dataPath("vexo.log"), ",K3CCC\r\n"));
    first.signal(SIGTERM);
    EXPECT_TRUE(first.endedNormally());
    EXPECT_TRUE(first.stored("FormInfo/Width").isValid());
    EXPECT_FALSE(QFile::exists(first.dataPath("VEXO.lock"))) << "let go at exit";
}

TEST_F(ProcessStartUp, ALockLeftByAKilledCopyIsTakenOver) {
    Program& first = program;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(holdsProfile(first));
    first.signal(SIGKILL);
    ASSERT_TRUE(first.finished());
    ASSERT_TRUE(QFile::exists(first.dataPath("VEXO.lock"))) << "left behind";

    Program second(first);
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(holdsProfile(second)) << second.errorOutput().constData();
    ASSERT_TRUE(testsupport::waitUntilCatching(second.pid(), SIGTERM));
    second.signal(SIGTERM);
    EXPECT_TRUE(second.endedNormally()) << second.errorOutput().constData();
    EXPECT_TRUE(second.stored("FormInfo/Width").isValid()) << "it ran and closed";
    EXPECT_FALSE(second.errorOutput().contains("already running"));
}

TEST_F(ProcessStartUp, CopiesOnProfilesOfTheirOwnRunSideBySide) {
    Program& one = program;
    Program two;
    ASSERT_TRUE(one.start());
    ASSERT_TRUE(two.start());
    ASSERT_TRUE(holdsProfile(one));
    ASSERT_TRUE(holdsProfile(two));
    for (Program* p : {&one, &two}) {
        ASSERT_TRUE(testsupport::waitUntilCatching(p->pid(), SIGTERM));
        p->signal(SIGTERM);
        EXPECT_TRUE(p->endedNormally()) << p->errorOutput().constData();
        EXPECT_TRUE(p->stored("FormInfo/Width").isValid());
    }
}

// The listener is bound while the settings load, before the radio's power-on pause; the
// start-up sets it up once more afterwards. A stream of contacts over the whole start-up
// must all arrive, in the log book and in WSJT.log.
TEST_F(ProcessStartUp, ContactsSentWhileTheProgramStartsReachBothLogs) {
    ASSERT_TRUE(startOnRadioAndListener());
    QUdpSocket sender;
    QList<QByteArray> calls;
    int sentBeforeTheLoop = -1;
    QElapsedTimer t;
    t.start();
    // One contact every few ms until the message loop runs ("PS;" from the power-up watch),
    // and for a while after.
    QElapsedTimer after;
    while (t.elapsed() < 60000 && (sentBeforeTheLoop < 0 || after.elapsed() < 300)) {
        seen += radio.readAtLeast(1, 5ms);
        if (sentBeforeTheLoop < 0 && seen.contains("PS;")) {
            sentBeforeTheLoop = int(calls.size());
            after.start();
        }
        if (udpReceiveQueue(udp) > 64 * 1024) continue;  // the program is busy: let it catch up
        const QByteArray call = "KA" + QByteArray::number(calls.size()).rightJustified(4, '0');
        const QByteArray d = loggedContact(call);
        ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, udp), d.size());
        calls << call;
    }
    ASSERT_GT(sentBeforeTheLoop, 10) << "contacts were sent during the power-on pause";
    ASSERT_GT(calls.size(), sentBeforeTheLoop) << "and after the start-up";
    ASSERT_TRUE(fileComesToHold(program.dataPath("WSJT.log"), "<call:6>" + calls.last() + " "));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally()) << program.errorOutput().constData();

    const QByteArray book = readFile(program.dataPath("vexo.log"));
    const QByteArray wsjt = readFile(program.dataPath("WSJT.log"));
    int missing = 0;
    for (const QByteArray& call : calls) {
        if (!book.contains("," + call + "\r\n") || wsjt.count("<call:6>" + call + " ") != 1) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << calls.size() << " contacts";
    EXPECT_EQ(wsjt.count("\r\n"), calls.size());
}

// A stored port that cannot be opened shows a message box; WSJT-X contacts arrive while it
// is up. They land in WSJT.log beside what it held, not only in the log book.
TEST_F(ProcessStartUp, ContactsInAStartUpMessageBoxReachBothLogs) {
    program.store({{"GPS_Serial/GpsSerCommPort", "/nonexistent/ttyGPS"}});
    const QByteArray earlier = "<call:5>W9XYZ <gridsquare:4>EN52 <eor>\r\n";
    writeFile(program.dataPath("WSJT.log"), earlier);
    ASSERT_TRUE(startOnRadioAndListener());
    ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;")) << "the GPS port's box comes next";
    for (const QByteArray call : {"DL6KL", "JA1ABC", "VK2DEF"}) sendContact(udp, call);
    ASSERT_TRUE(fileComesToHold(program.dataPath("vexo.log"), ",VK2DEF\r\n"));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally()) << program.errorOutput().constData();
    EXPECT_EQ(readFile(program.dataPath("WSJT.log")),
              earlier + "<call:5>DL6KL <gridsquare:4>FN42 <mode:3>FT8 <eor>\r\n"
                        "<call:6>JA1ABC <gridsquare:4>FN42 <mode:3>FT8 <eor>\r\n"
                        "<call:6>VK2DEF <gridsquare:4>FN42 <mode:3>FT8 <eor>\r\n");
}

// Qt's serial lock-file code overflows the stack at the second start on a port name that
// holds a NUL. Such a name is no port: the same settings file started twice runs both times.
TEST_F(ProcessStartUp, AStoredPortNameHoldingANulNeverCrashesTheStart) {
    PtyPair ext;
    const QByteArray stem = "vexo" + QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray conf = "[Radio_Serial]\nSerCommPort=" + stem + "r\\0z\nSerCommBaudrate=10\n"
                            "[GPS_Serial]\nGpsSerCommPort=" + stem + "g\\0z\nGpsSerCommBaudrate=6\n"
                            "[EXT_Serial]\nExtSerCommPort=" + ext.slavePath().toLatin1() + "\nExtSerCommBaudrate=6\n"
                            "[SDR_Serial]\nSdrSerCommPort=" + stem + "s\\0z\nSdrSerCommBaudrate=6\n";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        writeFile(program.settingsPath(), conf);
        ASSERT_TRUE(program.start());
        // The EXT port opens after the radio and GPS ports, before the SDR port.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.openFiles().contains(ext.slavePath()); }, 20000))
            << program.errorOutput().constData();
        ASSERT_TRUE(testsupport::waitUntilCatching(program.pid(), SIGTERM));
        program.signal(SIGTERM);
        EXPECT_TRUE(program.endedNormally()) << program.errorOutput().constData();
        EXPECT_EQ(program.stored("Radio_Serial/SerCommPort").toString(), "") << "no port";
        EXPECT_EQ(program.stored("SDR_Serial/SdrSerCommBaudrate").toInt(), -1);
        EXPECT_EQ(program.stored("EXT_Serial/ExtSerCommPort").toString(), ext.slavePath());
        for (const char* lockDir : {"/var/lock", "/run/lock"})
            for (const char* port : {"r", "g", "s"})
                EXPECT_FALSE(QFile::exists(QString::fromLatin1(lockDir) + "/LCK.." + stem + port));
    }
}

// Writes cut short by a crash or a power loss leave their new files in the profile's folders;
// the next start removes them, and nothing of the user's that looks like them.
TEST_F(ProcessStartUp, LeftOversOfWritesCutShortAreRemovedAtTheNextStart) {
    const QString settingsFolder = QFileInfo(program.settingsPath()).path();
    const QStringList leftOvers = {program.dataPath("WSJT.log.vexo-tmp-Ab12Cd"),
                                   program.dataPath("vexo.log.vexo-tmp-x1Y2z3"),
                                   settingsFolder + "/VEXO.conf.vexo-tmp-Qw3rTy"};
    const QStringList usersOwn = {program.dataPath("vexo.log.backup"), program.dataPath("vexo.log.Ab12Cd"),
                                  settingsFolder + "/VEXO.conf.vexo-tmp-Qw3rTy.txt"};
    for (const QString& path : leftOvers + usersOwn) writeFile(path, "left");
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(holdsProfile(program));
    ASSERT_TRUE(testsupport::waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally()) << program.errorOutput().constData();
    for (const QString& path : leftOvers) EXPECT_FALSE(QFileInfo::exists(path)) << path;
    for (const QString& path : usersOwn) EXPECT_EQ(readFile(path), "left") << path;
}
