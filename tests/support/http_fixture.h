#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace testsupport {

// A local HTTP server for the web services' tests. It records every request and answers it
// through `respond`, written by the test from the service's published reply format.
class HttpFixture : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent, still encoded
        QByteArray rawPath;                    // the path as sent
        QByteArray rawQuery;                   // the query as sent, without "?"
        QByteArray body;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        // The path cut at "/" and each segment percent-decoded.
        QStringList pathSegments() const;
        // The query's parameters (split at ";" and "&") percent-decoded, by name.
        QMap<QString, QString> query() const;
    };
    struct Reply {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false;  // never answer: the client's time-out must end the wait
        bool streamed = false;  // no Content-Length: the body ends when the server closes
        qint64 announcedLength = -1;  // a Content-Length other than the body's, sent as is
        int delayMs = 0;  // a slow server: the answer goes out this long after the request came
    };
    using Responder = std::function<Reply(const Request&)>;

    explicit HttpFixture(Responder responder = {});
    // "http://127.0.0.1:<port>"
    QString base() const;
    // Connections a client has opened and not yet closed.
    int openConnections() const { return int(m_buffers.size()); }
    QList<Request> requests;
    Responder respond;
    // Bytes the server handed to the network, over all connections: what a client that
    // stops reading early never received stays out of it.
    qint64 bytesSent = 0;

    static Reply json(const QByteArray& body) { return {200, "application/json", body, {}, false}; }
    static Reply xml(const QByteArray& body) { return {200, "text/xml", body, {}, false}; }

private:
    void serve(QTcpSocket* socket);
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Sets an environment variable for the lifetime of the object, then puts the old value back.
class EnvOverride {
public:
    EnvOverride(const char* name, const QByteArray& value);
    ~EnvOverride();

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// A base address where nobody listens: the service is offline.
inline constexpr char kNobodyListens[] = "http://127.0.0.1:1";

// A row of a table of failed requests: what the server answers (or that nobody listens at
// `base`), and what the program should say.
struct RequestFailure {
    const char* name;
    HttpFixture::Reply reply;
    QString said;
    QByteArray base = {};  // empty: the fixture itself
    // The service's base variable pointed at the fixture, or at `base`.
    EnvOverride pointAt(const char* variable, const HttpFixture& server) const {
        return EnvOverride(variable, base.isEmpty() ? server.base().toUtf8() : base);
    }
};

}  // namespace testsupport
