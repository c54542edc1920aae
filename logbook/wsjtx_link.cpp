// The WSJT-X link's listener settings and the WSJT contact log "WSJT.log".
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_file.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/exception_guard.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

using logbook::LogFileError;

namespace {

// The listener refused its settings or could not start.
class ListenerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString wsjtLogPath() { return platform::dataFolderPath() + QStringLiteral("/WSJT.log"); }

struct ReadWsjtLog {
    logbook::TextLines text;
    qint64 size = 0;
    // Taken through the descriptor it was read through, before the read: a change made while
    // it is read is then seen at the next save.
    platform::FileStamp stamp;
};

ReadWsjtLog readWsjtLog(const QString& path) {
    ReadWsjtLog read;
    const platform::StampedBytes stamped = platform::readStamped(path);
    read.stamp = stamped.stamp;
    if (!stamped.error.isEmpty()) {
        read.text.error = stamped.error;
        return read;
    }
    read.size = stamped.bytes.size();
    read.text = logbook::decodeTextLines(stamped.bytes);
    return read;
}

[[noreturn]] void refuse(const QString& text) { throw ListenerError(text.toLocal8Bit().toStdString()); }

QNetworkInterface loopbackInterface() {
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) return iface;
    return {};
}

// WSJT-X sends to a multicast group or, in its default set-up, straight to 127.0.0.1. A
// group is joined on the loopback interface, where WSJT-X on this machine delivers it; any
// other address is one of this machine's own and is listened on directly (joining a group
// that is no group fails). Bound to the group, the socket takes only what is sent to the
// group: a datagram sent to any of this machine's own addresses is no contact.
void startListener(QUdpSocket* socket, quint16 port, const QHostAddress& address) {
    const auto share = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    const bool multicast = address.isMulticast();
#ifdef Q_OS_WIN
    // Windows refuses a group as the address to bind to.
    const QHostAddress bindAddress = !multicast ? address
                                     : address.protocol() == QAbstractSocket::IPv6Protocol
                                         ? QHostAddress(QHostAddress::AnyIPv6)
                                         : QHostAddress(QHostAddress::AnyIPv4);
#else
    const QHostAddress bindAddress = address;
#endif
    if (!socket->bind(bindAddress, port, share))
        refuse(QStringLiteral("WSJT-x UDP: cannot listen on %1 port %2: %3")
                   .arg(address.toString())
                   .arg(port)
                   .arg(socket->errorString()));
    if (!multicast) return;
    const QNetworkInterface loopback = loopbackInterface();
    const bool joined =
        loopback.isValid() ? socket->joinMulticastGroup(address, loopback) : socket->joinMulticastGroup(address);
    if (!joined) {
        const QString reason = socket->errorString();
        socket->close();
        refuse(QStringLiteral("WSJT-x UDP: cannot join the group %1: %2").arg(address.toString(), reason));
    }
}

}  // namespace

void TForm1::wireLogBookHandlers() {
    platform::connectGuarded(WsjtEnableCheckBox, &QCheckBox::toggled, this, [this] { WsjtEnableCheckBoxClick(); });
}

void TForm1::WsjtEnableCheckBoxClick() { SetupWsjtxMulticast(); }

void TForm1::SetupWsjtxMulticast() {
    // A port that is no number stops here, before the listener is touched either way.
    const int port = strictIntField(WsjtxPortEdit->text());
    const QString addressText = AdvIPEdit1->text().trimmed();
    if (WsjtEnableCheckBox->isChecked()) {
        if (!WsjtxListener) {
            WsjtxListener = new QUdpSocket(this);
            // Queued: whoever waits on the socket directly reads first, and the data handler
            // never runs inside another handler's wait.
            connect(WsjtxListener, &QUdpSocket::readyRead, this, [this] { WsjtxListenerReadyRead(); },
                    Qt::QueuedConnection);
            // The socket stops watching for datagrams when its notice finds none, which happens
            // when a handler that runs the message loop inside it lets a turn read them first.
            // Nothing but a read starts it again: a datagram left waiting starts a turn within
            // a second, or within 20 ms after a turn that found nothing.
            m_wsjtxWatch = new QTimer(this);
            m_wsjtxWatch->setInterval(1000);
            m_wsjtxWatch->setTimerType(Qt::CoarseTimer);
            platform::connectGuarded(m_wsjtxWatch, &QTimer::timeout, this, [this] {
                if (WsjtxListener && WsjtxListener->hasPendingDatagrams()) WsjtxListenerReadyRead();
            });
        }
        const QHostAddress address(addressText);
        // A set-up with the port and address the listener already runs on (the start-up's
        // second one) keeps it, with every datagram queued on it.
        const bool listening = WsjtxListener->state() == QAbstractSocket::BoundState;
        if (!listening || port != m_wsjtxListenPort || address.toString() != m_wsjtxListenAddress) {
            m_wsjtxWatch->stop();
            WsjtxListener->close();
            if (port < 0 || port > 65535) refuse(QStringLiteral("WSJT-x UDP: %1 is not a port number").arg(port));
            if (address.isNull())
                refuse(QStringLiteral("WSJT-x UDP: \"%1\" is not an IP address").arg(addressText));
            startListener(WsjtxListener, quint16(port), address);
            m_wsjtxListenPort = port;
            m_wsjtxListenAddress = address.toString();
            m_wsjtxWatch->start();
        }
        // The settings cannot change under a running listener.
        WsjtxPortEdit->setEnabled(false);
        AdvIPEdit1->setEnabled(false);
    } else {
        WsjtxPortEdit->setEnabled(true);
        AdvIPEdit1->setEnabled(true);
        if (m_wsjtxWatch) m_wsjtxWatch->stop();
        if (WsjtxListener && WsjtxListener->state() != QAbstractSocket::UnconnectedState) WsjtxListener->close();
    }
}

