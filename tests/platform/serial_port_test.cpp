#include "platform/serial_port.h"
#include "support/pty.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::PtyPair;

namespace {

// The port's own QSerialPort, whose error signal the test raises as Qt would.
QSerialPort* innerPort(platform::SerialPort& port) { return port.findChild<QSerialPort*>(); }

}  // namespace

TEST(SerialPort, OneReadErrorAloneIsNoLossButARepeatedOneOrAResourceErrorIs) {
    PtyPair pty;
    platform::SerialPort port;
    port.setPortName(pty.slavePath());
    port.open();
    ASSERT_TRUE(port.isOpen());
    QSignalSpy lost(&port, &platform::SerialPort::deviceLost);
    QSerialPort* inner = innerPort(port);
    ASSERT_NE(inner, nullptr);

    // A wake-up that found nothing to read, now and then, between data.
    for (int i = 0; i < 3; ++i) {
        emit inner->errorOccurred(QSerialPort::ReadError);
        pty.write("FA014074000;");
        ASSERT_TRUE(QTest::qWaitFor([&] { return inner->bytesAvailable() > 0; }, 2000));
        inner->readAll();
    }
    emit inner->errorOccurred(QSerialPort::ReadError);
    QTest::qWait(120);  // the lone error is forgotten
    emit inner->errorOccurred(QSerialPort::ReadError);
    QTest::qWait(120);
    EXPECT_EQ(lost.count(), 0);

    // A device that is gone repeats the error at once.
    emit inner->errorOccurred(QSerialPort::ReadError);
    emit inner->errorOccurred(QSerialPort::ReadError);
    ASSERT_TRUE(lost.wait(1000));
    EXPECT_EQ(lost.count(), 1);

    platform::SerialPort other;
    PtyPair second;
    other.setPortName(second.slavePath());
    other.open();
    QSignalSpy otherLost(&other, &platform::SerialPort::deviceLost);
    emit innerPort(other)->errorOccurred(QSerialPort::ResourceError);
    ASSERT_TRUE(otherLost.wait(1000));
}

// Qt's serial lock-file code cuts such a name at a NUL and leaves a lock file behind on
// which the next open of the name overflows the stack: the name never reaches it.
TEST(SerialPort, ANameHoldingAControlCharacterIsRefusedBeforeTheSystemSeesIt) {
    const QString stem = QStringLiteral("vexo-test-%1").arg(QCoreApplication::applicationPid());
    const std::pair<char, const char*> cases[] = {{'\0', "<00>"}, {'\t', "<09>"}, {'\n', "<0A>"}, {'\x1b', "<1B>"},
                                                  {'\x7f', "<7F>"}};
    for (const auto& [control, shown] : cases) {
        SCOPED_TRACE(shown);
        // Twice: the first attempt must leave nothing behind that breaks the second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            platform::SerialPort port;
            port.setPortName(stem + QChar(control) + QStringLiteral("z"));
            try {
                port.open();
                ADD_FAILURE() << "opened";
            } catch (const platform::PortError& e) {
                EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                          "\"" + stem + shown + "z\": not a port name: it holds a control character");
            }
            EXPECT_FALSE(port.isOpen());
        }
        for (const char* lockDir : {"/var/lock", "/run/lock"})
            EXPECT_FALSE(QFile::exists(QStringLiteral("%1/LCK..%2").arg(QLatin1String(lockDir), stem)));
    }
}
