/*
 * Serves HTTP/1.1 on a free loopback port: each connection's bytes are buffered until a whole
 * request and body are in, recorded in `requests`, answered by `respond` at once or after a delay,
 * and the buffer is dropped on disconnect. Requests decode their path segments and query;
 * EnvOverride sets one environment variable and restores it.
 */
#include "support/http_fixture.h"

#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

QStringList HttpFixture::Request::pathSegments() const {
    QStringList out;
    // A leading "/" gives an empty first segment: "/a%20b/c" gives "", "a b" and "c".
    for (const QByteArray& s : rawPath.split('/')) out << QString::fromUtf8(QByteArray::fromPercentEncoding(s));
    return out;
}

QMap<QString, QString> HttpFixture::Request::query() const {
    QMap<QString, QString> out;
    QByteArray q = rawQuery;
    // Both separators become ";" for one split; e.g. "a=1&b=%41;c" gives a "1", b "A", c ""; a
    // repeated name keeps its last value.
    q.replace('&', ';');
    for (const QByteArray& pair : q.split(';')) {
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

HttpFixture::HttpFixture(Responder responder) : respond(std::move(responder)) {
    // Port 0 lets the system pick a free port, which base() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = nextPendingConnection()) {
            // A socket's buffer entry is made on its first read and removed on disconnect, so
            // openConnections() counts connections that have sent something.
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            connect(s, &QTcpSocket::bytesWritten, this, [this](qint64 n) { bytesSent += n; });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.remove(s);
                s->deleteLater();
            });
        }
    });
}

QString HttpFixture::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

void HttpFixture::serve(QTcpSocket* socket) {
    QByteArray& buffered = m_buffers[socket];
    buffered += socket->readAll();
    // Loops so that several requests arriving together are each answered, in order.
    for (qsizetype end; (end = buffered.indexOf("\r\n\r\n")) >= 0;) {
        const QList<QByteArray> lines = buffered.left(end).split('\n');
        Request r;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        r.method = requestLine.value(0);
        r.target = requestLine.value(1);
        const qsizetype mark = r.target.indexOf('?');
        r.rawPath = mark < 0 ? r.target : r.target.left(mark);
        r.rawQuery = mark < 0 ? QByteArray() : r.target.mid(mark + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype bodyLength = r.headers.value("content-length").toLongLong();
        // No Content-Length means an empty body; an incomplete body leaves the buffer as it is
        // until the next read.
        if (buffered.size() < end + 4 + bodyLength) return;
        r.body = buffered.mid(end + 4, bodyLength);
        buffered.remove(0, end + 4 + bodyLength);
        requests << r;
        const Reply reply = respond ? respond(r) : Reply{404, "text/plain", "no responder", {}, false};
        // A silent request is still recorded; the loop goes on to the next one.
        if (reply.silent) continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                         "\r\nContent-Type: " + reply.contentType + "\r\n";
        if (reply.streamed)
            out += "Connection: close\r\n";
        else
            out += "Content-Length: " +
                   QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "\r\n" + reply.body;
        const bool streamed = reply.streamed;
        // Captures the socket and the bytes so the answer can run later from the timer, whose
        // context is the socket: if the socket is deleted first, the answer is dropped.
        const auto answer = [socket, out, streamed] {
            socket->write(out);
            if (streamed) socket->disconnectFromHost();  // after the buffered body has gone out
        };
        // Timed by the event loop, so the client waiting in the same thread goes on meanwhile.
        if (reply.delayMs > 0) QTimer::singleShot(reply.delayMs, socket, answer);
        else answer();
        // The connection closes after a streamed reply, so requests buffered behind it go
        // unanswered.
        if (streamed) return;
    }
}

EnvOverride::EnvOverride(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

EnvOverride::~EnvOverride() {
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

}  // namespace testsupport
