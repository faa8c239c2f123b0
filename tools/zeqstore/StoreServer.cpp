/*
 * Bytes from each socket gather in a buffer of its own until they parse as one complete request,
 * which is logged, turned into a reply and written back. The current mode bends that path at
 * several points: before any answer, in the routing, in place of the content, or in the way the
 * bytes are sent. Users and kept profiles are shared by all connections, so a profile posted on
 * one can be retrieved on another. Everything runs from Qt signals, so an event loop must be
 * running after listening starts.
 */
#include "tools/zeqstore/StoreServer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cctype>

#include "common/Cp1252.h"
#include "common/XmlDocument.h"

namespace zeq {

namespace {

constexpr qint64 kMaxHeaderBytes = 64 * 1024;
const QByteArray kRetrievePath = "/ZEQ15/RetrieveProfile.asp";
const QByteArray kStorePath = "/ZEQ15/StoreProfile.asp";
const QByteArray kText = "text/plain; charset=windows-1252";
const QByteArray kMoved = "/moved";
const QByteArray kAgain = "/again";

// The phrase serves twice: in the status line of an answer, and as the body when a request is
// refused before it could be parsed.
QByteArray reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        default:
            return "Error";
    }
}

// Header names match in any case and the first match wins. A missing header and one with an empty
// value both come back empty, so callers can't tell them apart.
QByteArray headerValue(const StoreServer::Request& r, const QByteArray& name) {
    for (const auto& [n, v] : r.headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

}  // namespace

StoreServer::StoreServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &StoreServer::accept);
}

bool StoreServer::listen(quint16 port) {
    return m_server.listen(QHostAddress::LocalHost, port);
}

// Meaningful only after a successful listen, since the port reads as 0 until then.
QString StoreServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void StoreServer::addUser(const QString& login, const QString& password) {
    // Logins are stored in lower case, and the lookup lowers them too, so they match in any case.
    // Passwords stay case-sensitive. Adding a login again replaces its password.
    m_users.insert(login.toLower(), password);
}

bool StoreServer::readUsers(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype colon = line.indexOf(u':');
        // Splits at the first colon, so "ann:a:b" gives login "ann" and password "a:b". Lines
        // without a colon, or with nothing before it, are skipped. Trimming the line has already
        // removed spaces at the end of a password.
        if (colon > 0) addUser(line.left(colon), line.mid(colon + 1));
    }
    return true;
}

void StoreServer::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer is keyed by the socket's address, which a later socket may reuse, so it
            // must go with the connection. The socket is deleted later because this handler runs
            // inside its own signal.
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void StoreServer::readFrom(QTcpSocket* socket) {
    QByteArray& data = m_pending[socket];
    data += socket->readAll();
    // Parsing starts over from the whole buffer at each arrival, so the request must be a fresh
    // one; otherwise headers from an earlier, incomplete try would be appended twice.
    Request request;
    QByteArray refusal;
    if (!parse(data, request, &refusal)) {
        // An empty refusal means only that more bytes are needed: the buffer stays and the next
        // arrival tries again.
        if (!refusal.isEmpty()) send(socket, {refusal.toInt(), kText, reasonOf(refusal.toInt())});
        return;
    }
    data.clear();
    // Logged before the mode is looked at, so a request left without an answer still shows in
    // requests(). Refused ones are not logged.
    m_requests.append(request);
    if (m_mode == Mode::NeverAnswer) return;
    send(socket, answer(request));
}

// Three outcomes: true for a complete request; false with a status code in `refusal` for a bad
// one; false with `refusal` untouched while bytes are still missing.
bool StoreServer::parse(const QByteArray& data, Request& request, QByteArray* refusal) {
    // No request line begins so: a client speaking another protocol (a secure handshake).
    if (!data.isEmpty() && !std::isalpha(static_cast<unsigned char>(data[0]))) {
        *refusal = "400";
        return false;
    }
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        // Bounds the buffer for a client that never ends its headers.
        if (data.size() > kMaxHeaderBytes) *refusal = "400";
        return false;
    }
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
        *refusal = "400";
        return false;
    }
    request.method = first[0];
    request.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    const QByteArray length = headerValue(request, "Content-Length");
    bool ok = true;
    // No length counts as no body, so a GET is complete at its blank line. Text that is not a
    // number, or one too large for 64 bits, clears `ok`.
    const qint64 bytes = length.isEmpty() ? 0 : length.toLongLong(&ok);
    if (!ok || bytes < 0) {
        *refusal = "400";
        return false;
    }
    if (bytes > MaxRequestBytes) {
        *refusal = "413";
        return false;
    }
    // The 4 is the blank line's "\r\n\r\n". With `end` at 100 and a length of 20, 124 bytes must
    // have arrived.
    if (data.size() - end - 4 < bytes) return false;
    request.body = data.mid(end + 4, bytes);
    return true;
}

