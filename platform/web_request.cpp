#include "platform/web_request.h"

#include "platform/quit_signals.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>
#include <optional>

namespace platform {

namespace {

// Bytes Qt holds for a reply before we have taken them: with this bound the network is
// read no faster than the size check sees it.
constexpr qint64 kReadBufferBytes = 64 * 1024;

QString shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool followedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The same scheme, or from http up to https; never down, never to another protocol.
bool redirectAllowed(const QUrl& from, const QUrl& to) {
    const QString a = from.scheme().toLower(), b = to.scheme().toLower();
    return a == b || (a == QLatin1String("http") && b == QLatin1String("https"));
}

WebReply failed(const QString& reason) { return {false, {}, reason}; }

// One hop's answer: a failure, or the status, Location and body of a reply that came
// without a network error.
struct Answer {
    std::optional<QString> failure;
    int status = 0;
    QString reasonPhrase;
    QByteArray location;
    QByteArray body;
};

// The hops of one request, each sent only after the last answer is complete, under one
// time limit; the time limit, the size limit and a quit signal stop the wait at once.
class Transfer {
public:
    Transfer(const QByteArray* postBody, const QByteArray& contentType, const HttpHeaders& headers,
             qint64 maxReplyBytes, int timeoutMs)
        : m_postBody(postBody), m_contentType(contentType), m_headers(headers), m_maxReplyBytes(maxReplyBytes),
          m_timeoutMs(timeoutMs), m_onQuit([this] { stopWith(Stop::Quit); }) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { stopWith(Stop::TimedOut); });
        m_timer.start(timeoutMs);
    }

    Answer send(const Hop& hop) {
        // sslErrors is deliberately left unconnected: an unverified certificate fails the request.
        const std::unique_ptr<QNetworkReply> reply(hop.post ? m_manager.post(request(hop), *m_postBody)
                                                            : m_manager.get(request(hop)));
        QByteArray body = receive(*reply);
        Answer answer;
        if (m_stop != Stop::None) {
            answer.failure = stopText(hop.url);
        } else if (reply->error() != QNetworkReply::NoError) {
            answer.failure = replyFailure(*reply);
        } else {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            answer.location = reply->rawHeader("Location");
            answer.body = std::move(body);
        }
        return answer;
    }

private:
    enum class Stop { None, TimedOut, TooLarge, Quit };

    QNetworkRequest request(const Hop& hop) const {
        QNetworkRequest r(hop.url);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : m_headers) r.setRawHeader(name, value);
        if (hop.post) r.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
        return r;
    }

    // The reply's body as it arrives, until it is complete or a stop ends the wait.
    QByteArray receive(QNetworkReply& reply) {
        QByteArray body;
        m_current = &reply;
        reply.setReadBufferSize(kReadBufferBytes);
        QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&] {
            bool known = false;
            const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > m_maxReplyBytes) stopWith(Stop::TooLarge);
        });
        QObject::connect(&reply, &QNetworkReply::readyRead, &reply, [&] {
            body += reply.readAll();
            if (body.size() > m_maxReplyBytes) stopWith(Stop::TooLarge);
        });
        QObject::connect(&reply, &QNetworkReply::finished, &m_loop, &QEventLoop::quit);
        if (!reply.isFinished()) m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_current = nullptr;
        if (m_stop == Stop::None) {
            body += reply.readAll();
            if (body.size() > m_maxReplyBytes) m_stop = Stop::TooLarge;
        }
        return body;
    }

    void stopWith(Stop why) {
        if (m_stop == Stop::None) m_stop = why;
        if (m_current) m_current->abort();
    }

    QString stopText(const QUrl& url) const {
        switch (m_stop) {
        case Stop::TimedOut:
            return QStringLiteral("No answer from %1 within %2 s").arg(shown(url)).arg(m_timeoutMs / 1000.0);
        case Stop::TooLarge:
            return QStringLiteral("The reply from %1 is larger than %2, refused")
                .arg(shown(url), sizeText(m_maxReplyBytes));
        case Stop::Quit: return QStringLiteral("Stopped: the program is closing");
        case Stop::None: break;
        }
        return {};
    }

    const QByteArray* m_postBody;
    const QByteArray& m_contentType;
    const HttpHeaders& m_headers;
    const qint64 m_maxReplyBytes;
    const int m_timeoutMs;
    QNetworkAccessManager m_manager;
    QEventLoop m_loop;
    QTimer m_timer;
    Stop m_stop = Stop::None;
    QNetworkReply* m_current = nullptr;
    const AbortOnQuit m_onQuit;
};

