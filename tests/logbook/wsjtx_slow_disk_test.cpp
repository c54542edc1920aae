// WSJT-X contacts on a slow disk (an SD card, a USB stick, a busy disk): each contact's saves
// wait for the disk's syncs, and the intake's turns count that time in, so the radio's poll,
// the EXT relay and a quit request go on while a stream of contacts comes.
#include "platform/durable_file.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "support/contact_flood.h"
#include "support/file_bytes.h"
#include "support/program_process.h"
#include "support/pty.h"
#include "support/simulator_fixture.h"
#include "support/wsjtx_datagram.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef SIMRADIO_PATH

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::readFile;
using testsupport::udpListening;

namespace {

// The radio's port, noting what the program hands it and when.
class TappedPort : public platform::SerialPort {
public:
    using platform::SerialPort::SerialPort;
    void write(const QByteArray& bytes) override {
        writes.push_back({Clock::now(), bytes});
        platform::SerialPort::write(bytes);
    }
    struct Write {
        Clock::time_point at;
        QByteArray bytes;
    };
    std::vector<Write> writes;

    // Commands a second written from `from` to `to`.
    double commandsPerSecond(Clock::time_point from, Clock::time_point to) const {
        qsizetype commands = 0;
        for (const Write& w : writes)
            if (w.at >= from && w.at < to) commands += w.bytes.count(';');
        return double(commands) / std::chrono::duration<double>(to - from).count();
    }
    // When `command` was first written at or after `from`; nothing when it never was.
    std::optional<Clock::time_point> firstAfter(Clock::time_point from, const QByteArray& command) const {
        for (const Write& w : writes)
            if (w.at >= from && w.bytes.contains(command)) return w.at;
        return std::nullopt;
    }
};

qint64 milliseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// What the radio's poll gets while the window's thread does a turn's disk work in `folder` (a
// contact's two syncs, then WSJT.log's one) at every run of the message loop, as an intake
// that keeps to its turns does under a stream that never lets up: as this run's disk and this
// machine's load allow.
struct BetweenTurns {
    double commandsPerSecond = 0;
    Clock::duration longestTurn{};
};
BetweenTurns pollBetweenTurnsOfDiskWork(const TappedPort& radio, const QString& folder, std::chrono::seconds span) {
    const QString book = folder + "/turns.log";
    const QString lines = folder + "/turns.lines";
    testsupport::writeFile(book, "0");
    testsupport::writeFile(lines, "");
    platform::FileStamp bookStamp = platform::stampFile(book), linesStamp = platform::stampFile(lines);
    // A socket that stays readable, as the WSJT-X port under the stream does.
    int readable[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, readable) != 0 || ::write(readable[1], "x", 1) != 1)
        return {};
    BetweenTurns measured;
    QSocketNotifier notifier(readable[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const Clock::time_point turn = Clock::now();
        const QByteArray row(60, 'r'), line(40, 'l');
        if (const platform::DiskWrite w = platform::appendInPlace(book, bookStamp, row, "1"); w.ok()) bookStamp = w.stamp;
        if (const platform::DiskWrite w = platform::appendInPlace(lines, linesStamp, line, {}); w.ok())
            linesStamp = w.stamp;
        measured.longestTurn = std::max(measured.longestTurn, Clock::now() - turn);
    });
    const Clock::time_point from = Clock::now();
    while (Clock::now() - from < span) QTest::qWait(10);
    const Clock::time_point to = Clock::now();
    notifier.setEnabled(false);
    ::close(readable[0]);
    ::close(readable[1]);
    measured.commandsPerSecond = radio.commandsPerSecond(from, to);
    return measured;
}

// WSJT.log's saves, told from the syncs: at the sync that ends a save the file has grown
// since the sync before.
class WsjtLogSaves {
public:
    explicit WsjtLogSaves(QString path) : m_path(std::move(path)) {}
    // From the window's thread, before each sync.
    void atSync() {
        const qint64 size = QFileInfo(m_path).size();
        if (size > m_size) ++m_count;
        m_size = size;
    }
    qsizetype count() const { return m_count; }

private:
    QString m_path;
    qint64 m_size = 0;
    qsizetype m_count = 0;
};

}  // namespace