StoreServer::Reply StoreServer::answer(const Request& request) {
    // The target is only a path and query; the made-up host completes it into a URL that can be
    // parsed.
    const QUrl url = QUrl::fromEncoded("http://store" + request.target);
    const QUrlQuery query(url);
    auto value = [&](const QString& name) {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    };
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (m_mode == Mode::RedirectLoop) {
        // Without a number of hops, the request goes back to where it was sent.
        if (m_redirectHops == std::numeric_limits<int>::max())
            return movedTo(request, request.target);
        // Adjacent prefixes share a slash and count() includes overlapping matches, so
        // "/again/again/ZEQ15" counts as 2. With 2 hops, the plain path and "/again/..." are sent
        // on, and the third request is served with its prefixes stripped.
        if (path.count(kAgain + '/') < m_redirectHops)
            return movedTo(request, kAgain + request.target);
        while (path.startsWith(kAgain + '/')) path.remove(0, kAgain.size());
    }
    if (path.startsWith(kMoved + '/')) {
        path.remove(0, kMoved.size());
    } else if (m_mode == Mode::Redirect) {
        return movedTo(request, m_redirectTarget.toUtf8() + kMoved + request.target);
    }
    if (path != kRetrievePath && path != kStorePath) return {404, kText, "Not Found"};
    // Redirects are decided above, so they need no login; everything from here on does.
    const auto user = m_users.constFind(value(QStringLiteral("Login")).toLower());
    if (user == m_users.constEnd() || *user != value(QStringLiteral("Password")))
        return {403, kText, "Login refused"};
    // These two modes replace the answer to both retrieve and store, so a profile posted under
    // them is not kept.
    if (m_mode == Mode::NotXml)
        return {200, "text/html",
                "<html><head><title>Service down for maintenance</title></head>\r\n"
                "<body><h1>Service down for maintenance</h1></body></html>\r\n"};
    if (m_mode == Mode::ErrorDocument) return {200, "text/xml", "<Error>Database offline</Error>"};
    if (path == kRetrievePath && request.method == "GET")
        return retrieve(value(QStringLiteral("ZEQSerialNumber")));
    if (path == kStorePath && request.method == "POST") {
        // Parsing lets a POST without a length through as one with an empty body; it is turned
        // down here.
        if (headerValue(request, "Content-Length").isEmpty())
            return {411, kText, "Length Required"};
        return store(request.body);
    }
    return {400, kText, "Bad Request"};
}

StoreServer::Reply StoreServer::movedTo(const Request& request, const QByteArray& location) {
    return {request.method == "POST" ? 307 : 302, kText, "Moved", location};
}

StoreServer::Reply StoreServer::retrieve(const QString& serialNumber) const {
    // A serial number with no profiles still gets status 200, with an empty <Profiles> element.
    // Documents go out byte for byte as they were kept.
    QByteArray body = m_answerHead + "<Profiles>\r\n";
    for (const QByteArray& document : profiles(serialNumber)) body += document + "\r\n";
    body += "</Profiles>\r\n";
    return {200, m_answerType, body};
}

StoreServer::Reply StoreServer::store(const QByteArray& body) {
    if (!keep(body)) return {400, kText, "Not a profile document"};
    return {200, kText, "Profile stored"};
}

