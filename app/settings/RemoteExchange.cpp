#include "app/settings/RemoteExchange.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "common/VbError.h"

namespace zeq {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// The error's name ("ConnectionRefusedError"): Qt's own texts quote the whole address.
QString errorName(QNetworkReply::NetworkError error) {
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

// The errors Qt gives for an HTTP status outside 2xx: a whole answer the callers judge.
bool isStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

VbError tooLarge(const QString& server, qint64 maxBytes) {
    return VbError::service(
        QStringLiteral("The answer of %1 is larger than %2 bytes").arg(server).arg(maxBytes));
}

// How much of the answer came: "1200 of 6200 bytes", or "1200 bytes" when no length was told.
QString portion(qint64 received, qint64 announced) {
    return announced > received ? QStringLiteral("%1 of %2 bytes").arg(received).arg(announced)
                                : QStringLiteral("%1 bytes").arg(received);
}

// Errors that leave no connection made, secure or not.
bool unreached(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return true;
        default:
            return error >= QNetworkReply::ProxyConnectionRefusedError &&
                   error <= QNetworkReply::UnknownProxyError;
    }
}

// A connection to an https address that ended before it was encrypted.
VbError notSecured(const QUrl& url, QNetworkReply::NetworkError error, QString detail) {
    const QString server = RemoteExchange::serverName(url);
    if (error == QNetworkReply::RemoteHostClosedError) {
        detail = QStringLiteral("the server closed the connection during the handshake");
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        // Qt's text may quote the whole address, whose query carries the password.
        detail.replace(url.toString(), server);
    } else {
        detail = errorName(error);
    }
    return VbError::service(
        QStringLiteral("Could not make a secure connection to %1: %2").arg(server, detail));
}

}  // namespace

QString RemoteExchange::nothingWas(Purpose purpose) {
    return purpose == Purpose::Retrieve ? QStringLiteral("nothing was retrieved")
                                        : QStringLiteral("nothing was stored");
}

VbError RemoteExchange::redirected(const QUrl& url, const QUrl& target, Purpose purpose) {
    // Another address is named by itself; a page of this one by its path too. Never the query.
    const QString other =
        sameAddress(url, target)
            ? target.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                  .toString()
            : serverName(target);
    return VbError::service(QStringLiteral("The remote store %1 sent the request on to %2; %3")
                                .arg(serverName(url), other, nothingWas(purpose)));
}

RemoteExchange::RemoteExchange(std::chrono::milliseconds timeout, qint64 maxAnswerBytes)
    : m_timeout(timeout), m_maxAnswerBytes(maxAnswerBytes) {}

QString RemoteExchange::serverName(const QUrl& url) {
    return url
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString();
}

QNetworkRequest RemoteExchange::request(const QUrl& url) {
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Each redirect is judged, and followed, by exchange(): the network layer's own following
    // loses its way after a few redirects and ends with an answer that is none.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Uncompressed, so the body that arrives can be held against the length announced: the
    // network layer may end a reply whose connection closed early as though it were whole.
    r.setRawHeader("Accept-Encoding", "identity");
    return r;
}

RemoteExchange::Answer RemoteExchange::get(const QUrl& url) {
    return exchange(url, Purpose::Retrieve,
                    [this](const QUrl& at) { return m_manager.get(request(at)); });
}

RemoteExchange::Answer RemoteExchange::post(const QUrl& url, const Headers& headers,
                                            const QByteArray& body) {
    return exchange(url, Purpose::Store, [&](const QUrl& at) {
        QNetworkRequest r = request(at);
        for (const auto& [name, value] : headers) r.setRawHeader(name, value);
        return m_manager.post(r, body);
    });
}

