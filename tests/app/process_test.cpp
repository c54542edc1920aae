// The program as a process: started, asked to quit by the system, and what it leaves.
#include "cat/cat_tables.h"
#include "support/contact_flood.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/http_fixture.h"
#include "support/log_file_text.h"
#include "support/program_process.h"
#include "support/pty.h"
#include "support/wsjtx_datagram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QStandardPaths>
#include <QDataStream>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <optional>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::ContactFlood;
using testsupport::HttpFixture;
using testsupport::logBookCalls;
using testsupport::loggedAdifDatagram;
using testsupport::Program;
using testsupport::PtyPair;
using testsupport::readUntil;
using testsupport::udpListening;
using testsupport::waitUntilCatching;
using testsupport::wsjtLogCalls;

namespace {

// Started with only the radio port stored; true once its power-on is on the wire.
bool startOnRadio(Program& program, PtyPair& radio, QByteArray& seen) {
    program.store({{"Radio_Serial/SerCommPort", radio.slavePath()}, {"Radio_Serial/SerCommBaudrate", 10}});
    return program.start() && readUntil(radio, seen, "PS1;PS1;PS1;");
}

// After a quit signal sent when `signalled` bytes had been seen: one "TX0;" reached the
// radio and the settings were saved.
void expectUnkeyedOnceAndSaved(const Program& program, PtyPair& radio, QByteArray& seen, qsizetype signalled) {
    ASSERT_TRUE(readUntil(radio, seen, "TX0;", signalled));
    seen += radio.readFor(20ms);  // anything still buffered once the program is gone
    EXPECT_EQ(seen.mid(signalled).count("TX0;"), 1) << seen.mid(signalled).constData();
    EXPECT_EQ(program.stored("Radio_Serial/SerCommPort").toString(), radio.slavePath());
    EXPECT_TRUE(program.stored("FormInfo/Width").isValid()) << "the settings were saved";
}

}  // namespace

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
    ASSERT_TRUE(waitUntilCatching(p.processId(), SIGTERM));
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(home.path() + "/config/PordanSystems/VEXO.conf"));
    EXPECT_TRUE(QFile::exists(home.path() + "/fresh/share/VEXO/API_Key"));
}

TEST(Process, EveryQuitSignalUnkeysATransmittingRadioBeforeItsPortClosesAndSavesTheSettings) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        PtyPair radio;
        Program program;
        QByteArray seen;
        ASSERT_TRUE(startOnRadio(program, radio, seen));
        // Only the radio port is open, and the radio says it transmits.
        const qsizetype keyed = seen.size();
        radio.write("TX1;");
        ASSERT_TRUE(readUntil(radio, seen, "AC;", keyed)) << "the TX reply was handled";
        const qsizetype signalled = seen.size();
        program.signal(sig);
        EXPECT_TRUE(program.endedNormally());
        expectUnkeyedOnceAndSaved(program, radio, seen, signalled);
    }
}

TEST(Process, AQuitSignalEndsAStartUpHeldByAMessageBox) {
    PtyPair radio;
    Program program;
    // The stored GPS port is gone: its "Port not available" box holds the start-up right
    // after the radio's power-on.
    program.store({{"User_Info/MyCall", "K1ABC"},
                   {"Radio_Serial/SerCommPort", radio.slavePath()},
                   {"Radio_Serial/SerCommBaudrate", 10},
                   {"GPS_Serial/GpsSerCommPort", "/nonexistent/ttyGPS"},
                   {"EXT_Serial/ExtSerCommPort", "/nonexistent/ttyEXT"},
                   {"DimmerSettings/DimmerValue", "DA0500;"}});
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;"));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally()) << "the box must not hold the exit";
    seen += radio.readFor(20ms);
    EXPECT_FALSE(seen.contains("DA0500;")) << "the start-up stopped at the box: " << seen.constData();
    // The close saved what was loaded and left the rest as stored.
    EXPECT_TRUE(program.stored("FormInfo/Width").isValid());
    EXPECT_EQ(program.stored("User_Info/MyCall").toString(), "K1ABC");
    EXPECT_EQ(program.stored("Radio_Serial/SerCommPort").toString(), radio.slavePath());
    EXPECT_EQ(program.stored("EXT_Serial/ExtSerCommPort").toString(), "/nonexistent/ttyEXT");
    EXPECT_EQ(program.stored("DimmerSettings/DimmerValue").toString(), "DA0500;");
}

// The spot list is fetched a second after the start, waiting up to 10 s for its server. A
// quit signal must not sit behind that wait: the radio is unkeyed and the program gone well
// before the server could have been given up on.
TEST(Process, AQuitSignalEndsAWaitForASilentServerAndUnkeysAtOnce) {
    HttpFixture silent([](const HttpFixture::Request&) { return HttpFixture::Reply{200, "", "", {}, true}; });
    PtyPair radio;
    Program program;
    program.setEnv("VEXO_POTA_BASE", silent.base());
    QByteArray seen;
    ASSERT_TRUE(startOnRadio(program, radio, seen));
    const qsizetype keyed = seen.size();
    radio.write("TX1;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.requests.isEmpty(); }, 15000)) << "the fetch began";
    // Handled while the fetch waits: serial events go on during a request.
    ASSERT_TRUE(readUntil(radio, seen, "AC;", keyed)) << "the TX reply was handled";
    ASSERT_EQ(silent.openConnections(), 1) << "still waiting for the server";
    const qsizetype signalled = seen.size();
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally(5000)) << "the close waited for the server";
    expectUnkeyedOnceAndSaved(program, radio, seen, signalled);
}

// A settings file edited by hand (or by another program) may hold any number for the
// window's place and size; the program must still start, show its window and close.
TEST(Process, ExtremeWindowGeometryInTheSettingsStillStartsAndCloses) {
    Program program;
    program.store({{"FormInfo/Top", 2147483647},
                   {"FormInfo/Left", -2147483647 - 1},
                   {"FormInfo/Height", 2147483647},
                   {"FormInfo/Width", 2147483647}});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally());
    // The offscreen screen is 800 pixels wide and the window at least 1200 wide.
    EXPECT_LE(program.stored("FormInfo/Width").toInt(), 1200);
    EXPECT_LE(program.stored("FormInfo/Height").toInt(), 800);
    EXPECT_GE(program.stored("FormInfo/Left").toInt(), 0);
    EXPECT_LE(program.stored("FormInfo/Top").toInt(), 800);
}

namespace {

bool waitUntilListening(quint16 port) {
    for (int i = 0; i < 400 && !udpListening(port); ++i) QThread::msleep(50);
    return udpListening(port);
}

quint16 freeUdpPort() {
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
}

const QList<QByteArray> kLogTitles = {"Date",   "Time",     "DX Call", "DX Grid",  "Mode",     "S-Mode",
                                      "Band",   "Frequency", "Sent",   "Rcvd",     "My Call",  "My Grid",
                                      "TX Pwr", "Comments", "DX Park", "Date end", "Time end"};

// Started with its files limited to `limitBytes` (a full disk), listening for WSJT-X on `port`.
testing::AssertionResult startListeningOnAFullDisk(
    Program& program, quint16 port, qint64 limitBytes,
    testsupport::PastTheLimit past = testsupport::PastTheLimit::WriteFails) {
    program.store({{"WsjtxUdp/EnableWsjtx", true}, {"WsjtxUdp/LocalPort", int(port)}, {"WsjtxUdp/RemoteIP", "127.0.0.1"}});
    program.limitFileSize(limitBytes, past);
    if (!program.start()) return testing::AssertionFailure() << "not started";
    if (!waitUntilCatching(program.pid(), SIGTERM)) return testing::AssertionFailure() << "the window never came up";
    if (!waitUntilListening(port)) return testing::AssertionFailure() << "the WSJT-X listener never came up";
    return testing::AssertionSuccess();
}

// Sends a contact logged in WSJT-X and waits until the error output holds `said` `times` times.
testing::AssertionResult sendUntilSaid(Program& program, quint16 port, const QByteArray& record, const QByteArray& said,
                                       int times) {
    QUdpSocket wsjtx;
    const QByteArray datagram = loggedAdifDatagram(record);
    if (wsjtx.writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size())
        return testing::AssertionFailure() << "not sent";
    if (!QTest::qWaitFor([&] { return program.errors().count(said) == times; }, 15000))
        return testing::AssertionFailure() << "contact " << times << " not said: " << program.errors().right(2000).constData();
    return testing::AssertionSuccess();
}

}  // namespace

