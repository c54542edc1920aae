// The WSJT-X link's listener settings and the WSJT contact log "WSJT.log".
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/log_file.h"
#include "platform/data_folder.h"
#include "platform/exception_guard.h"
#include "radio/reply_fields.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QUdpSocket>

using logbook::LogFileError;
using logbook::TextFileEncoding;

namespace {

// The listener refused its settings or could not start.
class ListenerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString wsjtLogPath() { return platform::dataFolderPath() + QStringLiteral("/WSJT.log"); }

QStringList memoLines(const QPlainTextEdit* memo) {
    const QTextDocument* doc = memo->document();
    if (doc->isEmpty()) return {};
    // Block by block: toPlainText() would turn non-breaking spaces into plain ones.
    QStringList lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) lines << block.text();
    return lines;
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
        }
        const QHostAddress address(addressText);
        // A set-up with the port and address the listener already runs on (the start-up's
        // second one) keeps it, with every datagram queued on it.
        const bool listening = WsjtxListener->state() == QAbstractSocket::BoundState;
        if (!listening || port != m_wsjtxListenPort || address.toString() != m_wsjtxListenAddress) {
            WsjtxListener->close();
            if (port < 0 || port > 65535) refuse(QStringLiteral("WSJT-x UDP: %1 is not a port number").arg(port));
            if (address.isNull())
                refuse(QStringLiteral("WSJT-x UDP: \"%1\" is not an IP address").arg(addressText));
            startListener(WsjtxListener, quint16(port), address);
            m_wsjtxListenPort = port;
            m_wsjtxListenAddress = address.toString();
        }
        // The settings cannot change under a running listener.
        WsjtxPortEdit->setEnabled(false);
        AdvIPEdit1->setEnabled(false);
    } else {
        WsjtxPortEdit->setEnabled(true);
        AdvIPEdit1->setEnabled(true);
        if (WsjtxListener && WsjtxListener->state() != QAbstractSocket::UnconnectedState) WsjtxListener->close();
    }
}

void TForm1::LoadWsjtLogFile() {
    if (!platform::ensureDataFolder())
        throw logbook::DataFolderError("VEXO - WSJT-x load qso: Cannot create VEXO directory");
    const QString path = wsjtLogPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        // First run: the file starts from what the memo holds, as 8-bit text.
        m_wsjtLogEncoding = TextFileEncoding::Utf8;
        logbook::replaceFile(path, logbook::encodeTextLines(memoLines(WsjtLogMemo), m_wsjtLogEncoding));
        m_wsjtLogLoaded = true;
        return;
    }

    logbook::TextLines text;
    try {
        text = logbook::decodeTextLines(logbook::readWholeFile(path));
    } catch (const LogFileError& e) {
        text.error = QString::fromLocal8Bit(e.what());
    }
    if (!text.error.isEmpty()) {
        // The memo was not loaded from it: writing the memo back would replace every contact
        // the file holds with this run's alone.
        m_unreadableWsjtLog = path;
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("WSJT-x log not loaded: %1: %2; it is left as it is and not written in this run")
                                .arg(path, text.error));
        return;
    }
    m_unreadableWsjtLog.clear();
    m_wsjtLogLoaded = true;
    m_wsjtLogEncoding = text.encoding;
    WsjtLogMemo->setPlainText(text.lines.join(QLatin1Char('\n')));
}

void TForm1::SaveWsjtLogFile() { saveContactFile(logbook::ContactFile::WsjtLog, &TForm1::saveWsjtLog); }

void TForm1::saveWsjtLog() {
    if (!platform::ensureDataFolder()) throw logbook::DataFolderError("Cannot create VEXO directory");
    const QString path = wsjtLogPath();
    // Never loaded (the start-up stopped before it) or unreadable: the memo is not that file.
    if (!m_wsjtLogLoaded || path == m_unreadableWsjtLog) {
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("WSJT-x log not saved: %1 could not be loaded at start-up and is left as it is")
                                .arg(path));
        return;
    }
    logbook::replaceFile(path, logbook::encodeTextLines(memoLines(WsjtLogMemo), m_wsjtLogEncoding));
}
