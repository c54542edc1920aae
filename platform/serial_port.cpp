#include "platform/serial_port.h"

#include "platform/peer_text.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSerial, "vexo.platform.serial")

namespace platform {
namespace {

// Why an open failed, in the system's own words. Qt reports a device whose lock file another
// open holds (another program, or another of our ports on the same device) as a permission
// error; that would send the user to their group memberships instead of to the program that
// has the port.
QString openFailureReason(QSerialPort& port) {
    const QString text = port.errorString();
    if (port.error() == QSerialPort::PermissionError &&
        text == QSerialPort::tr("Permission error while locking the device"))
        return QString::fromLocal8Bit(std::strerror(EBUSY));
    return text;
}

constexpr std::array<int, 16> kBaudRates = {0,     110,   300,   600,   1200,   2400,   4800,   9600,
                                            14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

}  // namespace

int baudRateOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kBaudRates.size())) return -1;
    return kBaudRates[static_cast<size_t>(index)];
}

const QStringList& baudItemTexts() {
    static const QStringList items = [] {
        QStringList l{QStringLiteral("brUser")};
        for (size_t i = 1; i < kBaudRates.size(); ++i) l << QStringLiteral("br%1").arg(kBaudRates[i]);
        return l;
    }();
    return items;
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        m_readErrors = 0;
        emit rxChar();
    });
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() {
    // Destruction closes the device without raising closed(): the handlers may be gone.
    QSignalBlocker block(this);
    forgetDevice();
    withdrawDescriptor();
    m_port->close();
}

void SerialPort::open() {
    if (m_port->isOpen()) return;
    // No device has such a name, and Qt's serial lock-file code cannot cope with one: a NUL
    // cuts the lock file's name short, the lock file stays behind, and the next open of the
    // name overflows the stack.
    if (holdsControlCharacter(m_name))
        throw PortError(QStringLiteral("\"%1\": not a port name: it holds a control character")
                            .arg(showControlCharacters(m_name))
                            .toStdString());
    m_port->setPortName(m_name);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString why = openFailureReason(*m_port);
        m_port->clearError();
        throw PortError(QStringLiteral("\"%1\": %2").arg(m_name, why).toStdString());
    }
    m_lostReported = false;
    m_readErrors = 0;
    if (m_applyLineSettings) {
        // Index 0, the user-defined rate, is never set by the program: the line keeps
        // the rate it has.
        const int rate = baudRateOfIndex(m_baudIndex);
        if (rate > 0) m_port->setBaudRate(rate);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        // Pseudo-terminals refuse modem lines; that is no reason to fail the open.
        m_port->setDataTerminalReady(m_dtrRts);
        m_port->setRequestToSend(m_dtrRts);
        m_port->clearError();
    }
    m_writable = new QSocketNotifier(m_port->handle(), QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &SerialPort::drainPending);
    m_cutMidCommand = false;
    if (m_published) {
        m_published->midCommand = false;
        m_published->fd = int(m_port->handle());
    }
    emit opened();
}

void SerialPort::close() {
    if (!m_port->isOpen()) return;
    // What the line has not taken yet gets one last chance; a close does not wait for it.
    drainPending();
    forgetDevice();
    withdrawDescriptor();
    m_port->close();
    m_port->clearError();
    emit closed();
}

bool SerialPort::isOpen() const { return m_port->isOpen(); }

void SerialPort::write(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (!m_port->isOpen()) {
        throw PortError(QStringLiteral("Write error (%1), %2")
                            .arg(static_cast<int>(QSerialPort::NotOpenError))
                            .arg(m_port->errorString())
                            .toStdString());
    }
    if (!m_pending.isEmpty()) {
        // Earlier bytes still wait for the line: these go behind them.
        m_pending += bytes;
        return;
    }
    // The device is non-blocking: the bytes go to the driver now, on this thread, so their
    // moment on the wire is the moment of the call; only what it cannot take waits.
    int code = 0;
    const qsizetype done = writeOut(bytes.constData(), bytes.size(), code);
    if (code) {
        throw PortError(QStringLiteral("Write error (%1), %2")
                            .arg(code)
                            .arg(QString::fromLocal8Bit(std::strerror(code)))
                            .toStdString());
    }
    if (done < bytes.size()) {
        m_pending = bytes.mid(done);
        m_writable->setEnabled(true);
    }
}

