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

// Raised by a caller whose request's failure ends its handler (see WebReply::bodyOrRaise);
// the application's default handler shows what() (never the address's query).
class WebRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

constexpr int kWebRequestTimeoutMs = 10000;
constexpr int kMaxRedirects = 10;

// What a request gives its caller: the reply's body, or why there is none. Every failure (no
// connection, a failed secure connection, a time-out, a refused redirect, an HTTP error
// status, a reply over its size limit, or a quit signal while waiting) arrives this one way.
struct [[nodiscard]] WebReply {
    bool ok = false;
    QByteArray body;  // the reply's body when ok
    // Why it failed, in words fit for the traffic log, never the address's query (it may
    // hold a password); empty when ok.
    QString failure;

    // The body; a failure raises WebRequestError with `context` before the reason, for a
    // caller whose failure ends its handler.
    QByteArray bodyOrRaise(const QString& context = QString()) const;
};

// A request that the calling handler waits for. The wait runs a local event loop that
// leaves out user input, so serial replies and timers go on while no click or key can
// start a second request; a quit signal ends it at once. Redirects are followed as
// redirectStep says; TLS errors are never ignored. A reply whose announced length or
// received bytes pass maxReplyBytes is refused as soon as that shows, so it is never held
// whole.
WebReply httpGet(const QUrl& url, qint64 maxReplyBytes, const HttpHeaders& headers = {},
                 int timeoutMs = kWebRequestTimeoutMs);
WebReply httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType, qint64 maxReplyBytes,
                  const HttpHeaders& headers = {}, int timeoutMs = kWebRequestTimeoutMs);

// One request of a chain of redirects.
struct Hop {
    QUrl url;
    bool post = false;  // sends the caller's body; otherwise a get
    int redirects = 0;  // redirects followed to come here
};

// The redirect policy: what follows an answer that came without a network error. A 301,
// 302, 303, 307 or 308 with a Location is followed, never to a less safe scheme nor past
// kMaxRedirects, and only 307 and 308 repeat a post; any other 3xx is no answer either.
struct RedirectStep {
    enum class Action { Answer, Follow, Refuse };
    Action action = Action::Answer;
    Hop next;         // Follow: the request to send next
    QString refusal;  // Refuse: why, as WebReply::failure says it
};
RedirectStep redirectStep(const Hop& hop, int status, const QByteArray& location, const QString& reasonPhrase);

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
