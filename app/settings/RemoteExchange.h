#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QDeadlineTimer;
class QNetworkReply;
class QNetworkRequest;

namespace zeq {

class VbError;

// One synchronous HTTP exchange with the remote profile store: the call returns once the whole
// answer is in, the time-out has passed since the request began (however slowly the answer
// trickles), or the answer grew too large. While it waits the program's windows repaint and its
// timers run, but take no input. An answer that ends before its announced length, or whose
// connection ends early, is a failure, never an answer. Failures raise VbError with a text that
// names the server but never the request's query, which carries the operator's password. A
// redirect is followed only within the configured address (for a POST only one that keeps the
// method and body, 307 or 308); any other fails the exchange before anything is sent there, and so
// do a loop (a redirect back to a page already asked) and more than MaxRedirects of them. An
// https address whose connection cannot be made secure says so.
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
    enum class Purpose { Retrieve, Store };

    static QNetworkRequest request(const QUrl& url);
    // Scheme, host and port alike.
    static bool sameAddress(const QUrl& a, const QUrl& b);
    using Send = std::function<QNetworkReply*(const QUrl&)>;
    // More than this many redirects of one request are too many.
    static constexpr int MaxRedirects = 20;

    static QString nothingWas(Purpose purpose);
    static VbError redirected(const QUrl& url, const QUrl& target, Purpose purpose);
    // The request `send` makes, to the configured address `url` and then to each redirect target
    // allowed, until an answer that is no redirect; the time-out spans them all.
    Answer exchange(const QUrl& url, Purpose purpose, const Send& send);
    // One answer, within `deadline`; `redirect` gets the target a redirect names, resolved.
    Answer wait(QNetworkReply* reply, const QUrl& url, const QDeadlineTimer& deadline,
                QUrl& redirect);

    QNetworkAccessManager m_manager;
    std::chrono::milliseconds m_timeout;
    qint64 m_maxAnswerBytes;
};

}  // namespace zeq