// Contacts from WSJT-X arrive while the disk is full: each one is said, and vexo.log and
// WSJT.log keep every contact they held, byte for byte.
TEST(Process, ContactsOnAFullDiskAreEachSaidAndBothLogsKeepEveryEarlierContact) {
    Program program;
    const quint16 port = freeUdpPort();
    const QByteArray logBook = testsupport::logFileText("17,22", 20, 17, kLogTitles);
    QByteArray wsjtLog;
    for (int i = 0; i < 20; ++i)
        wsjtLog += "<call:5>K" + QByteArray::number(i % 10) + "ABC <qso_date:8>20260307 <mode:3>FT8 <eor>\r\n";
    program.writeData("vexo.log", logBook);
    program.writeData("WSJT.log", wsjtLog);
    // Both logs are larger than the limit: nothing of them can be written again.
    ASSERT_GT(wsjtLog.size(), 1024);
    ASSERT_TRUE(startListeningOnAFullDisk(program, port, 1024));
    const QByteArray said = "could not be saved";
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(sendUntilSaid(program, port,
                                  "<call:5>W" + QByteArray::number(i) + "NEW <qso_date:8>20260307 <mode:3>FT8 <eor>",
                                  said, i));
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally());
    for (const QByteArray& line : program.errors().split('\n'))
        if (line.contains(said)) {
            EXPECT_TRUE(line.contains("vexo.log: File too large")) << line.constData();
        }
    EXPECT_EQ(program.data("vexo.log"), logBook);
    EXPECT_EQ(program.data("WSJT.log"), wsjtLog);
}

// Under a shell's file-size limit (`ulimit -f`) a write past it raises SIGXFSZ, which ends a
// process by default: the contact that would take vexo.log past the limit is refused as on a
// full disk instead, said and counted, the file left as it was, and the program runs on.
TEST(Process, AContactPastAShellsFileSizeLimitIsSaidAsOnAFullDiskAndTheProgramRunsOn) {
    Program program;
    const quint16 port = freeUdpPort();
    // Larger than any other file the program writes, so that only vexo.log meets the limit.
    const QByteArray logBook = testsupport::logFileText("17,202", 200, 17, kLogTitles);
    program.writeData("vexo.log", logBook);
    program.writeData("WSJT.log", "");
    // Room for a few bytes more, not for a contact.
    ASSERT_TRUE(startListeningOnAFullDisk(program, port, logBook.size() + 16,
                                          testsupport::PastTheLimit::SignalAsUnderAShell));
    const QByteArray said = "could not be saved";
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(sendUntilSaid(program, port, "<call:5>W" + QByteArray::number(i) + "NEW <mode:3>FT8 <eor>", said, i))
            << "ended by " << strsignal(program.endingSignal());
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
    const QByteArray errors = program.errors();
    EXPECT_TRUE(errors.contains("vexo.log: 2 contacts only on screen. Cannot write " +
                                QFile::encodeName(program.dataPath("vexo.log")) + ": File too large"))
        << errors.right(2000).constData();
    EXPECT_EQ(program.data("vexo.log"), logBook);
    EXPECT_EQ(wsjtLogCalls(program.data("WSJT.log")), QList<QByteArray>({"W1NEW", "W2NEW"})) << "WSJT.log had room";
}

namespace {

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

// Days of FT8 on a full disk with nobody at the screen: the first failure's box stays open
// and every later one goes to the traffic log and the error output, not into a box inside
// it, so memory stays flat. The close says how many contacts only the screen holds.
TEST(Process, FailedContactsUnattendedOpenOneBoxAndTheCloseCountsThem) {
    Program program;
    // Freed memory is handed back at once, so that what the program keeps is what is measured.
    program.setEnv("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":quarantine_size_mb=0");
    const quint16 port = freeUdpPort();
    const QByteArray logBook = testsupport::logFileText("17,22", 20, 17, kLogTitles);
    program.writeData("vexo.log", logBook);
    program.writeData("WSJT.log", "");
    ASSERT_TRUE(startListeningOnAFullDisk(program, port, 0));

    const QByteArray said = "The contact is in the log book on screen but could not be saved";
    qint64 before = 0;
    for (int i = 1; i <= 200; ++i) {
        ASSERT_TRUE(sendUntilSaid(program, port, "<call:6>W" + QByteArray::number(1000 + i).right(3) + "XY <mode:3>FT8 <eor>",
                                  said, i));
        if (i == 20) before = residentKiB(program.pid());
    }
    const qint64 after = residentKiB(program.pid());
    ASSERT_GT(before, 0);
    // A box inside a box costs about 200 KB: 180 of them would be some 36 MB.
    EXPECT_LT(after - before, 8 * 1024) << before << " KiB after 20 contacts, " << after << " KiB after 200";

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally());
    const QByteArray errors = program.errors();
    EXPECT_TRUE(errors.contains("vexo.log: 200 contacts only on screen. Cannot write " +
                                QFile::encodeName(program.dataPath("vexo.log")) + ": File too large"))
        << errors.right(2000).constData();
    EXPECT_TRUE(errors.contains("WSJT.log: 200 contacts only on screen.")) << errors.right(2000).constData();
    EXPECT_EQ(program.data("vexo.log"), logBook);
    EXPECT_EQ(program.data("WSJT.log"), "");
}

// The settings and the API keys are written at close: on a full disk both stay as they were
// and the close says so.
TEST(Process, ACloseOnAFullDiskLeavesTheSettingsAndTheKeysAsTheyWereAndSaysSo) {
    Program program;
    program.store({{"User_Info/MyCall", "K1ABC"}, {"FormInfo/Width", 1300}});
    program.writeData("vexo.log", testsupport::logFileText("17,2", 0, 17, kLogTitles));
    program.writeData("WSJT.log", "");
    const QByteArray keys = "\xEF\xBB\xBFService,Api Key\r\nGoogle,my-own-key\r\n";
    program.writeData("API_Key", keys);
    const QByteArray settings = program.settingsBytes();
    program.limitFileSize(16);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally());
    const QByteArray errors = program.errors();
    EXPECT_TRUE(errors.contains("Map API keys could not be saved to " + QFile::encodeName(program.dataPath("API_Key")) +
                                ": File too large"))
        << errors.constData();
    EXPECT_TRUE(errors.contains("Settings could not be written to " + QFile::encodeName(program.settingsPath()) +
                                ": File too large"))
        << errors.constData();
    EXPECT_EQ(program.settingsBytes(), settings);
    EXPECT_EQ(program.data("API_Key"), keys);
}

