// The program as a process at its start: one copy per profile, contacts that WSJT-X logs
// while it starts, and stored port names it cannot use.
#include "logbook/log_file.h"
#include "logbook_fixture.h"
#include "platform/profile_lock.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "support/program_process.h"
#include "support/pty.h"
#include "support/refused_locks.h"
#include "support/wsjtx_datagram.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSysInfo>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::BeforeTheGate;
using testsupport::GatedProgram;
using testsupport::Program;
using testsupport::StartingGate;
using testsupport::PtyPair;
using testsupport::readUntil;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Whether `program` comes to hold its profile: the kernel lists its lock on the data folder.
bool holdsProfile(const Program& program) {
    return QTest::qWaitFor([&] { return platform::folderLockHolder(program.dataPath()) == program.pid(); }, 20000);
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
    return testsupport::loggedAdifDatagram("<call:" + QByteArray::number(call.size()) + ">" + call +
                                           " <gridsquare:4>FN42 <mode:3>FT8 <eor>");
}

void sendContact(quint16 port, const QByteArray& call) {
    QUdpSocket sender;
    const QByteArray d = loggedContact(call);
    ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
}


// A log book of the size users keep: a killed copy has that much memory to let go of.
constexpr int kKilledCopysContacts = 20000;

// A machine so busy where a process runs that it takes long to end, as a copy with a big log
// book on a loaded machine does after a kill: each of its threads is put on one CPU at a low
// priority, beside a busy loop there, for as long as this lives.
class StarvedOfTime {
public:
    explicit StarvedOfTime(qint64 pid) {
        cpu_set_t ours;
        CPU_ZERO(&ours);
        if (::sched_getaffinity(0, sizeof ours, &ours) != 0) return;
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &ours)) ++cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_busy = ::fork();
        if (m_busy == 0) {
            // Holding nothing of the test's: a gate's writing end kept here would never open.
            ::close_range(3, ~0U, 0);
            ::sched_setaffinity(0, sizeof one, &one);
            // volatile: a loop without side effects may be taken as one that ends.
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        m_starved = m_busy > 0;
        const QDir threads(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t tid = pid_t(thread.toInt());
            const bool slowed = ::sched_setaffinity(tid, sizeof one, &one) == 0 &&
                                ::setpriority(PRIO_PROCESS, id_t(tid), 10) == 0;
            // A thread that has ended in between needs no slowing.
            if (!slowed && errno != ESRCH) m_starved = false;
        }
    }
    ~StarvedOfTime() {
        if (m_busy <= 0) return;
        ::kill(m_busy, SIGKILL);
        ::waitpid(m_busy, nullptr, 0);
    }
    bool starved() const { return m_starved; }

private:
    pid_t m_busy = -1;
    bool m_starved = false;
};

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

    // Two copies on the profile let go at one instant: exactly one runs. The other says so
    // and ends with code 1 (its box closed by a quit signal, as after OK). The one that runs
    // holds the profile and is then killed, as by a crash: that must leave nothing that keeps
    // the next pair out.
    void startAPairAtOnce(const BeforeTheGate& setup = {}) {
        StartingGate gate;
        GatedProgram a(program, gate, setup), b(program, gate, setup);
        ASSERT_TRUE(a.forked() && b.forked());
        gate.open();
        const auto lost = [](GatedProgram& p) { return p.errors().contains("already running"); };
        // A start can take seconds on a loaded machine; a copy that ends without losing
        // (a crash) ends the wait too.
        const bool settled = QTest::qWaitFor([&] { return lost(a) || lost(b) || !a.running() || !b.running(); }, 60000);
        ASSERT_TRUE(settled && lost(a) != lost(b)) << "one copy said: " << a.errors().constData()
                                                   << "\nthe other: " << b.errors().constData();
        GatedProgram& loser = lost(a) ? a : b;
        GatedProgram& winner = lost(a) ? b : a;
        EXPECT_TRUE(winner.running()) << winner.errors().constData();
        EXPECT_EQ(platform::folderLockHolder(program.dataPath()), winner.pid());
        EXPECT_TRUE(loser.errors().contains("(process " + QByteArray::number(winner.pid()) + ")"))
            << loser.errors().constData();
        loser.signal(SIGTERM);
        EXPECT_TRUE(loser.endedWith(1)) << loser.errors().constData();
        winner.signal(SIGKILL);
        EXPECT_TRUE(winner.finished());
    }

    void startPairsAtOnce(int pairs, const BeforeTheGate& setup = {}) {
        for (int pair = 1; pair <= pairs && !HasFailure(); ++pair) {
            SCOPED_TRACE(pair);
            startAPairAtOnce(setup);
        }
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
    EXPECT_FALSE(QFile::exists(first.dataPath("VEXO.lock"))) << "the lock is no file";
}

