// The program as a process: started, asked to quit by the system, and what it leaves.
#include "support/http_fixture.h"
#include "support/program_process.h"
#include "support/pty.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>

using namespace std::chrono_literals;
using testsupport::HttpFixture;
using testsupport::Program;
using testsupport::PtyPair;
using testsupport::readUntil;
using testsupport::waitUntilCatching;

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
                   {"DimmerSettings/DimmerValue", "DA00;"}});
    ASSERT_TRUE(program.start());
    QByteArray seen;
    ASSERT_TRUE(readUntil(radio, seen, "PS1;PS1;PS1;"));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally()) << "the box must not hold the exit";
    seen += radio.readFor(20ms);
    EXPECT_FALSE(seen.contains("DA00;")) << "the start-up stopped at the box: " << seen.constData();
    // The close saved what was loaded and left the rest as stored.
    EXPECT_TRUE(program.stored("FormInfo/Width").isValid());
    EXPECT_EQ(program.stored("User_Info/MyCall").toString(), "K1ABC");
    EXPECT_EQ(program.stored("Radio_Serial/SerCommPort").toString(), radio.slavePath());
    EXPECT_EQ(program.stored("EXT_Serial/ExtSerCommPort").toString(), "/nonexistent/ttyEXT");
    EXPECT_EQ(program.stored("DimmerSettings/DimmerValue").toString(), "DA00;");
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