bool StoreServer::keep(const QByteArray& document) {
    XmlDocument parsed;
    if (!parsed.load(Cp1252::decode(document))) return false;
    const pugi::xml_node root = parsed.root();
    if (QString::fromUtf8(root.name()) != QStringLiteral("Profile")) return false;
    const QString serial = xmlNodeText(root.child("ZeqSerialNumber")).toLower();
    const QString guid = QString::fromUtf8(root.attribute("guid").value());
    auto& list = m_profiles[serial];
    // Only profiles of the same serial number are compared. A match is replaced in place, keeping
    // its position in the list; a document without a GUID is always appended.
    for (auto& [g, d] : list)
        if (!guid.isEmpty() && g.compare(guid, Qt::CaseInsensitive) == 0) {
            d = document;
            return true;
        }
    list.append({guid, document});
    return true;
}

void StoreServer::keepUnread(const QString& serialNumber, const QByteArray& text) {
    // The empty GUID means a later post never replaces this text.
    m_profiles[serialNumber.toLower()].append({QString(), text});
}

QList<QByteArray> StoreServer::profiles(const QString& serialNumber) const {
    QList<QByteArray> out;
    // value() gives an empty list for an unknown serial number and adds no entry to the map.
    for (const auto& [guid, document] : m_profiles.value(serialNumber.toLower())) out << document;
    return out;
}

// Names must match exactly, case included. Normal has no name here.
std::optional<StoreServer::Mode> StoreServer::modeNamed(const QString& name) {
    static const QMap<QString, Mode> modes = {
        {QStringLiteral("chunked"), Mode::Chunked},
        {QStringLiteral("silent"), Mode::NeverAnswer},
        {QStringLiteral("html"), Mode::NotXml},
        {QStringLiteral("error-document"), Mode::ErrorDocument},
        {QStringLiteral("cut-xml"), Mode::CutXml},
        {QStringLiteral("cut-body"), Mode::CutBody},
        {QStringLiteral("closed-mid-answer"), Mode::ClosedMidAnswer},
        {QStringLiteral("trickle"), Mode::Trickle},
        {QStringLiteral("redirect"), Mode::Redirect},
        {QStringLiteral("redirect-loop"), Mode::RedirectLoop},
    };
    const auto mode = modes.constFind(name);
    if (mode == modes.constEnd()) return std::nullopt;
    return *mode;
}

void StoreServer::send(QTcpSocket* socket, const Reply& reply) const {
    const QByteArray half = reply.body.left(reply.body.size() / 2);
    // CutXml swaps the body before its length is announced, so the answer looks whole as HTTP and
    // only its content is broken. CutBody leaves the full length in the header and shortens what
    // is written further down.
    const QByteArray& body = m_mode == Mode::CutXml ? half : reply.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                      reasonOf(reply.status) + "\r\nContent-Type: " + reply.contentType;
    if (!reply.location.isEmpty()) head += "\r\nLocation: " + reply.location;
    if (m_mode == Mode::Chunked) {
        head += "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Chunk sizes are hexadecimal: a 40-byte body goes out as two chunks, each headed "14".
        for (const QByteArray& chunk : {half, reply.body.mid(half.size())})
            head += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        socket->write(head + "0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    head +=
        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (m_mode == Mode::Trickle) {
        trickle(socket, head + body);
        return;
    }
    const bool cut = m_mode == Mode::CutBody || m_mode == Mode::ClosedMidAnswer;
    socket->write(head + (cut ? half : body));
    if (m_mode != Mode::ClosedMidAnswer) {
        // Closing this way first sends the bytes still waiting to be written, whereas abort()
        // below drops the connection at once.
        socket->disconnectFromHost();
        return;
    }
    // The store dies while the program waits for the rest.
    QTimer::singleShot(m_trickleInterval, socket, [socket] { socket->abort(); });
}

void StoreServer::trickle(QTcpSocket* socket, const QByteArray& bytes) const {
    // The header goes out at once; only the body trickles.
    const qsizetype end = bytes.indexOf("\r\n\r\n") + 4;
    socket->write(bytes.left(end));
    // The timer goes with the socket, when the program gives up or the answer is out.
    auto* timer = new QTimer(socket);
    // The handler holds its own copy of the bytes, since the caller's are gone before the first
    // tick. `sent` starts at the body and moves on by one each tick: a 3-byte body takes three
    // ticks and the connection closes on the third.
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent = end]() mutable {
        socket->write(bytes.mid(sent++, 1));
        if (sent < bytes.size()) return;
        timer->stop();
        socket->disconnectFromHost();
    });
    timer->start(m_trickleInterval);
}

}  // namespace zeq