// A settings file saved in UTF-16 (as a Windows editor saves it), or with a value typed in
// an editor set to Latin-1, is not lost: after a start, which says so, and a close, its bytes
// are in the settings folder as they were.
TEST(Process, ASettingsFileThatCannotBeReadAsWrittenIsKeptThroughAStartAndAClose) {
    const QString text = "[User_Info]\r\nMyCall=W1AW\r\n[WsjtxUdp]\r\nEnableWsjtx=true\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray reason;
    } cases[] = {
        {"UTF-16", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
         "it begins with the byte-order mark of UTF-16 (little-endian)"},
        {"a Latin-1 value", "[User_Info]\r\nMyCall=EA4XYZ\r\nOperator=Jos\xE9\r\n", "the value on line 3 is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program.settingsPath()).path()));
        testsupport::writeFile(program.settingsPath(), c.bytes);
        ASSERT_TRUE(program.start());
        const QByteArray said = "The settings file " + QFile::encodeName(program.settingsPath()) +
                                " cannot be read as this program writes it: " + c.reason + ". It is kept unchanged as " +
                                QFile::encodeName(program.settingsPath()) + ".unreadable-";
        ASSERT_TRUE(program.waitForErrorOutput(said)) << program.errorOutput().constData();
        program.signal(SIGTERM);  // the box closes as after OK, and the program closes
        ASSERT_TRUE(program.endedNormally()) << program.errors().constData();

        const QFileInfoList kept = QDir(QFileInfo(program.settingsPath()).path())
                                       .entryInfoList({"VEXO.conf.unreadable-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(testsupport::readFile(kept[0].filePath()), c.bytes);
        EXPECT_TRUE(program.errorOutput().contains(QFile::encodeName(kept[0].filePath()) + ". This run starts with"))
            << program.errorOutput().constData();
        EXPECT_TRUE(program.stored("FormInfo/Width").isValid()) << "the close wrote a settings file of its own";
    }
}

namespace {

// Hands the profile's folders and files to the user `id`, for a copy run as that user.
void giveProfileTo(Program& program, int id) {
    program.openToOtherUsers();
    for (const QString& top : {QFileInfo(program.dataPath()).path(), QFileInfo(program.settingsPath()).path() + "/.."}) {
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(QFile::encodeName(top).constData(), uid_t(id), gid_t(id)), 0);
        while (it.hasNext()) ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), uid_t(id), gid_t(id)), 0);
    }
}

}  // namespace

// A WSJT.log the program cannot read is left as it is, both ways in: the start says so on
// the error output, and the close says how many contacts of the run it lacks, the lines that
// hold their names.
TEST(Process, AnUnreadableWsjtLogIsSaidAtStartAndItsContactsCountedAtTheClose) {
    const QByteArray lines = "<call:4>F5ZZ <name:4>Jean <eor>\r\n";
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : lines) utf16.append(c).append('\0');
    const struct {
        const char* name;
        QByteArray bytes;
        bool unreadable;  // another user's file, mode 0600 (as root) or no rights at all
        QByteArray reason;
    } cases[] = {
        {"UTF-16 cut off in its last character", utf16 + "<", false, "the text is not valid UTF-16"},
        {"a file the program may not read", lines, true, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        testsupport::BeforeTheGate setup;
        // Root reads any file: the program runs as nobody then, and the file stays root's.
        if (c.unreadable && ::geteuid() == 0) {
            // The last case: the one before it has run.
            if (!testsupport::canRunAsUser(65534)) GTEST_SKIP() << "run as root, and user 65534 cannot be taken on";
            setup.user = 65534;
            ASSERT_TRUE(program.placeWithinReachOf(setup.user));
        }
        const quint16 port = freeUdpPort();
        program.store({{"WsjtxUdp/EnableWsjtx", true}, {"WsjtxUdp/LocalPort", int(port)}, {"WsjtxUdp/RemoteIP", "127.0.0.1"}});
        program.writeData("WSJT.log", c.bytes);
        if (c.unreadable) {
            if (setup.user >= 0) {
                giveProfileTo(program, setup.user);
                ASSERT_EQ(::chown(QFile::encodeName(program.dataPath("WSJT.log")).constData(), 0, 0), 0);
                ASSERT_TRUE(QFile::setPermissions(program.dataPath("WSJT.log"), QFile::ReadOwner | QFile::WriteOwner));
            } else {
                ASSERT_TRUE(QFile::setPermissions(program.dataPath("WSJT.log"), {}));
            }
        }
        testsupport::StartingGate gate;
        testsupport::GatedProgram copy(program, gate, setup);
        ASSERT_TRUE(copy.forked());
        gate.open();
        const QByteArray start = "The WSJT-X contact log " + QFile::encodeName(program.dataPath("WSJT.log")) +
                                 " could not be read: " + c.reason + ". It is left as it is.";
        ASSERT_TRUE(QTest::qWaitFor([&] { return copy.errors().contains(start) || !copy.running(); }, 20000))
            << copy.errors().constData();
        ASSERT_TRUE(copy.errors().contains(start)) << copy.errors().constData();
        ASSERT_TRUE(waitUntilListening(port));
        // Sent while the start's box waits, as WSJT-X would.
        QUdpSocket wsjtx;
        for (const QByteArray call : {"DL1AA", "DL2BB", "DL3CC"}) {
            const QByteArray d = loggedAdifDatagram("<call:5>" + call + " <name:5>Berta <eor>");
            ASSERT_EQ(wsjtx.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.data("vexo.log").contains(",DL3CC\r\n"); }, 20000));
        copy.signal(SIGTERM);
        ASSERT_TRUE(copy.endedWith(0)) << copy.errors().constData();
        EXPECT_TRUE(copy.errors().contains("\nWSJT.log: 3 contacts only on screen. WSJT.log not saved: " +
                                           QFile::encodeName(program.dataPath("WSJT.log")) + " could not be read (" +
                                           c.reason + ") and is left as it is\n"))
            << copy.errors().constData();
        EXPECT_FALSE(copy.errors().contains("vexo.log:")) << "the log book has them";
        QFile::setPermissions(program.dataPath("WSJT.log"), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(program.data("WSJT.log"), c.bytes);
        const QByteArray book = program.data("vexo.log");
        for (const char* call : {",DL1AA\r\n", ",DL2BB\r\n", ",DL3CC\r\n"}) EXPECT_TRUE(book.contains(call)) << call;
    }
}

// A settings file that cannot be opened (another user's, as after a run as root; a folder
// at its name) is said at the start, not only by the close's failed save; the run has the
// defaults and the file is left as it is.
TEST(Process, ASettingsFileThatCannotBeOpenedIsSaidAtStartAndLeftAsItIs) {
    const QByteArray stored = "[User_Info]\nMyCall=W1AW\n[WsjtxUdp]\nEnableWsjtx=true\n";
    const struct {
        const char* name;
        bool folder;  // a folder at its name, otherwise a file the program may not read
        QByteArray reason;
    } cases[] = {
        {"a folder at its name", true, std::strerror(EISDIR)},
        {"a file the program may not read", false, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        testsupport::BeforeTheGate setup;
        // Root reads any file: the program runs as nobody then, and the file stays root's.
        if (!c.folder && ::geteuid() == 0) {
            // The last case: the one before it has run.
            if (!testsupport::canRunAsUser(65534)) GTEST_SKIP() << "run as root, and user 65534 cannot be taken on";
            setup.user = 65534;
            ASSERT_TRUE(program.placeWithinReachOf(setup.user));
            giveProfileTo(program, setup.user);
        }
        const QString path = program.settingsPath();
        const QByteArray name = QFile::encodeName(path);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            testsupport::writeFile(path, stored);
            ASSERT_TRUE(QFile::setPermissions(path, setup.user >= 0 ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions()));
        }
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        testsupport::StartingGate gate;
        testsupport::GatedProgram copy(program, gate, setup);
        ASSERT_TRUE(copy.forked());
        gate.open();
        const QByteArray said = "The settings file " + name + " cannot be read: " + c.reason +
                                ". It is left as it is. This run starts with the default settings, and they are not "
                                "saved at the close.\n";
        ASSERT_TRUE(QTest::qWaitFor([&] { return copy.errors().contains(said) || !copy.running(); }, 20000))
            << copy.errors().constData();
        ASSERT_TRUE(copy.errors().contains(said)) << copy.errors().constData();
        copy.signal(SIGTERM);  // the box closes as after OK, and the program closes
        ASSERT_TRUE(copy.endedWith(0)) << copy.errors().constData();
        EXPECT_FALSE(copy.errors().contains("Settings could not be written")) << copy.errors().constData();
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"VEXO.conf"});
        if (!c.folder) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            EXPECT_EQ(testsupport::readFile(path), stored);
        }
    }
}

