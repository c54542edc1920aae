// WSJT-X contacts on a slow disk (an SD card, a USB stick, a busy disk): each contact's saves
// wait for the disk's syncs, and the intake's turns count that time in, so the radio's poll,
// the EXT relay and a quit request go on while a stream of contacts comes.
#include "platform/serial_port.h"
#include "platform/services.h"
#include "support/contact_flood.h"
#include "support/file_bytes.h"
#include "support/pty.h"
#include "support/simulator_fixture.h"

#include <QLineEdit>
#include <QSocketNotifier>
#include <QUdpSocket>
#include <chrono>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef SIMRADIO_PATH

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::readFile;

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
    platform::services().beforeDiskSync = [] { std::this_thread::sleep_for(8ms); };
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

    // A quit request comes as a signal does: at any moment, from outside the window's thread,
    // waking the message loop through a socket.
    int wake[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake), 0);
    Clock::time_point closeBegan, closed;
    QSocketNotifier notifier(wake[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        notifier.setEnabled(false);
        closeBegan = Clock::now();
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

    // Rates of the same run, so that a loaded machine slows both alike.
    const double idle = radio->commandsPerSecond(idleFrom, idleTo);
    ASSERT_GT(idle, 1.0) << "the radio is polled";
    EXPECT_GE(radio->commandsPerSecond(streamFrom, streamTo), idle * 2 / 3) << "commands a second before the stream " << idle;
    for (const Clock::time_point& sent : relayed) {
        const std::optional<Clock::time_point> onItsWay = radio->firstAfter(sent, "TX0;");
        ASSERT_TRUE(onItsWay.has_value());
        EXPECT_LT(*onItsWay - sent, 500ms) << "the EXT client's TX0; after " << milliseconds(*onItsWay - sent) << " ms";
    }
    EXPECT_LT(closeBegan - requested, 500ms) << "the close began " << milliseconds(closeBegan - requested) << " ms";
    EXPECT_LT(closed - closeBegan, 5s) << "the close took " << milliseconds(closed - closeBegan) << " ms";

    const QList<QByteArray> inBook = testsupport::logBookCalls(readFile(dataDir() + "/vexo.log"));
    EXPECT_GE(inBook.size(), 20) << "the stream was taken";
    EXPECT_EQ(inBook, testsupport::wsjtLogCalls(readFile(dataDir() + "/WSJT.log"))) << "the same contacts in both";
    EXPECT_EQ(inBook, flood.calls().mid(0, inBook.size())) << "in the order sent, none twice";
}

#endif
