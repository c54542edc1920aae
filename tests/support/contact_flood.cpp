/*
 * Reads back the calls held by the two log files and the receive queue of a UDP socket from
 * /proc/net/udp, and runs ContactFlood's sending thread, which checks that queue as it goes so the
 * listener always has datagrams waiting but the kernel never drops one.
 */
#include "support/contact_flood.h"

#include "support/wsjtx_datagram.h"

#include <QFile>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

QList<QByteArray> logBookCalls(const QByteArray& book) {
    QList<QByteArray> calls;
    // Lines whose second field is 0 are skipped; the call is what follows the second comma, e.g.
    // "2,5,K1ABC" gives "K1ABC".
    for (const QByteArray& line : book.split('\n'))
        if (line.startsWith("2,") && !line.startsWith("2,0,")) calls << line.mid(line.indexOf(',', 2) + 1).trimmed();
    return calls;
}

QList<QByteArray> wsjtLogCalls(const QByteArray& wsjt) {
    QList<QByteArray> calls;
    for (const QByteArray& line : wsjt.split('\n'))
        if (line.startsWith("<call:")) calls << line.mid(line.indexOf('>') + 1).split(' ').value(0);
    return calls;
}

qint64 udpQueued(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly)) return 0;
    // The loopback address followed by the port as four upper-case hex digits, e.g. port 5000
    // gives "...:1388"; no matching line, or no table, gives 0.
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The fifth field is "tx_queue:rx_queue"; the part after the colon is the receive queue in
        // hex.
        if (fields.value(1) == local) return fields.value(4).split(':').value(1).toLongLong(nullptr, 16);
    }
    return 0;
}

void ContactFlood::run() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (!m_stop) {
        // Always some waiting, never so many that the kernel drops them.
        if (m_sent % 16 == 0 && udpQueued(m_port) > 64 * 1024) {
            // m_sent does not change while waiting, so the queue is checked again on every pass
            // until it drains.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Starting at 100000 keeps the call at seven characters, as "<call:7>" says, while fewer
        // than 900000 have been sent.
        const QByteArray call = "K" + QByteArray::number(100000 + m_sent);
        const QByteArray d = loggedAdifDatagram("<call:7>" + call + " <name:4>Anna <mode:3>FT8 <eor>");
        // Only a datagram sent whole is counted and recorded; otherwise the same call is tried
        // again, so calls() has no gaps.
        if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
            d.size()) {
            m_calls << call;
            ++m_sent;
        }
    }
    ::close(fd);
}

}  // namespace testsupport
