#include "app/settings/RemoteExchange.h"

#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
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

VbError tooLarge(const QString& server, qint64 maxBytes) {
    return VbError::service(
        QStringLiteral("The answer of %1 is larger than %2 bytes").arg(server).arg(maxBytes));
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

QNetworkRequest RemoteExchange::request(const QUrl& url) const {
    QNetworkRequest r(url);
    r.setTransferTimeout(int(m_timeout.count()));
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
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
    bool refused = false;
    auto checkSize = [&](qint64 received) {
        if (received <= m_maxAnswerBytes || refused) return;
        refused = true;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 received, qint64 total) { checkSize(std::max(received, total)); });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The store's requests block the program's windows until the answer is in.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QString server = serverName(url);
    if (refused) throw tooLarge(server, m_maxAnswerBytes);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw VbError::service(QStringLiteral("No answer from %1 within %2 s")
                                   .arg(server)
                                   .arg(double(m_timeout.count()) / 1000.0));
    // An HTTP status outside 2xx is an answer the callers judge; anything else failed.
    if (error != QNetworkReply::NoError && answer.status == 0)
        throw VbError::service(QStringLiteral("The remote store %1 could not be reached (%2)")
                                   .arg(server, errorName(error)));
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.body = reply->readAll();
    if (answer.body.size() > m_maxAnswerBytes) throw tooLarge(server, m_maxAnswerBytes);
    return answer;
}

}  // namespace zeq