// Neither a copy that was killed nor the lock file that earlier versions kept in the data
// folder keeps the next start out, whatever that file names (here a process that runs):
// the file is neither read nor removed.
TEST_F(ProcessStartUp, NeitherAKilledCopyNorAnEarlierVersionsLockFileKeepsTheNextStartOut) {
    Program& first = program;
    const QByteArray earlierLock = QByteArray::number(QCoreApplication::applicationPid()) + "\nVEXO Control\n" +
                                   QSysInfo::machineHostName().toUtf8() + "\n";
    first.writeData("VEXO.lock", earlierLock);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(holdsProfile(first)) << first.errorOutput().constData();
    first.signal(SIGKILL);
    ASSERT_TRUE(first.finished());

    Program second(first);
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(holdsProfile(second)) << second.errorOutput().constData();
    ASSERT_TRUE(testsupport::waitUntilCatching(second.pid(), SIGTERM));
    second.signal(SIGTERM);
    EXPECT_TRUE(second.endedNormally()) << second.errorOutput().constData();
    EXPECT_TRUE(second.stored("FormInfo/Width").isValid()) << "it ran and closed";
    EXPECT_FALSE(second.errorOutput().contains("already running"));
    EXPECT_EQ(first.data("VEXO.lock"), earlierLock);
}

// The first pair also makes the data folder, both copies at once.
TEST_F(ProcessStartUp, OfTwoCopiesStartedAtTheSameInstantOnOneProfileExactlyOneRuns) {
    startPairsAtOnce(50);
}

// The lock is no file: on a full disk, and in a data folder where nothing can be made, a
// second copy is kept out all the same.
TEST_F(ProcessStartUp, OnAFullDiskASecondCopyIsStillKeptOut) {
    startPairsAtOnce(5, {.fileSizeLimit = 0});
}