void TForm1::LoadWsjtLogFile() {
    if (!platform::ensureDataFolder())
        throw logbook::DataFolderError("VEXO - WSJT-x load qso: Cannot create VEXO directory");
    const QString path = wsjtLogPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        // First run: the file starts from the lines held so far (none, before any contact).
        logbook::FileLines lines;
        lines.append(WsjtLogLines);
        WsjtLogLines = std::move(lines);
        const QByteArray bytes = WsjtLogLines.encoded();
        m_wsjtLogStamp = logbook::replaceFile(path, bytes);
        m_wsjtLogLoaded = true;
        m_wsjtLogFileState = {true, WsjtLogLines.size(), WsjtLogLines.encoding()};
        return;
    }

    ReadWsjtLog read = readWsjtLog(path);
    m_wsjtLogStamp = read.stamp;
    logbook::TextLines& text = read.text;
    if (!text.error.isEmpty()) {
        // The lines were not loaded from it: writing them back would replace every contact
        // the file holds with this run's alone. Each contact's line is kept on screen and
        // counted as unsaved; the close tries the file once more.
        m_unreadableWsjtLog = path;
        m_wsjtLogReadError = text.error;
        m_wsjtLogLoadFailure =
            QStringLiteral("The WSJT-X contact log %1 could not be read: %2. It is left as it is. Contacts from "
                           "WSJT-X still go into the log book, but their WSJT.log lines (the only copy of what the "
                           "log book has no column for, such as the name) are kept on screen only; the close tries "
                           "the file once more.")
                .arg(path, text.error);
        return;
    }
    m_unreadableWsjtLog.clear();
    m_wsjtLogLoadFailure.clear();
    m_wsjtLogLoaded = true;
    WsjtLogLines = std::move(text.lines);
    m_wsjtLogFileState = {text.endsWithLineBreak && !info.isSymLink(), WsjtLogLines.size(), WsjtLogLines.encoding()};
}

void TForm1::retryUnreadableWsjtLog() {
    if (m_unreadableWsjtLog.isEmpty() || m_unreadableWsjtLog != wsjtLogPath()) return;
    ReadWsjtLog read = readWsjtLog(m_unreadableWsjtLog);
    const platform::FileStamp stamp = read.stamp;
    logbook::TextLines& text = read.text;
    if (!text.error.isEmpty()) {
        m_wsjtLogReadError = text.error;
        return;
    }
    // Readable now (its owner or its damage put right): what it holds, then this run's lines,
    // in an encoding that holds them all.
    text.lines.append(WsjtLogLines);
    WsjtLogLines = std::move(text.lines);
    m_wsjtLogStamp = stamp;
    m_unreadableWsjtLog.clear();
    m_wsjtLogLoaded = true;
}

bool TForm1::wsjtLogChangedSinceSave() const {
    return m_wsjtLogLoaded && m_unreadableWsjtLog.isEmpty() && platform::stampFile(wsjtLogPath()) != m_wsjtLogStamp;
}

void TForm1::SaveWsjtLogFile() { saveContactFile(logbook::ContactFile::WsjtLog, &TForm1::saveWsjtLog); }

void TForm1::saveWsjtLog() {
    if (!platform::ensureDataFolder()) throw logbook::DataFolderError("Cannot create VEXO directory");
    const QString path = wsjtLogPath();
    // The lines on screen are not that file's (it was unreadable, or the start-up stopped
    // before it was loaded): the caller must not take them as saved, and says so.
    if (path == m_unreadableWsjtLog)
        throw LogFileError(QStringLiteral("WSJT.log not saved: %1 could not be read (%2) and is left as it is")
                               .arg(path, m_wsjtLogReadError)
                               .toLocal8Bit()
                               .toStdString());
    if (!m_wsjtLogLoaded)
        throw LogFileError(QStringLiteral("WSJT.log not saved: %1 was not loaded at start-up and is left as it is")
                               .arg(path)
                               .toLocal8Bit()
                               .toStdString());
    // A whole rewrite of a big WSJT.log takes far longer than a contact may: when the file is
    // as the last load or save left it, in the encoding the lines are to be written in, only
    // the new lines go at its end. A crash half-way leaves at most a part of the new lines.
    const WsjtLogFileState& was = m_wsjtLogFileState;
    const QFileInfo info(path);
    if (was.valid && was.encoding == WsjtLogLines.encoding() && was.lines <= WsjtLogLines.size() &&
        !info.isSymLink()) {
        const QByteArray tail = WsjtLogLines.encoded(was.lines, false);
        if (tail.isEmpty()) return;
        // The file's size, time and last bytes are compared with the last save's stamp by the
        // append itself; changed by another program, it is written whole, with what it holds
        // kept first.
        const platform::DiskWrite written = platform::appendInPlace(path, m_wsjtLogStamp, tail, QByteArray());
        if (!written.changed) {
            m_wsjtLogStamp = logbook::requireWritten(path, written);
            m_wsjtLogFileState = {true, WsjtLogLines.size(), WsjtLogLines.encoding()};
            return;
        }
    }
    m_wsjtLogFileState = {};
    const QByteArray bytes = WsjtLogLines.encoded();
    m_wsjtLogStamp = rewriteLogFile(path, m_wsjtLogStamp, bytes, false);
    m_wsjtLogFileState = {!info.isSymLink(), WsjtLogLines.size(), WsjtLogLines.encoding()};
}
