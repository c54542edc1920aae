#include "platform/web_request.h"

#include "platform/quit_signals.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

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

enum class Stop { None, TimedOut, TooLarge, Quit };

QByteArray perform(QUrl url, const QByteArray* postBody, const QByteArray& contentType, const HttpHeaders& headers,
                   qint64 maxReplyBytes, int timeoutMs) {
    if (quitRequested()) throw WebRequestError("Not sent: the program is closing");
    QNetworkAccessManager manager;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    Stop stop = Stop::None;
    QNetworkReply* current = nullptr;
    const auto stopWith = [&](Stop why) {
        if (stop == Stop::None) stop = why;
        if (current) current->abort();
    };
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { stopWith(Stop::TimedOut); });
    const AbortOnQuit onQuit([&] { stopWith(Stop::Quit); });
    timer.start(timeoutMs);

    bool post = postBody != nullptr;
    // Redirects are followed here rather than by Qt: Qt's own following can send the
    // first request a second time while its connection is still open, which would repeat
    // a query that the service counts, or a post.
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        if (post) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

        QByteArray body;
        // sslErrors is deliberately left unconnected: an unverified certificate fails the request.
        std::unique_ptr<QNetworkReply> reply(post ? manager.post(request, *postBody) : manager.get(request));
        current = reply.get();
        reply->setReadBufferSize(kReadBufferBytes);
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
            bool known = false;
            const qint64 announced = current->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > maxReplyBytes) stopWith(Stop::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            body += current->readAll();
            if (body.size() > maxReplyBytes) stopWith(Stop::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        current = nullptr;
        if (stop == Stop::None) {
            body += reply->readAll();
            if (body.size() > maxReplyBytes) stop = Stop::TooLarge;
        }

        switch (stop) {
        case Stop::TimedOut:
            throw WebRequestError(QStringLiteral("No answer from %1 within %2 s")
                                      .arg(shown(url))
                                      .arg(timeoutMs / 1000.0)
                                      .toStdString());
        case Stop::TooLarge:
            throw WebRequestError(QStringLiteral("The reply from %1 is larger than %2, refused")
                                      .arg(shown(url), sizeText(maxReplyBytes))
                                      .toStdString());
        case Stop::Quit: throw WebRequestError("Stopped: the program is closing");
        case Stop::None: break;
        }
        if (reply->error() != QNetworkReply::NoError) throw WebRequestError(replyFailure(*reply).toStdString());

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (followedRedirect(status) && !location.isEmpty()) {
            const QUrl target = url.resolved(QUrl::fromEncoded(location));
            if (!target.isValid() || !redirectAllowed(url, target))
                throw WebRequestError(QStringLiteral("Redirect from %1 to %2 refused")
                                          .arg(shown(url), shown(target))
                                          .toStdString());
            if (redirects >= kMaxRedirects)
                throw WebRequestError(QStringLiteral("More than %1 redirects from %2").arg(kMaxRedirects).arg(shown(url))
                                          .toStdString());
            // As browsers do: only 307 and 308 repeat a post; the others fetch the target.
            if (status != 307 && status != 308) post = false;
            url = target;
            continue;
        }
        // A 3xx that cannot be followed (no Location, 300, 304) is no answer either.
        if (status >= 300)
            throw WebRequestError(QStringLiteral("HTTP %1 %2 from %3")
                                      .arg(status)
                                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                                           shown(url))
                                      .toStdString());
        return body;
    }
}

}  // namespace

QByteArray httpGet(const QUrl& url, qint64 maxReplyBytes, const HttpHeaders& headers, int timeoutMs) {
    return perform(url, nullptr, {}, headers, maxReplyBytes, timeoutMs);
}

QByteArray httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType, qint64 maxReplyBytes,
                    const HttpHeaders& headers, int timeoutMs) {
    return perform(url, &body, contentType, headers, maxReplyBytes, timeoutMs);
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