namespace {

// Stores the radio's port (at `radio`) and an EXT client's for `program`, and with a
// `wsjtxPort` a WSJT-X listener on 127.0.0.1 there.
void storeRadioAndExt(Program& program, const QString& radio, const PtyPair& ext, quint16 wsjtxPort = 0) {
    program.store({{"Radio_Serial/SerCommPort", radio},
                   {"Radio_Serial/SerCommBaudrate", 10},
                   {"EXT_Serial/ExtSerCommPort", ext.slavePath()},
                   {"EXT_Serial/ExtSerCommBaudrate", 10}});
    if (wsjtxPort != 0)
        program.store(
            {{"WsjtxUdp/EnableWsjtx", true}, {"WsjtxUdp/LocalPort", int(wsjtxPort)}, {"WsjtxUdp/RemoteIP", "127.0.0.1"}});
}

}  // namespace

// A stream of contacts that never lets up must not take the radio away: the poll goes on, an
// EXT client's "TX0;" reaches the radio and a quit request ends the program while the stream
// continues, and every contact taken is in both files.
TEST(Process, UnderAStreamOfContactsThePollTheRelayAndAQuitGoOn) {
    PtyPair radio, ext;
    Program program;
    const quint16 port = freeUdpPort();
    storeRadioAndExt(program, radio.slavePath(), ext, port);
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;"));
    ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    ASSERT_TRUE(waitUntilListening(port));

    ContactFlood flood(port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.data("WSJT.log").count('\n') >= 200; }, 30000))
        << "the stream is being taken";
    // The radio is off: the poll asks whether it is on, once a second.
    const qsizetype streaming = seen.size();
    ASSERT_TRUE(readUntil(radio, seen, "PS;", streaming)) << "the poll goes on";
    ASSERT_TRUE(readUntil(radio, seen, "PS;", seen.indexOf("PS;", streaming) + 3)) << "and on";
    const qsizetype relayed = seen.size();
    ext.write("TX0;");
    ASSERT_TRUE(readUntil(radio, seen, "TX0;", relayed)) << "the EXT client's command reached the radio";
    const int sentBeforeTheQuit = flood.sent();
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
    // The sender may be waiting for room in the queue when the program ends: its next datagram
    // comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.sent() > sentBeforeTheQuit; }, 10000))
        << "the stream went on to the end";
    flood.stop();

    const QList<QByteArray> inBook = logBookCalls(program.data("vexo.log"));
    const QList<QByteArray> inWsjtLog = wsjtLogCalls(program.data("WSJT.log"));
    EXPECT_GE(inBook.size(), 200);
    EXPECT_EQ(inBook, inWsjtLog) << "every contact taken is in both files";
    // Taken in the order sent, none twice; those not taken were never read from the socket.
    EXPECT_EQ(inBook, flood.calls().mid(0, inBook.size()));
    EXPECT_FALSE(program.errors().contains("only on screen")) << program.errors().right(2000).constData();
}

// Started with its error output piped into a pager (`vexo 2>&1 | less`) that was quit: the
// lines it writes there later have no reader. Each is lost, and the program runs on: a log
// file changed by another program is kept and written anew, the poll goes on, and the EXT
// client's going unkeys the radio.
TEST(Process, AnErrorOutputWithoutAReaderEndsNothing) {
    PtyPair radio, ext;  // the radio is off: its poll asks whether it is on, once a second
    Program program;
    const quint16 port = freeUdpPort();
    storeRadioAndExt(program, radio.slavePath(), ext, port);
    program.writeData("WSJT.log", "<call:5>DL1AA <mode:3>FT8 <eor>\r\n");
    program.pipeErrorOutput();
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;"));
    ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    ASSERT_TRUE(waitUntilListening(port));
    program.endErrorOutputReader();

    // Another program adds a contact to WSJT.log: the next contact from WSJT-X finds it
    // changed, keeps that version beside it and says so.
    {
        QFile wsjtLog(program.dataPath("WSJT.log"));
        ASSERT_TRUE(wsjtLog.open(QIODevice::Append));
        ASSERT_GT(wsjtLog.write("<call:6>W9OTHR <mode:3>FT8 <eor>\r\n"), 0);
    }
    QUdpSocket wsjtx;
    const QByteArray datagram = loggedAdifDatagram("<call:4>F5ZZ <mode:3>FT8 <eor>");
    ASSERT_EQ(wsjtx.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
    // Written anew once the change has been said.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wsjtLogCalls(program.data("WSJT.log")).contains("F5ZZ"); }, 15000))
        << "the contact after the change was saved";
    ASSERT_EQ(program.endingSignal(), 0) << strsignal(program.endingSignal());
    EXPECT_EQ(QDir(program.dataPath()).entryList({"WSJT.log.changed-*"}).size(), 1);
    const qsizetype changed = seen.size();
    ASSERT_TRUE(readUntil(radio, seen, "PS;", changed)) << "the poll goes on";

    // The EXT client goes (its program ends): the port is lost, which is said, and the radio
    // it may have keyed is unkeyed.
    const qsizetype lost = seen.size();
    ext.closeMaster();
    EXPECT_TRUE(readUntil(radio, seen, "TX0;", lost)) << "the EXT port's loss unkeyed the radio";
    ASSERT_EQ(program.endingSignal(), 0) << strsignal(program.endingSignal());
    ASSERT_TRUE(readUntil(radio, seen, "PS;", seen.indexOf("TX0;", lost) + 4)) << "the poll goes on";
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endedNormally());
}

namespace {

// Waits until the program at `pid` is up and the EXT client has keyed the radio: its "TX1;"
// is on the radio's wire.
testing::AssertionResult keyedThroughTheRelay(qint64 pid, PtyPair& radio, PtyPair& ext, QByteArray& seen) {
    if (!readUntil(radio, seen, "PS1;PS1;PS1;")) return testing::AssertionFailure() << "no power-on";
    if (!waitUntilCatching(pid, SIGTERM)) return testing::AssertionFailure() << "the window never came up";
    const qsizetype keyed = seen.size();
    ext.write("TX1;");
    if (!readUntil(radio, seen, "TX1;", keyed)) return testing::AssertionFailure() << "the relay never keyed the radio";
    return testing::AssertionSuccess();
}

}  // namespace

// A crash and an abort end the program where its close cannot run: the radio is unkeyed all
// the same, and the program ends as it would have, by that signal (a sanitizer build reports
// the crashes it watches for first, and then aborts).
TEST(Process, ACrashOrAnAbortUnkeysTheRadioAndEndsTheProgramAsBefore) {
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyPair radio, ext;
        Program program;
        storeRadioAndExt(program, radio.slavePath(), ext);
        testsupport::StartingGate gate;
        testsupport::GatedProgram copy(program, gate);
        ASSERT_TRUE(copy.forked());
        gate.open();
        QByteArray seen;
        ASSERT_TRUE(keyedThroughTheRelay(copy.pid(), radio, ext, seen)) << copy.errors().constData();
        const qsizetype signalled = seen.size();
        copy.signal(sig);
        const int ended = copy.endingSignal();
        EXPECT_TRUE(readUntil(radio, seen, "TX0;", signalled)) << seen.mid(signalled).constData();
        const bool reported = copy.errors().contains("ERROR: AddressSanitizer: ");
        EXPECT_EQ(ended, reported ? SIGABRT : sig) << copy.errors().right(2000).constData();
    }
}