RemoteExchange::Answer RemoteExchange::exchange(const QUrl& url, Purpose purpose,
                                                const Send& send) {
    const QDeadlineTimer deadline(m_timeout);
    QList<QUrl> visited{url};
    for (QUrl at = url;;) {
        QUrl target;
        Answer answer = wait(send(at), url, deadline, target);
        if (target.isEmpty()) return answer;
        // A redirect is followed only where it stays at the configured address and keeps the
        // request: a POST answered 301, 302 or 303 would go on as a GET, whose page would read as
        // the store's answer. Nothing is sent to any other address.
        const bool keepsRequest =
            purpose == Purpose::Retrieve || answer.status == 307 || answer.status == 308;
        if (!sameAddress(url, target) || !keepsRequest) throw redirected(url, target, purpose);
        if (visited.contains(target))
            throw VbError::service(
                QStringLiteral("The remote store %1 sent the request round in a redirect loop; %2")
                    .arg(serverName(url), nothingWas(purpose)));
        if (visited.size() > MaxRedirects)
            throw VbError::service(
                QStringLiteral("The remote store %1 sent the request on through too many "
                               "redirects (more than %2); %3")
                    .arg(serverName(url))
                    .arg(MaxRedirects)
                    .arg(nothingWas(purpose)));
        visited.append(target);
        at = target;
    }
}

bool RemoteExchange::sameAddress(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) {
        return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

RemoteExchange::Answer RemoteExchange::wait(QNetworkReply* raw, const QUrl& url,
                                            const QDeadlineTimer& deadline, QUrl& redirect) {
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    enum class Stop { None, TooLarge, TimedOut } stop = Stop::None;
    qint64 received = 0;
    qint64 announced = -1;
    bool secured = false;
    auto abortFor = [&](Stop why) {
        if (stop != Stop::None) return;
        stop = why;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::encrypted, reply.get(), [&] { secured = true; });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 bytes, qint64 total) {
                         received = bytes;
                         announced = total;
                         if (std::max(bytes, total) > m_maxAnswerBytes) abortFor(Stop::TooLarge);
                     });
    // The whole request, its redirects included, ends by the time-out, not only a silence that
    // long.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&] { abortFor(Stop::TimedOut); });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The store's requests block input to the program's windows until the answer is in.
    if (!reply->isFinished()) {
        timer.start(std::chrono::milliseconds(deadline.remainingTime()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const QString server = serverName(url);
    if (stop == Stop::TooLarge) throw tooLarge(server, m_maxAnswerBytes);
    const QNetworkReply::NetworkError error = reply->error();
    const double seconds = double(m_timeout.count()) / 1000.0;
    if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 && !secured) {
        if (stop == Stop::TimedOut)
            throw VbError::service(QStringLiteral("Could not make a secure connection to %1 "
                                                  "within %2 s")
                                       .arg(server)
                                       .arg(seconds));
        if (error != QNetworkReply::NoError && !unreached(error))
            throw notSecured(url, error, reply->errorString());
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stop == Stop::TimedOut && answer.status == 0 && received == 0)
        throw VbError::service(
            QStringLiteral("No answer from %1 within %2 s").arg(server).arg(seconds));
    if (stop == Stop::TimedOut)
        throw VbError::service(QStringLiteral("The answer of %1 was not complete within %2 s (%3)")
                                   .arg(server)
                                   .arg(seconds)
                                   .arg(portion(received, announced)));
    answer.body = reply->readAll();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && answer.body.size() < length.toLongLong())
        throw VbError::service(QStringLiteral("The answer of %1 broke off after %2")
                                   .arg(server, portion(answer.body.size(), length.toLongLong())));
    if (error == QNetworkReply::RemoteHostClosedError)
        throw VbError::service(
            QStringLiteral("The connection to %1 closed before the answer was complete")
                .arg(server));
    if (error != QNetworkReply::NoError && answer.status == 0)
        throw VbError::service(QStringLiteral("The remote store %1 could not be reached (%2)")
                                   .arg(server, errorName(error)));
    if (error != QNetworkReply::NoError && !isStatusError(error))
        throw VbError::service(QStringLiteral("The answer of %1 broke off after %2 (%3)")
                                   .arg(server, portion(received, announced), errorName(error)));
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (answer.body.size() > m_maxAnswerBytes) throw tooLarge(server, m_maxAnswerBytes);
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (isRedirect(answer.status) && target.isValid()) redirect = reply->url().resolved(target);
    return answer;
}

}  // namespace zeq