class WsjtxOnASlowDisk : public testsupport::SimulatedRadio {
protected:
    void SetUp() override {
        SimulatedRadio::SetUp();
        platform::services().makeSerialPort = [this](QObject* parent) -> platform::SerialPort* {
            if (radio) return new platform::SerialPort(parent);
            radio = new TappedPort(parent);
            return radio;
        };
    }
    TappedPort* radio = nullptr;  // the first port the window makes
};

TEST_F(WsjtxOnASlowDisk, ThePollTheRelayAndAQuitGoOnUnderAStreamOfContacts) {
    // Every sync of the files takes 8 ms more than the disk's own.
    const auto wsjtLogSaves = std::make_shared<WsjtLogSaves>(dataDir() + "/WSJT.log");
    platform::services().beforeDiskSync = [wsjtLogSaves] {
        std::this_thread::sleep_for(8ms);
        wsjtLogSaves->atSync();
    };
    ASSERT_TRUE(openOnSimulator(670));
    ASSERT_TRUE(waitForSetUp(670, 20000));
    testsupport::PtyPair ext;
    form->ExtCatSerPortCombo->setPortText(ext.slavePath());
    form->OpenExtPort();
    ASSERT_TRUE(form->ExtSerComm->isOpen());
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    form->WsjtxPortEdit->setText(QString::number(port));
    form->AdvIPEdit1->setText(QStringLiteral("127.0.0.1"));
    form->WsjtEnableCheckBox->setChecked(true);
    ASSERT_EQ(form->WsjtxListener->state(), QAbstractSocket::BoundState);

    const Clock::time_point idleFrom = Clock::now();
    QTest::qWait(3000);
    const Clock::time_point idleTo = Clock::now();
    const BetweenTurns betweenTurns = pollBetweenTurnsOfDiskWork(*radio, workDir(), 3s);

    // A quit request comes as a signal does: at any moment, from outside the window's thread,
    // waking the message loop through a socket.
    int wake[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake), 0);
    Clock::time_point closeBegan, closed;
    int takenInTurns = 0;  // the close takes what waits in one last turn of its own
    QSocketNotifier notifier(wake[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        notifier.setEnabled(false);
        closeBegan = Clock::now();
        takenInTurns = form->LoggedQsoCount;
        form->FormClose();
        closed = Clock::now();
    });

    // Under the stream the window's thread may stay inside a handler that runs the message
    // loop itself, this test's wait with it: the steps are taken from a thread of their own
    // at set times, and the program's steps are timed where they happen.
    testsupport::ContactFlood flood(port);
    Clock::time_point streamFrom, streamTo, requested;
    Clock::time_point relayed[3];
    std::thread steps([&] {
        std::this_thread::sleep_for(2s);  // the stream being taken
        streamFrom = Clock::now();
        std::this_thread::sleep_for(3s);
        streamTo = Clock::now();
        // An EXT client's command on its way to the radio.
        for (Clock::time_point& sent : relayed) {
            sent = Clock::now();
            ext.write("TX0;");
            std::this_thread::sleep_for(700ms);
        }
        requested = Clock::now();
        const char b = 1;
        EXPECT_EQ(::write(wake[1], &b, 1), 1);
    });
    const bool acted = waitFor([&] { return closed != Clock::time_point(); }, 120000);
    steps.join();
    flood.stop();
    ::close(wake[0]);
    ::close(wake[1]);
    ASSERT_TRUE(acted) << "the close ran";

    // Rates and times of the same run, so that a loaded machine slows both sides alike. The
    // poll ticks only where the message loop runs, between turns: on a disk that the machine's
    // other work makes slower still, it loses ticks however well the intake keeps to its
    // turns, and as many as it loses between turns of the same disk work.
    const double idle = radio->commandsPerSecond(idleFrom, idleTo);
    ASSERT_GT(idle, 1.0) << "the radio is polled";
    EXPECT_GE(radio->commandsPerSecond(streamFrom, streamTo), std::min(idle, betweenTurns.commandsPerSecond) * 2 / 3)
        << "commands a second before the stream " << idle << ", between turns of its disk work "
        << betweenTurns.commandsPerSecond;
    // A command from the EXT client or a quit request waits for the turn at work and the
    // message loop's run behind it: a few turns of the same disk work at most.
    const Clock::duration wait = std::max<Clock::duration>(500ms, 3 * betweenTurns.longestTurn);
    for (const Clock::time_point& sent : relayed) {
        const std::optional<Clock::time_point> onItsWay = radio->firstAfter(sent, "TX0;");
        ASSERT_TRUE(onItsWay.has_value());
        EXPECT_LT(*onItsWay - sent, wait) << "the EXT client's TX0; after " << milliseconds(*onItsWay - sent) << " ms";
    }
    EXPECT_LT(closeBegan - requested, wait) << "the close began " << milliseconds(closeBegan - requested) << " ms";
    EXPECT_LT(closed - closeBegan, 5s) << "the close took " << milliseconds(closed - closeBegan) << " ms";

    const QList<QByteArray> inBook = testsupport::logBookCalls(readFile(dataDir() + "/vexo.log"));
    EXPECT_GE(inBook.size(), 20) << "the stream was taken";
    EXPECT_EQ(inBook, testsupport::wsjtLogCalls(readFile(dataDir() + "/WSJT.log"))) << "the same contacts in both";
    EXPECT_EQ(inBook, flood.calls().mid(0, inBook.size())) << "in the order sent, none twice";
    // A contact's two syncs (16 ms) and the last WSJT.log save's one (8 ms) fill a turn: each
    // turn takes one contact and saves WSJT.log once; only the first has no save before it.
    EXPECT_GE(wsjtLogSaves->count(), takenInTurns - 1) << "WSJT.log saves for " << takenInTurns << " contacts";
}