WebReply perform(const QUrl& url, const QByteArray* postBody, const QByteArray& contentType,
                 const HttpHeaders& headers, qint64 maxReplyBytes, int timeoutMs) {
    if (quitRequested()) return failed(QStringLiteral("Not sent: the program is closing"));
    Transfer transfer(postBody, contentType, headers, maxReplyBytes, timeoutMs);
    // Redirects are followed here rather than by Qt: Qt's own following can send the
    // first request a second time while its connection is still open, which would repeat
    // a query that the service counts, or a post.
    Hop hop{url, postBody != nullptr, 0};
    for (;;) {
        Answer answer = transfer.send(hop);
        if (answer.failure) return failed(*answer.failure);
        const RedirectStep step = redirectStep(hop, answer.status, answer.location, answer.reasonPhrase);
        switch (step.action) {
        case RedirectStep::Action::Answer: return {true, std::move(answer.body), {}};
        case RedirectStep::Action::Refuse: return failed(step.refusal);
        case RedirectStep::Action::Follow: hop = step.next; break;
        }
    }
}

}  // namespace

QByteArray WebReply::bodyOrRaise(const QString& context) const {
    if (!ok) throw WebRequestError((context + failure).toStdString());
    return body;
}

WebReply httpGet(const QUrl& url, qint64 maxReplyBytes, const HttpHeaders& headers, int timeoutMs) {
    return perform(url, nullptr, {}, headers, maxReplyBytes, timeoutMs);
}

WebReply httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType, qint64 maxReplyBytes,
                  const HttpHeaders& headers, int timeoutMs) {
    return perform(url, &body, contentType, headers, maxReplyBytes, timeoutMs);
}

RedirectStep redirectStep(const Hop& hop, int status, const QByteArray& location, const QString& reasonPhrase) {
    RedirectStep step;
    if (followedRedirect(status) && !location.isEmpty()) {
        const QUrl target = hop.url.resolved(QUrl::fromEncoded(location));
        step.action = RedirectStep::Action::Refuse;
        if (!target.isValid() || !redirectAllowed(hop.url, target))
            step.refusal = QStringLiteral("Redirect from %1 to %2 refused").arg(shown(hop.url), shown(target));
        else if (hop.redirects >= kMaxRedirects)
            step.refusal = QStringLiteral("More than %1 redirects from %2").arg(kMaxRedirects).arg(shown(hop.url));
        else
            // As browsers do: only 307 and 308 repeat a post; the others fetch the target.
            step = {RedirectStep::Action::Follow,
                    {target, hop.post && (status == 307 || status == 308), hop.redirects + 1},
                    {}};
    } else if (status >= 300) {
        // A 3xx that cannot be followed (no Location, 300, 304) is no answer either.
        step.action = RedirectStep::Action::Refuse;
        step.refusal = QStringLiteral("HTTP %1 %2 from %3").arg(status).arg(reasonPhrase, shown(hop.url));
    }
    return step;
}

QString replyFailure(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("HTTP %1 %2")
            .arg(status)
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    switch (reply.error()) {
    case QNetworkReply::NoError: return {};
    // Only a transfer time-out cancels a reply that its owner did not abort itself.
    case QNetworkReply::OperationCanceledError: return QStringLiteral("No answer from %1 in time").arg(shown(reply.url()));
    default: break;
    }
    // Qt's text may name the whole address; the query stays out of it.
    QString text = reply.errorString();
    const QUrl& url = reply.url();
    for (const QString& spelling : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()})
        if (!spelling.isEmpty()) text.replace(spelling, shown(url));
    return text;
}

QString sizeText(qint64 bytes) {
    constexpr qint64 mb = 1024 * 1024;
    return bytes > 0 && bytes % mb == 0 ? QStringLiteral("%1 MB").arg(bytes / mb) : QStringLiteral("%1 bytes").arg(bytes);
}

QString serviceBase(const char* environmentName, const QString& realBase) {
    QString base = qEnvironmentVariable(environmentName).trimmed();
    if (base.isEmpty()) base = realBase;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

}  // namespace platform