TEST_F(ProcessStartUp, InADataFolderWhereNothingCanBeMadeASecondCopyIsStillKeptOut) {
    BeforeTheGate setup;
    // Root makes files whatever a folder's mode says: the copies run as nobody then.
    if (::geteuid() == 0) {
        if (!testsupport::canRunAsUser(65534)) GTEST_SKIP() << "run as root, and user 65534 cannot be taken on";
        setup.user = 65534;
        ASSERT_TRUE(program.placeWithinReachOf(setup.user));
    }
    program.openToOtherUsers();
    ASSERT_TRUE(QFile::setPermissions(program.dataPath(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    startPairsAtOnce(5, setup);
    EXPECT_TRUE(QDir(program.dataPath()).isEmpty()) << "nothing could be made there";
}

// Where no lock can be had the program says so, in its box and on the error output, before
// it touches a file; then it runs on, as it is the radio's controller.
TEST_F(ProcessStartUp, WhereNoLockCanBeHadTheProgramSaysSoAndRunsOn) {
    writeFile(program.dataPath(), "a file where the data folder belongs");
    ASSERT_TRUE(program.start());
    const QByteArray said = "VEXO cannot lock its profile in " + program.dataPath().toLocal8Bit() +
                            ": the folder cannot be opened (" + std::strerror(ENOTDIR) + ").\n"
                            "A second copy started on this profile would not be kept out";
    ASSERT_TRUE(program.waitForErrorOutput(said)) << program.errorOutput().constData();
    // Its box is up: nothing of the profile has been made yet.
    EXPECT_TRUE(profileFiles(program).isEmpty());
    EXPECT_FALSE(program.errorOutput().contains("already running"));
    // The box goes, as after OK; the start-up goes on to the window and stops there, for the
    // quit. A copy kept out would end with code 1.
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally()) << program.errorOutput().constData();
}

// A file system that refuses locks keeps no start out: the program says so and runs on.
// Running without the lock, it leaves alone what may be another copy's write in progress.
TEST_F(ProcessStartUp, WhereTheFileSystemRefusesLocksTheProgramRunsAndLeavesOtherWritesAlone) {
    if (!testsupport::fileLocksCanBeRefused()) GTEST_SKIP() << "no seccomp filter can be set here";
    const QStringList beingWritten = {program.dataPath("WSJT.log.vexo-tmp-Ab12Cd"),
                                      QFileInfo(program.settingsPath()).path() + "/VEXO.conf.vexo-tmp-Qw3rTy"};
    for (const QString& path : beingWritten) writeFile(path, "being written");
    program.refuseLocks();
    ASSERT_TRUE(program.start());
    const QByteArray said = "VEXO cannot lock its profile in " + program.dataPath().toLocal8Bit() +
                            ": the system refuses the lock (" + std::strerror(ENOLCK) + ").\n"
                            "A second copy started on this profile would not be kept out";
    ASSERT_TRUE(program.waitForErrorOutput(said)) << program.errorOutput().constData();
    // The box goes, as after OK; the start-up goes on and stops at the window, for the quit.
    // A copy kept out would end with code 1.
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally()) << program.errorOutput().constData();
    EXPECT_FALSE(program.errorOutput().contains("already running"));
    for (const QString& path : beingWritten) EXPECT_EQ(readFile(path), "being written") << path;
}

// The system lets go of a killed copy's lock only once the copy has finished ending, which
// on a busy machine takes a while. A start made at once after the kill waits for that, and
// runs. Each next copy is forked before the kill and let go right after it, so it reaches its
// lock as soon as a start can.
TEST_F(ProcessStartUp, AStartMadeAtOnceAfterACopyWasKilledRuns) {
    program.writeData("vexo.log", logbook::serializeLogFile(fixture::makeLogBook(kKilledCopysContacts)));
    // Each copy on a radio of its own: its first "PS1;" goes out after the log book is loaded.
    const auto onItsOwnRadio = [this] {
        auto radio = std::make_unique<PtyPair>();
        program.store({{"Radio_Serial/SerCommPort", radio->slavePath()}, {"Radio_Serial/SerCommBaudrate", 10}});
        return radio;
    };
    std::unique_ptr<PtyPair> radio = onItsOwnRadio();
    auto gate = std::make_unique<StartingGate>();
    auto running = std::make_unique<GatedProgram>(program, *gate);
    gate->open();
    for (int start = 1; start <= 20 && !HasFailure(); ++start) {
        SCOPED_TRACE(start);
        QByteArray wrote;
        ASSERT_TRUE(readUntil(*radio, wrote, "PS1;")) << running->errors().constData();
        std::unique_ptr<PtyPair> nextRadio = onItsOwnRadio();
        auto nextGate = std::make_unique<StartingGate>();
        auto next = std::make_unique<GatedProgram>(program, *nextGate);
        ASSERT_TRUE(next->forked());
        {
            const StarvedOfTime busy(running->pid());
            ASSERT_TRUE(busy.starved());
            running->signal(SIGKILL);
            nextGate->open();
            const auto keptOut = [&] { return next->errors().contains("already running"); };
            const auto holds = [&] { return platform::folderLockHolder(program.dataPath()) == next->pid(); };
            ASSERT_TRUE(QTest::qWaitFor([&] { return keptOut() || holds() || !next->running(); }, 60000));
            EXPECT_TRUE(holds()) << next->errors().constData();
        }
        running = std::move(next);
        radio = std::move(nextRadio);
        gate = std::move(nextGate);
    }
    ASSERT_TRUE(testsupport::waitUntilCatching(running->pid(), SIGTERM));
    running->signal(SIGTERM);
    EXPECT_TRUE(running->endedWith(0)) << running->errors().constData();
}

// A start beside a copy that is ending waits for it for up to 10 s; a quit signal ends that
// wait at once, and the start says once that the profile is in use.
TEST_F(ProcessStartUp, AQuitSignalEndsTheWaitForACopyThatIsEndingAtOnce) {
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    const testsupport::LockHolder ending(program.dataPath(), true);
    ASSERT_TRUE(ending.holding());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(testsupport::waitUntilCatching(program.pid(), SIGTERM));
    QElapsedTimer signalled;
    signalled.start();
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedWith(1, 10000)) << program.errors().constData();
    EXPECT_LT(signalled.elapsed(), 3000);
    EXPECT_EQ(program.errors().count("VEXO is already running with this profile (process " +
                                     QByteArray::number(ending.pid()) + ")"),
              1)
        << program.errors().constData();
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

namespace {

// The process's peak resident memory in MB (VmHWM), or -1 when it cannot be read.
qint64 peakResidentMb(qint64 pid) {
    for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

}  // namespace

// A FIFO at a file name the program reads would hold its start in open() until some writer
// came, and a link to /dev/zero would be read until the memory ran out: each is refused at
// once and said, and is still there as it was after the close.
TEST_F(ProcessStartUp, AFifoOrADeviceAtAFileNameNeverHoldsTheStart) {
    const QByteArray fifo = "Not a regular file (a FIFO)";
    const QByteArray zero = "Not a regular file (a character device, /dev/zero)";
    const struct {
        const char* name;
        bool settings;     // at VEXO.conf, otherwise in the data folder
        const char* file;  // its name there
        bool link;         // a link to /dev/zero, otherwise a FIFO
        QByteArray said;   // what the start says, after the file's path
    } cases[] = {
        {"a FIFO at VEXO.conf", true, "VEXO.conf", false, " cannot be read: " + fifo + ". It is left as it is."},
        {"VEXO.conf a link to /dev/zero", true, "VEXO.conf", true, " cannot be read: " + zero + ". It is left as it is."},
        {"a FIFO at WSJT.log", false, "WSJT.log", false, " could not be read: " + fifo + ". It is left as it is."},
        {"WSJT.log a link to /dev/zero", false, "WSJT.log", true, " could not be read: " + zero + ". It is left as it is."},
        {"a FIFO at vexo.log", false, "vexo.log", false, " could not be loaded: " + fifo + ". The log book is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program copy;
        const QString path = c.settings ? copy.settingsPath() : copy.dataPath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray name = QFile::encodeName(path);
        ASSERT_TRUE(c.link ? QFile::link("/dev/zero", path) : ::mkfifo(name.constData(), 0600) == 0);
        QElapsedTimer sinceStart;
        sinceStart.start();
        ASSERT_TRUE(copy.start());
        const QByteArray said = name + c.said;
        EXPECT_TRUE(copy.waitForErrorOutput(said, 3000)) << copy.errorOutput().constData();
        EXPECT_LT(sinceStart.elapsed(), 3000);
        const qint64 peak = peakResidentMb(copy.pid());
        EXPECT_GE(peak, 0);
        EXPECT_LT(peak, 200);
        copy.signal(SIGTERM);
        EXPECT_TRUE(copy.endedNormally()) << copy.errorOutput().constData();
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(c.link ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), c.link ? "/dev/zero" : "");
    }
}
