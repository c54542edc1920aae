#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <stdexcept>
#include <utility>

class QNetworkReply;

namespace platform {

// Any failed request: no connection, a failed secure connection, a time-out, a refused
// redirect, an HTTP error status, a reply over its size limit, or a quit signal while
// waiting. what() carries the reason, never the address's query (it may hold a password).
class WebRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

constexpr int kWebRequestTimeoutMs = 10000;
constexpr int kMaxRedirects = 10;

// A request that the calling handler waits for. The wait runs a local event loop that
// leaves out user input, so serial replies and timers go on while no click or key can
// start a second request; a quit signal ends it at once. Redirects are followed, never to
// a less safe scheme; TLS errors are never ignored. A reply whose announced length or
// received bytes pass maxReplyBytes is refused as soon as that shows, so it is never
// held whole. Returns the reply's body; raises WebRequestError on any failure.
QByteArray httpGet(const QUrl& url, qint64 maxReplyBytes, const HttpHeaders& headers = {},
                   int timeoutMs = kWebRequestTimeoutMs);
QByteArray httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType, qint64 maxReplyBytes,
                    const HttpHeaders& headers = {}, int timeoutMs = kWebRequestTimeoutMs);

// Why a finished reply failed, in words fit for the traffic log: an HTTP status with its
// phrase, or the network's reason with the address shown without its query (API keys and
// passwords ride there). Empty when the reply succeeded.
QString replyFailure(const QNetworkReply& reply);

// "1 MB" for whole megabytes, else the bytes.
QString sizeText(qint64 bytes);

// The scheme and host of a web service: the environment variable when it is set (tests
// point it at a local server), else the real service's address. No trailing "/".
QString serviceBase(const char* environmentName, const QString& realBase);

}  // namespace platform
