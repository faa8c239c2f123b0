#include "app/settings/RemoteExchange.h"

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

VbError tooLarge(const QString& server, qint64 maxBytes) {
    return VbError::service(
        QStringLiteral("The answer of %1 is larger than %2 bytes").arg(server).arg(maxBytes));
}

// How much of the answer came: "1200 of 6200 bytes", or "1200 bytes" when no length was told.
QString portion(qint64 received, qint64 announced) {
    return announced > received ? QStringLiteral("%1 of %2 bytes").arg(received).arg(announced)
                                : QStringLiteral("%1 bytes").arg(received);
}

}  // namespace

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
    // Uncompressed, so the body that arrives can be held against the length announced: the
    // network layer may end a reply whose connection closed early as though it were whole.
    r.setRawHeader("Accept-Encoding", "identity");
    return r;
}

RemoteExchange::Answer RemoteExchange::get(const QUrl& url) {
    return wait(m_manager.get(request(url)), url);
}

RemoteExchange::Answer RemoteExchange::post(const QUrl& url, const Headers& headers,
                                            const QByteArray& body) {
    QNetworkRequest r = request(url);
    for (const auto& [name, value] : headers) r.setRawHeader(name, value);
    return wait(m_manager.post(r, body), url);
}

RemoteExchange::Answer RemoteExchange::wait(QNetworkReply* raw, const QUrl& url) {
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    enum class Stop { None, TooLarge, TimedOut } stop = Stop::None;
    qint64 received = 0;
    qint64 announced = -1;
    auto abortFor = [&](Stop why) {
        if (stop != Stop::None) return;
        stop = why;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 bytes, qint64 total) {
                         received = bytes;
                         announced = total;
                         if (std::max(bytes, total) > m_maxAnswerBytes) abortFor(Stop::TooLarge);
                     });
    // The whole request ends by the time-out, not only a silence that long.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] { abortFor(Stop::TimedOut); });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The store's requests block input to the program's windows until the answer is in.
    if (!reply->isFinished()) {
        deadline.start(m_timeout);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const QString server = serverName(url);
    if (stop == Stop::TooLarge) throw tooLarge(server, m_maxAnswerBytes);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const double seconds = double(m_timeout.count()) / 1000.0;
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
    return answer;
}

}  // namespace zeq