// How the radio came to be keyed when the signal comes.
enum class KeyedBy { ExtClient, RadioReport };

struct EndingSignalCase {
    int sig;
    KeyedBy keyedBy;
};

// "QUIT", "RTMIN_5": the system's short name, which the real-time signals have not.
std::string signalName(int sig) {
    if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "RTMIN_" + std::to_string(sig - SIGRTMIN);
    const char* name = sigabbrev_np(sig);
    return name ? name : std::to_string(sig);
}

std::string caseName(const testing::TestParamInfo<EndingSignalCase>& info) {
    return signalName(info.param.sig) + (info.param.keyedBy == KeyedBy::ExtClient ? "_ExtClient" : "_RadioReport");
}

void PrintTo(const EndingSignalCase& c, std::ostream* os) {
    *os << signalName(c.sig) << (c.keyedBy == KeyedBy::ExtClient ? " keyed by the EXT client" : " keyed by the radio");
}

class SignalsUnderAKeyedRadio : public testing::TestWithParam<EndingSignalCase> {
protected:
    // Started as a job of a shell, so that no signal is ignored and a stop signal stops it;
    // keyed by the EXT client, or by the radio reporting "TX1;" with no EXT port stored.
    testing::AssertionResult startKeyed(KeyedBy keyedBy) {
        m_keyedBy = keyedBy;
        if (keyedBy == KeyedBy::ExtClient) {
            storeRadioAndExt(program, radio.slavePath(), ext);
        } else {
            program.store({{"Radio_Serial/SerCommPort", radio.slavePath()}, {"Radio_Serial/SerCommBaudrate", 10}});
        }
        copy.emplace(program, gate, testsupport::BeforeTheGate{.asAJob = true});
        if (!copy->forked()) return testing::AssertionFailure() << "not forked";
        gate.open();
        if (keyedBy == KeyedBy::ExtClient) return keyedThroughTheRelay(copy->pid(), radio, ext, seen);
        if (!readUntil(radio, seen, "PS1;PS1;PS1;")) return testing::AssertionFailure() << "no power-on";
        if (!waitUntilCatching(copy->pid(), SIGTERM)) return testing::AssertionFailure() << "the window never came up";
        return keyedAgain();
    }
    // Keyed once more, the way it was keyed first; the program has handled it.
    testing::AssertionResult keyedAgain() {
        const qsizetype keyed = seen.size();
        if (m_keyedBy == KeyedBy::ExtClient) {
            ext.write("TX1;");
            if (!readUntil(radio, seen, "TX1;", keyed)) return testing::AssertionFailure() << "the relay never keyed the radio";
        } else {
            radio.write("TX1;");
            if (!readUntil(radio, seen, "AC;", keyed)) return testing::AssertionFailure() << "the TX reply was not handled";
        }
        return testing::AssertionSuccess();
    }
    // Sends `sig` and waits for the "TX0;" it must bring.
    testing::AssertionResult unkeyedBy(int sig) {
        const qsizetype signalled = seen.size();
        copy->signal(sig);
        if (!readUntil(radio, seen, "TX0;", signalled))
            return testing::AssertionFailure() << "no TX0; after SIG" << signalName(sig) << ": "
                                               << seen.mid(signalled).constData();
        return testing::AssertionSuccess();
    }

    PtyPair radio, ext;
    Program program;
    testsupport::StartingGate gate;
    std::optional<testsupport::GatedProgram> copy;
    QByteArray seen;

private:
    KeyedBy m_keyedBy = KeyedBy::ExtClient;
};

// Ctrl+\, a CPU-time limit, a sandbox's refusal, a timer or a user signal nobody handles,
// a real-time signal: each ends the program where its close cannot run. The radio is unkeyed
// first, and the program ends by that signal as it would have (core dump included).
using AnEndingSignal = SignalsUnderAKeyedRadio;

TEST_P(AnEndingSignal, UnkeysTheRadioAndEndsTheProgramAsBefore) {
    ASSERT_TRUE(startKeyed(GetParam().keyedBy)) << copy->errors().constData();
    EXPECT_TRUE(unkeyedBy(GetParam().sig));
    EXPECT_EQ(copy->endingSignal(), GetParam().sig) << copy->errors().right(2000).constData();
}

std::vector<EndingSignalCase> endingSignalCases() {
    std::vector<EndingSignalCase> cases;
    for (const int sig : {SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO,
                          SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
        cases.push_back({sig, KeyedBy::ExtClient});
    cases.push_back({SIGQUIT, KeyedBy::RadioReport});
    cases.push_back({SIGRTMAX, KeyedBy::RadioReport});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Process, AnEndingSignal, testing::ValuesIn(endingSignalCases()), caseName);

// Ctrl+Z, or a background job that reads or writes the terminal: the program stops, as before,
// but never with the radio keyed; continued, it runs on, and the next stop unkeys again.
using AStopSignal = SignalsUnderAKeyedRadio;

TEST_P(AStopSignal, UnkeysTheRadioAndStopsTheProgramEachTime) {
    ASSERT_TRUE(startKeyed(GetParam().keyedBy)) << copy->errors().constData();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(unkeyedBy(GetParam().sig));
        ASSERT_TRUE(copy->stopped()) << "the program was not stopped";
        copy->signal(SIGCONT);
        ASSERT_TRUE(keyedAgain()) << "it runs on where it stopped";
    }
    // It ran on as it was: a quit still closes it normally.
    copy->signal(SIGTERM);
    EXPECT_TRUE(copy->endedWith(0)) << copy->errors().right(2000).constData();
}

INSTANTIATE_TEST_SUITE_P(Process, AStopSignal,
                         testing::Values(EndingSignalCase{SIGTSTP, KeyedBy::ExtClient},
                                         EndingSignalCase{SIGTTIN, KeyedBy::ExtClient},
                                         EndingSignalCase{SIGTTOU, KeyedBy::ExtClient},
                                         EndingSignalCase{SIGTSTP, KeyedBy::RadioReport}),
                         caseName);

// On a slow disk (an SD card, a USB stick, a busy disk) the window's thread spends most of a
// stream of contacts waiting for syncs. A quit signal (a logout, a shutdown that sends SIGKILL
// a second later) unkeys the radio at once all the same, between two of the port's commands;
// the close then runs as always.
TEST(Process, AQuitUnkeysTheRadioAtOnceWhileASaveWaitsForTheDisk) {
    constexpr int kSyncMs = 300;
    PtyPair radio, ext;
    Program program;
    const quint16 port = freeUdpPort();
    storeRadioAndExt(program, radio.slavePath(), ext, port);
    program.slowEverySync(kSyncMs);
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(keyedThroughTheRelay(program.pid(), radio, ext, seen)) << program.errors().constData();
    ASSERT_TRUE(waitUntilListening(port));
    ContactFlood flood(port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logBookCalls(program.data("vexo.log")).size() >= 2; }, 30000))
        << "the stream is being taken";

    const qsizetype signalled = seen.size();
    QElapsedTimer sinceTheSignal;
    sinceTheSignal.start();
    program.signal(SIGTERM);
    ASSERT_TRUE(readUntil(radio, seen, "TX0;", signalled)) << seen.mid(signalled).constData();
    // A sync takes twice as long: before, "TX0;" came only after the save in hand, and the
    // close's own first saves.
    EXPECT_LT(sinceTheSignal.elapsed(), kSyncMs / 2) << seen.mid(signalled).constData();
    // Between two commands, not inside one.
    const QByteArray before = seen.mid(signalled, seen.indexOf("TX0;", signalled) - signalled);
    EXPECT_TRUE(before.isEmpty() || before.endsWith(';')) << before.constData();
    EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
    flood.stop();
    const QList<QByteArray> inBook = logBookCalls(program.data("vexo.log"));
    EXPECT_GE(inBook.size(), 2);
    EXPECT_EQ(inBook, wsjtLogCalls(program.data("WSJT.log"))) << "every contact taken is in both files";
    EXPECT_TRUE(program.stored("FormInfo/Width").isValid()) << "the settings were saved";
}

