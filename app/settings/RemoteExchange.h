#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>

class QNetworkReply;
class QNetworkRequest;

namespace zeq {

// One synchronous HTTP exchange with the remote profile store: the call returns once the whole
// answer is in, the time-out has passed since the request began (however slowly the answer
// trickles), or the answer grew too large. While it waits the program's windows repaint and its
// timers run, but take no input. An answer that ends before its announced length, or whose
// connection ends early, is a failure, never an answer. Failures raise VbError with a text that
// names the server but never the request's query, which carries the operator's password.
class RemoteExchange {
public:
    struct Answer {
        int status = 0;
        QString reason;
        QByteArray contentType;
        QByteArray body;
        bool ok() const { return status >= 200 && status < 300; }
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static constexpr std::chrono::milliseconds DefaultTimeout{60000};
    static constexpr qint64 MaxAnswerBytes = qint64(64) << 20;

    explicit RemoteExchange(std::chrono::milliseconds timeout = DefaultTimeout,
                            qint64 maxAnswerBytes = MaxAnswerBytes);

    Answer get(const QUrl& url);
    Answer post(const QUrl& url, const Headers& headers, const QByteArray& body);

    // The server as error texts name it: scheme, host and port, no path or query.
    static QString serverName(const QUrl& url);

private:
    static QNetworkRequest request(const QUrl& url);
    Answer wait(QNetworkReply* reply, const QUrl& url);

    QNetworkAccessManager m_manager;
    std::chrono::milliseconds m_timeout;
    qint64 m_maxAnswerBytes;
};

}  // namespace zeq
