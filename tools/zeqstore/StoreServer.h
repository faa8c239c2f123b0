#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <chrono>
#include <limits>
#include <optional>

class QTcpSocket;

namespace zeq {

// A remote profile store for tests and for trying the feature: answers the two requests of the
// program on loopback only, keeps the posted profiles per device serial number (a profile posted
// again under its GUID replaces the earlier copy), and checks every request's login and password.
// Speaks just enough HTTP/1.1: one request per connection, a body only by Content-Length.
class StoreServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // Test behaviours; Normal answers as the store would. The faults of the answer's content
    // apply once a login is accepted; those of its transfer to every answer.
    enum class Mode {
        Normal,
        Chunked,          // a healthy answer in chunks, with no length announced
        NeverAnswer,      // reads the request and stays silent
        NotXml,           // a "Service down for maintenance" HTML page
        ErrorDocument,    // <Error>Database offline</Error>
        CutXml,           // the first half of the answer, announced as the whole answer
        CutBody,          // the first half of the answer, its whole length announced; then closes
        ClosedMidAnswer,  // as CutBody, closing only a trickle interval later
        Trickle,          // the answer one byte per trickle interval
        Redirect,         // every request sent on to the redirect target (302, a POST 307)
        RedirectLoop,     // every request sent back to itself, or on under "/again" (setRedirectHops)
    };

    static constexpr qint64 MaxRequestBytes = qint64(64) << 20;

    explicit StoreServer(QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QString baseAddress() const;

    void addUser(const QString& login, const QString& password);
    // Lines "login:password"; false when the file cannot be read.
    bool readUsers(const QString& path);
    void setMode(Mode mode) { m_mode = mode; }
    // The mode of its command-line name ("chunked", "silent", "html", "error-document", "cut-xml",
    // "cut-body", "closed-mid-answer", "trickle", "redirect", "redirect-loop"); nothing for another
    // name.
    static std::optional<Mode> modeNamed(const QString& name);
    void setTrickleInterval(std::chrono::milliseconds interval) { m_trickleInterval = interval; }
    // Where Redirect sends a request: this base address, then "/moved" and the request's own
    // path and query. Paths under "/moved" are served as the paths below it, and never sent on,
    // so a target of the server's own address is a redirect that can be followed.
    void setRedirectTarget(const QString& baseAddress) { m_redirectTarget = baseAddress; }
    // How often RedirectLoop sends a request on, each time to another page under "/again",
    // before it serves it; unless set, it sends each request back to itself without end.
    void setRedirectHops(int hops) { m_redirectHops = hops; }
    // What a retrieve answer begins with, before its <Profiles>: an XML declaration unless set.
    void setAnswerHead(const QByteArray& head) { m_answerHead = head; }
    // The Content-Type of a retrieve answer: "text/xml; charset=windows-1252" unless set.
    void setAnswerType(const QByteArray& type) { m_answerType = type; }
    // Keeps a profile document as though it had been posted.
    bool keep(const QByteArray& document);
    // Keeps any text as a profile of that serial number, unread: a document no store would take.
    void keepUnread(const QString& serialNumber, const QByteArray& text);

    QList<QByteArray> profiles(const QString& serialNumber) const;
    const QList<Request>& requests() const { return m_requests; }

private:
    struct Reply {
        int status;
        QByteArray contentType;
        QByteArray body;
        QByteArray location = {};  // of a redirect
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    // The request once it is complete; an empty method while more bytes are needed.
    static bool parse(const QByteArray& data, Request& request, QByteArray* refusal);
    Reply answer(const Request& request);
    // `request` sent on to `location`: a POST keeps its method and body only with 307.
    static Reply movedTo(const Request& request, const QByteArray& location);
    Reply retrieve(const QString& serialNumber) const;
    Reply store(const QByteArray& body);
    // Writes the answer as the mode has it and closes the connection.
    void send(QTcpSocket* socket, const Reply& reply) const;
    void trickle(QTcpSocket* socket, const QByteArray& bytes) const;

    QHash<QTcpSocket*, QByteArray> m_pending;
    QMap<QString, QString> m_users;
    // Per serial number (any case): the documents in the order first posted, by GUID.
    QMap<QString, QList<QPair<QString, QByteArray>>> m_profiles;
    QList<Request> m_requests;
    Mode m_mode = Mode::Normal;
    std::chrono::milliseconds m_trickleInterval{5000};
    QString m_redirectTarget;
    int m_redirectHops = std::numeric_limits<int>::max();
    QByteArray m_answerHead = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
    QByteArray m_answerType = "text/xml; charset=windows-1252";
    // Last, so its connections (its children) go while the state their handlers use remains.
    QTcpServer m_server;
};

}  // namespace zeq