namespace {

// Hands `bytes` to the far end of `pty` as fast as the program reads them.
bool writeAsTheLineTakes(PtyPair& pty, const QByteArray& bytes) {
    QElapsedTimer t;
    t.start();
    for (qsizetype done = 0; done < bytes.size();) {
        if (t.elapsed() > 30000) return false;
        const ssize_t n = ::write(pty.masterFd(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{pty.masterFd(), POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
    return true;
}

// The radio keyed by the EXT client, the client then sends more than the radio's line holds
// while the radio reads nothing, until the line stalls inside a command. Its last "AI0;" the
// program answers itself: everything before it has been handed to the radio's port by then.
testing::AssertionResult keyedWithTheLineStalled(Program& program, PtyPair& radio, PtyPair& ext, QByteArray& seen,
                                                 const QByteArray& command, int commands) {
    storeRadioAndExt(program, radio.slavePath(), ext);
    if (!program.start()) return testing::AssertionFailure() << "not started";
    if (auto keyed = keyedThroughTheRelay(program.pid(), radio, ext, seen); !keyed) return keyed;
    if (!writeAsTheLineTakes(ext, command.repeated(commands) + "AI0;"))
        return testing::AssertionFailure() << "the program stopped reading its EXT port";
    QByteArray answers;
    if (!readUntil(ext, answers, "AI0;")) return testing::AssertionFailure() << "the client's commands were not all relayed";
    return testing::AssertionSuccess();
}

}  // namespace

// The radio's line stops taking bytes half-way through a command (the radio holding its flow
// control, a virtual port whose reader pauses) when a quit comes. The close gives the line a
// moment: a line that moves again within it gets the rest of the command and then "TX0;", a
// command of its own; one that never moves again holds the end up no longer than that, and
// the error output says the radio may still be keyed.
TEST(Process, AQuitOnAStalledLineWaitsAMomentForTheRestOfTheCommandAndTheUnkey) {
    // Longer than the line holds, many times over: the line stalls inside one of them.
    const QByteArray command = "EX0320" + QByteArray(193, '1') + ";";
    constexpr int kCommands = 400;
    const QByteArray said = "the radio may still be keyed";
    qint64 signalToExitWhenTheLineMoved = -1;
    {
        SCOPED_TRACE("the radio reads again 0.8 s after the quit");
        PtyPair radio, ext;
        Program program;
        QByteArray seen;
        ASSERT_TRUE(keyedWithTheLineStalled(program, radio, ext, seen, command, kCommands))
            << program.errors().constData();
        const qsizetype signalled = seen.size();
        QElapsedTimer sinceTheSignal;
        sinceTheSignal.start();
        program.signal(SIGTERM);
        QThread::msleep(800);
        ASSERT_TRUE(readUntil(radio, seen, "TX0;", signalled)) << program.errors().right(2000).constData();
        EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
        signalToExitWhenTheLineMoved = sinceTheSignal.elapsed();
        seen += radio.readFor(20ms);
        const qsizetype unkey = seen.indexOf("TX0;", signalled);
        EXPECT_TRUE(seen.left(unkey).endsWith(';')) << "as a command of its own: " << seen.mid(unkey - 40, 44).constData();
        EXPECT_EQ(seen.count(command), kCommands) << "every command whole";
        EXPECT_FALSE(program.errors().contains(said));
    }
    {
        SCOPED_TRACE("the radio never reads again");
        PtyPair radio, ext;
        Program program;
        QByteArray seen;
        ASSERT_TRUE(keyedWithTheLineStalled(program, radio, ext, seen, command, kCommands))
            << program.errors().constData();
        QElapsedTimer sinceTheSignal;
        sinceTheSignal.start();
        program.signal(SIGTERM);
        EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
        // The line's 2 s, and no more than the close took beside it when the line moved.
        EXPECT_LT(sinceTheSignal.elapsed(), 2000 + 2 * signalToExitWhenTheLineMoved);
        EXPECT_TRUE(program.errors().contains(said)) << program.errors().right(2000).constData();
    }
}

// Started with HUP, INT or TERM set to be ignored (`nohup`, a shell's background job that must
// outlive a Ctrl+C): that signal ends nothing and unkeys nothing, as the user asked; the other
// quit signals still close the program.
TEST(Process, AQuitSignalSetToBeIgnoredAtTheStartStaysIgnored) {
    for (const int ignored : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(ignored));
        const int other = ignored == SIGTERM ? SIGINT : SIGTERM;
        PtyPair radio, ext;
        Program program;
        storeRadioAndExt(program, radio.slavePath(), ext);
        testsupport::StartingGate gate;
        testsupport::GatedProgram copy(program, gate, {.asAJob = true, .ignored = ignored});
        ASSERT_TRUE(copy.forked());
        gate.open();
        QByteArray seen;
        ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;")) << copy.errors().constData();
        ASSERT_TRUE(waitUntilCatching(copy.pid(), other)) << copy.errors().constData();
        EXPECT_FALSE(testsupport::catchesSignal(copy.pid(), ignored));

        const qsizetype signalled = seen.size();
        copy.signal(ignored);
        // The client keys the radio after the signal: the program relays it, and sent no
        // "TX0;" before it.
        ext.write("TX1;");
        ASSERT_TRUE(readUntil(radio, seen, "TX1;", signalled)) << copy.errors().right(2000).constData();
        EXPECT_EQ(seen.indexOf("TX0;", signalled), -1) << seen.mid(signalled).constData();
        EXPECT_TRUE(copy.running());

        const qsizetype quit = seen.size();
        copy.signal(other);
        EXPECT_TRUE(readUntil(radio, seen, "TX0;", quit)) << seen.mid(quit).constData();
        EXPECT_TRUE(copy.endedWith(0)) << copy.errors().right(2000).constData();
    }
}

namespace {

// The signals a thread of `pid` blocks, from its status.
quint64 blockedSignals(qint64 pid, const QString& thread) {
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(thread));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

}  // namespace

// The window's thread can sit in a sync of a slow disk, where no signal reaches it: one thread
// of its own, and only that one, takes the quit signals; every other thread (the window's,
// the toolkit's, the workers') blocks all three.
TEST(Process, OneThreadOfItsOwnAloneTakesTheQuitSignals) {
    PtyPair radio, ext;
    Program program;
    storeRadioAndExt(program, radio.slavePath(), ext);
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(keyedThroughTheRelay(program.pid(), radio, ext, seen)) << program.errors().constData();

    const quint64 quits = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGHUP - 1));
    const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(program.pid())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_GT(threads.size(), 2);
    QStringList takers;
    for (const QString& thread : threads) {
        const quint64 blocked = blockedSignals(program.pid(), thread) & quits;
        EXPECT_TRUE(blocked == 0 || blocked == quits) << "thread " << thread.toStdString() << " blocks only some";
        if (blocked == 0) takers << thread;
    }
    ASSERT_EQ(takers.size(), 1) << takers.join(' ').toStdString();
    EXPECT_NE(takers.first(), QString::number(program.pid())) << "not the window's thread";

    const qsizetype signalled = seen.size();
    program.signal(SIGTERM);
    EXPECT_TRUE(readUntil(radio, seen, "TX0;", signalled));
    EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
}

namespace {

// Where the client that keys the radio sits, and when its "TX1;" comes.
struct RelayAfterAQuitCase {
    const char* name;
    const char* group;  // the client's port in the settings
    const char* portValue;
    const char* baudValue;
    // Its "TX1;" waits in the line from the launch on (the client started first), and the
    // quit comes during the start-up; otherwise it keys the radio under a stream of contacts
    // on a slow disk and writes "TX1;" again once the quit has unkeyed.
    bool queuedFromTheLaunch;
};

void PrintTo(const RelayAfterAQuitCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// From the moment a quit comes, the EXT and SDR relays forward nothing more to the radio: the
// quit's "TX0;" is the last thing a client's command could follow, and the close's own "TX0;"
// the last thing the radio gets. On a slow disk (an SD card, a USB stick) the window's thread
// goes on with the contact in hand for a few of the disk's syncs after the quit's "TX0;": a
// client keying the radio then must not key it again until the close.
class ARelayAfterAQuit : public testing::TestWithParam<RelayAfterAQuitCase> {};

TEST_P(ARelayAfterAQuit, ForwardsNothingMoreToTheRadio) {
    const RelayAfterAQuitCase& c = GetParam();
    PtyPair radio, client;
    Program program;
    const quint16 port = freeUdpPort();
    program.store({{"Radio_Serial/SerCommPort", radio.slavePath()},
                   {"Radio_Serial/SerCommBaudrate", 10},
                   {QString::fromLatin1(c.group) + "/" + c.portValue, client.slavePath()},
                   {QString::fromLatin1(c.group) + "/" + c.baudValue, 10}});
    QByteArray seen;
    qsizetype signalled = 0, quitsUnkey = -1;
    if (c.queuedFromTheLaunch) {
        client.write("TX1;");
        ASSERT_TRUE(program.start());
        // The quit comes while the radio's power-on waits for the radio to wake.
        ASSERT_TRUE(readUntil(radio, seen, "PS1;"));
        signalled = seen.size();
        program.signal(SIGTERM);
    } else {
        program.store(
            {{"WsjtxUdp/EnableWsjtx", true}, {"WsjtxUdp/LocalPort", int(port)}, {"WsjtxUdp/RemoteIP", "127.0.0.1"}});
        program.slowEverySync(300);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;"));
        ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
        const qsizetype keyed = seen.size();
        client.write("TX1;");
        ASSERT_TRUE(readUntil(radio, seen, "TX1;", keyed)) << "the relay keyed the radio";
        ASSERT_TRUE(waitUntilListening(port));
        ContactFlood flood(port);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logBookCalls(program.data("vexo.log")).size() >= 2; }, 30000))
            << "the stream is being taken";
        signalled = seen.size();
        program.signal(SIGTERM);
        ASSERT_TRUE(readUntil(radio, seen, "TX0;", signalled)) << seen.mid(signalled).constData();
        quitsUnkey = seen.indexOf("TX0;", signalled);
        // The client keys again, while the window's thread is still at the contact in hand.
        client.write("TX1;");
        EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
        flood.stop();
    }
    if (c.queuedFromTheLaunch) {
        EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
    }
    seen += radio.readFor(20ms);  // anything still buffered once the program is gone
    const QByteArray afterTheQuit = seen.mid(signalled);
    EXPECT_FALSE(afterTheQuit.contains("TX1;")) << afterTheQuit.constData();
    if (quitsUnkey >= 0) {
        // Behind the quit's "TX0;" only the close's own, if any: no poll, no relayed command.
        QByteArray behind = seen.mid(quitsUnkey + 4);
        EXPECT_EQ(behind.replace("TX0;", ""), "") << seen.mid(quitsUnkey).constData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Process, ARelayAfterAQuit,
    testing::Values(RelayAfterAQuitCase{"Ext", "EXT_Serial", "ExtSerCommPort", "ExtSerCommBaudrate", false},
                    RelayAfterAQuitCase{"Sdr", "SDR_Serial", "SdrSerCommPort", "SdrSerCommBaudrate", false},
                    RelayAfterAQuitCase{"ExtQueuedFromTheLaunch", "EXT_Serial", "ExtSerCommPort",
                                        "ExtSerCommBaudrate", true}),
    [](const testing::TestParamInfo<RelayAfterAQuitCase>& info) { return std::string(info.param.name); });

namespace {

// An X server of its own (Xvfb), until it is killed or this goes.
class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        // It picks a free display and says which on its output.
        m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1400x900x24"});
        if (!m_server.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!m_server.canReadLine() && t.elapsed() < 30000 && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty()) m_display = ":" + QString::fromLatin1(number);
    }
    ~XServer() { kill(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Empty when no server could be started.
    QString display() const { return m_display; }
    void kill() {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
    QString m_display;
};

}  // namespace

// The display goes (the X server ends, a remote display is dropped) under a keyed radio: the
// toolkit ends the program with code 1 at once. The radio is unkeyed and the settings saved
// first; nobody can answer a box any more, so what could not be saved is said on the error
// output.
TEST(Process, TheDisplayGoingAwayUnkeysTheRadioAndSavesWhatItCanBeforeTheProgramEnds) {
    for (const bool settingsRefused : {false, true}) {
        SCOPED_TRACE(settingsRefused ? "the settings cannot be written" : "the settings can be written");
        XServer x;
        if (x.display().isEmpty()) GTEST_SKIP() << "no X server (Xvfb) can be started here";
        PtyPair radio, ext;
        Program program;
        program.setEnv("QT_QPA_PLATFORM", "xcb");
        program.setEnv("DISPLAY", x.display());
        storeRadioAndExt(program, radio.slavePath(), ext);
        ASSERT_TRUE(program.start());
        QByteArray seen;
        ASSERT_TRUE(keyedThroughTheRelay(program.pid(), radio, ext, seen)) << program.errors().constData();
        const QString settingsFolder = QFileInfo(program.settingsPath()).path();
        if (settingsRefused) {
            // A file where the settings folder was: refused even to root.
            ASSERT_TRUE(QDir(settingsFolder).removeRecursively());
            testsupport::writeFile(settingsFolder, "not a folder");
        }
        const qsizetype lost = seen.size();
        x.kill();
        EXPECT_TRUE(program.endedWith(1)) << program.errors().right(2000).constData();
        EXPECT_TRUE(readUntil(radio, seen, "TX0;", lost)) << seen.mid(lost).constData();
        const QByteArray errors = program.errors();
        EXPECT_TRUE(errors.contains("The X11 connection broke")) << errors.right(2000).constData();
        if (settingsRefused) {
            const QByteArray said = "Settings could not be written to " + QFile::encodeName(program.settingsPath());
            EXPECT_TRUE(errors.contains(said)) << errors.right(2000).constData();
        } else {
            EXPECT_TRUE(program.stored("FormInfo/Width").isValid()) << "the settings were saved";
            EXPECT_EQ(program.stored("EXT_Serial/ExtSerCommPort").toString(), ext.slavePath());
        }
    }
}

#ifdef SIMRADIO_PATH

namespace {

// The simulated radio (tools/) as a process of its own on a pseudo-terminal, answering as a
// radio does; what it receives is read back from its log.
class SimulatedRadioProcess {
public:
    explicit SimulatedRadioProcess(int model) {
        m_sim.start(QStringLiteral(SIMRADIO_PATH), {"--model", QString::number(model), "--verbose"});
        if (m_sim.waitForStarted(5000) && m_sim.waitForReadyRead(5000))
            m_path = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
    }
    ~SimulatedRadioProcess() {
        m_sim.terminate();
        m_sim.waitForFinished(3000);
    }
    SimulatedRadioProcess(const SimulatedRadioProcess&) = delete;
    SimulatedRadioProcess& operator=(const SimulatedRadioProcess&) = delete;
    // The port a client opens; empty when the simulator did not start.
    QString path() const { return m_path; }
    // Every byte it has received so far, in order.
    QByteArray received() {
        m_log += m_sim.readAllStandardError();
        QByteArray bytes;
        for (const QByteArray& line : m_log.split('\n'))
            if (line.startsWith("vexo-simradio: << ")) bytes += line.mid(18);
        return bytes;
    }
    // What it has said so far, as a place to look from.
    qsizetype said() { return (m_log += m_sim.readAllStandardError()).size(); }
    // Waits until it has said `event` ("port closed by client") after `from`.
    bool waitUntilSaid(const QByteArray& event, qsizetype from) {
        QElapsedTimer t;
        t.start();
        while (said() >= 0 && m_log.indexOf(event, from) < 0 && t.elapsed() < 15000) m_sim.waitForReadyRead(20);
        return m_log.indexOf(event, from) >= 0;
    }
    bool waitUntilReceived(const QByteArray& wanted, qsizetype from = 0) {
        QElapsedTimer t;
        t.start();
        while (received().indexOf(wanted, from) < 0 && t.elapsed() < 15000) m_sim.waitForReadyRead(20);
        return received().indexOf(wanted, from) >= 0;
    }

private:
    QProcess m_sim;
    QString m_path;
    QByteArray m_log;
};

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

}  // namespace

// A quit under a stream of contacts, with the radio answering the poll: the close runs once
// the handler at work has returned and is the last thing the program does. No reply is
// handled against the closed port, no contact is taken after it, and the program is gone at
// once.
TEST(Process, AQuitUnderAStreamOfContactsAndRadioRepliesIsTheLastThingTheProgramDoes) {
    SimulatedRadioProcess radio(670);
    ASSERT_FALSE(radio.path().isEmpty());
    PtyPair ext;  // an EXT client: the radio may be keyed, and the quit unkeys it
    Program program;
    const quint16 port = freeUdpPort();
    storeRadioAndExt(program, radio.path(), ext, port);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(waitUntilCatching(program.pid(), SIGTERM)) << "the window came up";
    ASSERT_TRUE(waitUntilListening(port));
    ASSERT_TRUE(radio.waitUntilReceived("ID;")) << "the radio is asked";

    ContactFlood flood(port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.data("WSJT.log").count('\n') >= 200; }, 30000))
        << "the stream is being taken";
    const qsizetype polled = radio.received().size();
    ASSERT_TRUE(radio.waitUntilReceived(";", polled)) << "the poll goes on under the stream";
    const qsizetype signalled = radio.received().size();
    const qsizetype saidBefore = radio.said();
    QElapsedTimer sinceTheSignal;
    sinceTheSignal.start();
    program.signal(SIGTERM);
    ASSERT_TRUE(radio.waitUntilReceived("TX0;", signalled)) << "never unkeyed: " << radio.received().right(300).constData();
    // The close closes the radio's port before its own saves (the contacts its last turn took
    // are saved before that).
    ASSERT_TRUE(radio.waitUntilSaid("port closed by client", saidBefore)) << "the close never began";
    const qint64 book = fileSize(program.dataPath("vexo.log"));
    const qint64 wsjtLog = fileSize(program.dataPath("WSJT.log"));
    EXPECT_TRUE(program.endedNormally()) << program.errors().right(2000).constData();
    const qint64 ended = sinceTheSignal.elapsed();
    flood.stop();
    EXPECT_EQ(fileSize(program.dataPath("vexo.log")), book) << "vexo.log written after the close";
    EXPECT_EQ(fileSize(program.dataPath("WSJT.log")), wsjtLog) << "WSJT.log written after the close";
    EXPECT_FALSE(program.errors().contains("device not open")) << program.errors().right(2000).constData();
    // It ends in about 0.1 s; the bound leaves room for a loaded machine.
    EXPECT_LT(ended, 1000);
}