#endif


// WSJT-X logs several contacts at once in its fox mode. On a slow disk the first of them
// starts a turn that waits for the disk's syncs, and the others wait in the socket's queue;
// a quit that comes right after (a logout, a shutdown) finds them there. The close takes them
// all and saves them with its own save, in both files, in the order sent.
TEST(WsjtxOnASlowDiskProcess, AQuitRightAfterABurstOfContactsSavesEveryOneOfThem) {
    constexpr int kSyncMs = 300;
    constexpr int kBurst = 10;
    testsupport::Program program;
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    program.store({{"WsjtxUdp/EnableWsjtx", true}, {"WsjtxUdp/LocalPort", int(port)}, {"WsjtxUdp/RemoteIP", "127.0.0.1"}});
    program.slowEverySync(kSyncMs);
    ASSERT_TRUE(program.start());
    // WSJT.log is made by the start-up's last step, after the listener has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(program.dataPath("WSJT.log")) && udpListening(port); },
                                60000))
        << program.errors().constData();

    QUdpSocket wsjtx;
    QList<QByteArray> calls;
    for (int i = 0; i < kBurst; ++i) {
        const QByteArray call = "K" + QByteArray::number(100000 + i);
        const QByteArray d = testsupport::loggedAdifDatagram("<call:7>" + call + " <name:4>Anna <mode:3>FT8 <eor>");
        ASSERT_EQ(wsjtx.writeDatagram(d, QHostAddress::LocalHost, port), d.size());
        calls << call;
    }
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endedNormally(60000)) << program.errors().right(2000).constData();
    EXPECT_EQ(testsupport::logBookCalls(program.data("vexo.log")), calls) << program.errors().right(2000).constData();
    EXPECT_EQ(testsupport::wsjtLogCalls(program.data("WSJT.log")), calls);
}