qsizetype SerialPort::writeWhatTheLineTakes(const char* data, qsizetype size, int& errorCode) {
    const int fd = static_cast<int>(m_port->handle());
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) errorCode = errno;
            break;  // refused, or the line takes no more for now
        }
    }
    return done;
}

qsizetype SerialPort::writeOut(const char* data, qsizetype size, int& errorCode) {
    if (!m_published) return writeWhatTheLineTakes(data, size, errorCode);
    const std::lock_guard<std::mutex> lock(m_published->writing);
    if (m_published->midCommand && !m_cutMidCommand) {
        // A "TX0;" written past this port (a quit's, a stop's) was cut short by a stalled
        // line: it is closed before anything of ours follows it.
        static const char kClose = ';';
        if (writeWhatTheLineTakes(&kClose, 1, errorCode) != 1) return 0;
        m_published->midCommand = false;
        ++m_published->writes;
    }
    const qsizetype done = writeWhatTheLineTakes(data, size, errorCode);
    if (done > 0) {
        m_cutMidCommand = data[done - 1] != ';';
        m_published->midCommand = m_cutMidCommand;
        ++m_published->writes;
    }
    return done;
}

bool SerialPort::drainWithin(std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    while (m_port->isOpen() && !m_pending.isEmpty()) {
        int code = 0;
        m_pending.remove(0, writeOut(m_pending.constData(), m_pending.size(), code));
        if (code) {
            dropPending();  // the device refuses: it is going away
            return false;
        }
        if (m_pending.isEmpty()) break;
        pollfd p{static_cast<int>(m_port->handle()), POLLOUT, 0};
        const int n = ::poll(&p, 1, int(deadline.remainingTime()));
        if (n == 0 || (n < 0 && errno != EINTR)) return false;  // the time is up
    }
    if (m_pending.isEmpty() && m_writable) m_writable->setEnabled(false);
    return m_pending.isEmpty();
}

void SerialPort::withdrawDescriptor() {
    if (!m_published) return;
    // Once this has the lock, no other thread is writing to the descriptor, and none will.
    const std::lock_guard<std::mutex> lock(m_published->writing);
    m_published->fd = -1;
}

void SerialPort::drainPending() {
    if (m_pending.isEmpty() || !m_port->isOpen()) {
        if (m_writable) m_writable->setEnabled(false);
        return;
    }
    int code = 0;
    const qsizetype done = writeOut(m_pending.constData(), m_pending.size(), code);
    if (code) {
        // The device refuses what is queued: it is going away, and the read side reports the
        // loss; the queued commands are lost with it.
        qCInfo(lcSerial) << m_name << "queued bytes dropped:" << std::strerror(code);
        dropPending();
        return;
    }
    m_pending.remove(0, done);
    if (m_pending.isEmpty()) m_writable->setEnabled(false);
}

void SerialPort::dropPending() {
    m_pending.clear();
    if (m_writable) m_writable->setEnabled(false);
}

void SerialPort::forgetDevice() {
    // The notifier watches the device's descriptor: it goes before the descriptor does.
    dropPending();
    delete m_writable;
    m_writable = nullptr;
}

QByteArray SerialPort::readAll() { return m_port->readAll(); }

void SerialPort::purge() {
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::AllDirections);
        m_port->readAll();
        dropPending();
    }
}

void SerialPort::reportLost() {
    // Qt repeats the error until the port is closed; only the first counts, and the report
    // is queued so that the close does not run inside Qt's notifier.
    if (m_lostReported || !m_port->isOpen()) return;
    m_lostReported = true;
    qCInfo(lcSerial) << m_name << "lost:" << m_port->errorString();
    QTimer::singleShot(0, this, [this, name = m_name] {
        if (m_port->isOpen() && m_name == name) emit deviceLost(name);
    });
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError:  // modem lines of a pseudo-terminal
    case QSerialPort::OpenError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::NotOpenError:
        return;
    case QSerialPort::ResourceError:
        reportLost();
        return;
    case QSerialPort::ReadError:
        // A read that found nothing (the data already taken, EAGAIN) is reported as a read
        // error too; only a repeated one, as a device that is gone gives, counts as a loss.
        if (++m_readErrors >= 2) {
            reportLost();
        } else {
            QTimer::singleShot(50, this, [this] {
                if (m_readErrors == 1) m_readErrors = 0;
            });
        }
        return;
    case QSerialPort::WriteError:
        return;  // write() reports it to its caller
    case QSerialPort::UnknownError:
        emit lineError();
        return;
    }
}

}  // namespace platform