// A quit that lands in the start-up sweep of the radio's state, on a slow disk under a stream
// of contacts: each of the sweep's queries brings a reply, and each reply's handling lets the
// next contact's turn in. The quit ends the sweep where it is, and the close runs as soon as
// the turn in hand is done: the program is gone within a few turns of the same disk.
TEST(Process, AQuitDuringTheStartUpSweepClosesWithinAFewTurnsOfASlowDisk) {
    constexpr int kSyncMs = 300;
    SimulatedRadioProcess radio(670);
    ASSERT_FALSE(radio.path().isEmpty());
    PtyPair ext;  // an EXT client: the radio may be keyed
    Program program;
    const quint16 port = freeUdpPort();
    storeRadioAndExt(program, radio.path(), ext, port);
    program.slowEverySync(kSyncMs);
    ASSERT_TRUE(program.start());
    // The listener is bound before the radio's power-on: the stream is there when the sweep
    // begins, as with WSJT-X already running.
    ASSERT_TRUE(waitUntilListening(port));
    ContactFlood flood(port);
    const QByteArray first(CatStartupQueries[0].data(), qsizetype(CatStartupQueries[0].size()));
    const QByteArray last(CatStartupQueries[43].data(), qsizetype(CatStartupQueries[43].size()));
    ASSERT_TRUE(radio.waitUntilReceived("ID;")) << "the radio answered";
    const qsizetype answered = radio.received().indexOf("ID;");
    ASSERT_TRUE(radio.waitUntilReceived(first, answered)) << "the sweep began";

    // A turn of this disk in this run: the time the stream takes per contact, meanwhile.
    const qsizetype before = logBookCalls(program.data("vexo.log")).size();
    QElapsedTimer turns;
    turns.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logBookCalls(program.data("vexo.log")).size() >= before + 3; }, 60000))
        << "the stream is being taken";
    const qint64 turn = turns.elapsed() / (logBookCalls(program.data("vexo.log")).size() - before);
    const qsizetype signalled = radio.received().size();
    const qsizetype saidBefore = radio.said();
    ASSERT_LT(radio.received().indexOf(last, answered), 0) << "the sweep still runs";

    QElapsedTimer sinceTheSignal;
    sinceTheSignal.start();
    program.signal(SIGTERM);
    const bool ended = program.endedNormally(120000);
    const qint64 exit = sinceTheSignal.elapsed();
    flood.stop();
    ASSERT_TRUE(ended) << program.errors().right(2000).constData();
    // The turn in hand, then the close's own saves (settings, API keys): a few turns at most.
    EXPECT_LT(exit, 6 * turn) << "gone " << exit << " ms after the signal; a turn takes " << turn << " ms";
    // The quit's "TX0;" went out at once; behind it the sweep sent nothing more, nor did the
    // poll: only the close's own "TX0;", if any.
    ASSERT_TRUE(radio.waitUntilSaid("port closed by client", saidBefore)) << "all the radio got is in its log";
    const QByteArray received = radio.received();
    const qsizetype quitsUnkey = received.indexOf("TX0;", signalled);
    ASSERT_GE(quitsUnkey, 0) << received.mid(signalled).constData();
    QByteArray behind = received.mid(quitsUnkey + 4);
    EXPECT_EQ(behind.replace("TX0;", ""), "") << "after the quit: " << received.mid(quitsUnkey).constData();
    EXPECT_TRUE(program.stored("FormInfo/Width").isValid()) << "the settings were saved";
    const QList<QByteArray> inBook = logBookCalls(program.data("vexo.log"));
    EXPECT_EQ(inBook, wsjtLogCalls(program.data("WSJT.log"))) << "every contact taken is in both files";
}

#endif
