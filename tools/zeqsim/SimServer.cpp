/*
 * Serves simulated devices over one connection, answering as they would except where the
 * configured faults lose, delay, repeat or spoil something. Incoming bytes collect until a CR ends
 * a line; a line holding a '{' goes to frameIn, any other to consoleLineIn. frameIn settles the
 * faults on requests, lets the device act, then hands its replies to answer, which numbers the
 * frames, applies the faults on replies and queues the pieces with their delays. The counters of
 * requests, frames and read-backs belong to the server, so they run on when a new client connects.
 */
#include "tools/zeqsim/SimServer.h"

#include <utility>

namespace zeq::sim {

namespace {

// Whether `request`'s first item has a count left in `first`, by its letter and id; one is
// taken when it has.
bool countedDown(QHash<QPair<char, int>, int>& first, const SimCodec::Request& request) {
    if (request.items.isEmpty()) return false;
    auto left = first.find(qMakePair(request.items.front().letter, request.items.front().id));
    // An entry stays at 0 once used up: with a count of 2, the first two matching requests give
    // true and the third false.
    if (left == first.end() || *left <= 0) return false;
    --*left;
    return true;
}

// The bytes put into a value after its first character.
const QByteArray kControlBytes("\x00\x07\x1F", 3);

// `items` with control bytes in the value of each item whose id is one of `ids`.
QByteArray withControlBytes(const QByteArray& items, const QSet<int>& ids) {
    if (ids.isEmpty()) return items;
    QByteArray out;
    for (const QByteArray& item : items.split('}')) {
        if (item.isEmpty()) continue;
        const qsizetype equals = item.indexOf('=');
        bool ok = false;
        // The id is the hexadecimal text between the letter and the '=': "P1A=12" has its '=' at
        // 3, so "1A" gives 26.
        const int id = item.mid(1, equals - 1).toInt(&ok, 16);
        // Keeps the value's first character in front: "P1A=12" becomes "P1A=1", the control bytes,
        // then "2".
        out += ok && ids.contains(id) ? item.left(equals + 2) + kControlBytes + item.mid(equals + 2)
                                      : item;
        out += '}';
    }
    return out;
}

// The items of a read-all reply frame without the checksum item, the stream's last.
QByteArray withoutChecksumItem(const QByteArray& items) {
    // The search starts before the closing '}' and so finds the end of the item before the last.
    // In "P1=a}PFF=x}" that is 4, and the last item starts at 5. With a single item the search
    // gives -1, and the item starts at 0.
    const qsizetype last = items.lastIndexOf('}', items.size() - 2) + 1;
    return items.mid(last).startsWith("PFF=") ? items.left(last) : items;
}

}  // namespace

// The writer keeps a reference to the recorder, so m_recorder must stay declared before m_writer.
SimServer::SimServer(QObject* parent) : QObject(parent), m_writer(m_recorder) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            if (m_socket) m_socket->deleteLater();
            m_socket = socket;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // An endless read-all streams until its reader goes.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // A replaced socket can report its end after a newer client has taken over; that
                // must not stop the newer client's stream.
                if (socket == m_socket) stopStreaming();
            });
            attach(socket);
        }
    });
    connect(&m_writer, &SimWriter::closeRequested, this, &SimServer::closeConnection);
    m_endlessTimer.setInterval(5);
    connect(&m_endlessTimer, &QTimer::timeout, this, &SimServer::streamOn);
}

SimServer::~SimServer() {
    m_writer.setDevice(nullptr);
    // The abort can set off the disconnected handler, which uses the timer and the stored pass, so
    // it happens here while the members still exist.
    if (m_socket) m_socket->abort();
}

bool SimServer::listenTcp(quint16 port, QString* error) {
    if (m_server.listen(QHostAddress::LocalHost, port)) return true;
    if (error) *error = m_server.errorString();
    return false;
}

bool SimServer::openSerial(const QString& device, QString* error) {
    m_serial = std::make_unique<QSerialPort>(device);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        if (error) *error = m_serial->errorString();
        return false;
    }
    attach(m_serial.get());
    return true;
}

SimDevice& SimServer::addDevice(const QByteArray& bus) {
    auto& slot = m_devices[bus.toUpper()];
    // Adding a bus id again destroys the device that was there, and references to it end with it.
    slot = std::make_unique<SimDevice>(bus.toUpper());
    return *slot;
}

SimDevice* SimServer::device(const QByteArray& bus) {
    const auto found = m_devices.find(bus.toUpper());
    return found == m_devices.end() ? nullptr : found->second.get();
}

void SimServer::attach(QIODevice* connection) {
    m_connection = connection;
    // Half a line from the previous client must not join the first bytes of this one.
    m_input.clear();
    stopStreaming();
    m_writer.setDevice(connection);
    connect(connection, &QIODevice::readyRead, this, &SimServer::bytesIn);
}

bool SimServer::connected() const {
    return m_connection && m_connection->isOpen();
}

void SimServer::sendRaw(const QByteArray& bytes) {
    // Raw bytes take no frame number and meet no reply fault but the line rate; they wait behind
    // what is already queued.
    m_writer.queue(bytes, 0, m_faults.lineRateBaud);
}

void SimServer::closeConnection() {
    stopStreaming();
    m_writer.setDevice(nullptr);
    if (m_socket) m_socket->disconnectFromHost();
}

void SimServer::bytesIn() {
    if (!m_connection) return;
    m_input += m_connection->readAll();
    for (qsizetype end = m_input.indexOf('\r'); end >= 0; end = m_input.indexOf('\r')) {
        const QByteArray piece = m_input.left(end + 1);
        m_input.remove(0, end + 1);
        const qsizetype start = piece.indexOf('{');
        if (start >= 0) {
            frameIn(piece.mid(start));
        } else {
            QByteArray line = piece.chopped(1);
            if (line.startsWith('\n')) line.remove(0, 1);  // the LF of a line ended CR LF
            consoleLineIn(line);
        }
    }
}

void SimServer::frameIn(const QByteArray& frame) {
    const auto request = SimCodec::parseRequest(frame);
    m_recorder.received(frame, request);
    // Malformed requests stop before dropped, so they do not move the request count that the
    // faults go by.
    if (!request || dropped(*request)) return;
    // It owes an answer while its reply has not all gone out.
    if (m_faults.busy && !m_writer.idle()) return;
    stopStreaming();  // a device that hears a request answers it
    SimDevice* target = device(request->bus);
    if (!target) return;
    // Copied because the request may give the device a new bus id, while its answer still goes out
    // under the old one.
    const QByteArray bus = target->bus();
    // Comes before the device sees the request, so a refused write changes nothing in it.
    if (const auto refused = refusalOf(*request)) {
        answer(bus, {*refused});
        return;
    }
    const bool readAll = request->items.size() == 1 && request->items[0].letter == 'P' &&
                         request->items[0].id == 0 && request->items[0].value.startsWith('?');
    // The flag is cleared only by a read-all. After a write, the first read-all counts as a
    // read-back and a second one does not.
    const bool readBack = readAll && std::exchange(m_writtenSinceRead, false);
    if (!readAll && !request->items.isEmpty() && request->items[0].letter == 'P' &&
        !request->items[0].value.startsWith('?'))
        m_writtenSinceRead = true;
    // This read-back goes unanswered, and a limit of 0 makes dropped lose the requests after it
    // too.
    if (readBack && ++m_readBacksSeen == m_faults.silentFromReadBack) {
        m_faults.silentAfterRequests = 0;
        return;
    }
    const QList<SimDevice::Reply> replies = target->answer(*request);
    if (target->bus() != bus) moveDevice(bus);
    // The device has acted by now; only the answer is lost. The count already includes this
    // request, so with a limit of 2 the third is the first one muted.
    if (m_faults.muteAfterRequests >= 0 && m_requestsSeen > m_faults.muteAfterRequests) return;
    if (muted(*request)) return;
    answer(bus, replies, readAll);
}

// `from` must be a key of the map, since the extracted node is used unchecked.
void SimServer::moveDevice(const QByteArray& from) {
    auto moving = m_devices.extract(from);
    const QByteArray to = moving.mapped()->bus();
    moving.key() = to;
    // An insert does not replace an existing key, so a device already at the new id is removed
    // first.
    m_devices.erase(to);
    m_devices.insert(std::move(moving));
}

std::optional<SimDevice::Reply> SimServer::refusalOf(const SimCodec::Request& request) const {
    if (m_faults.refusal.isEmpty() || request.items.size() != 1) return std::nullopt;
    const SimCodec::Item& item = request.items[0];
    if (item.letter != 'P' || item.value.startsWith('?') || item.id == 0) return std::nullopt;
    return SimDevice::Reply{request.meter, SimCodec::item('P', item.id, m_faults.refusal)};
}

void SimServer::consoleLineIn(const QByteArray& line) {
    const auto request = SimCodec::parseConsoleRequest(line);
    m_recorder.received(line + '\r', request);
    // A scripted reply wins over the device, which then never sees the line. Console lines are not
    // counted as requests and do not stop an endless read-all.
    const auto scripted = m_console.constFind(line);
    SimDevice* target = request ? device(request->bus) : nullptr;
    QByteArray reply;
    if (scripted != m_console.constEnd()) {
        reply = *scripted;
    } else if (target) {
        for (const SimDevice::Reply& frame : target->answer(*request))
            reply += SimCodec::consoleLines(frame.items);
    }
    if (!reply.isEmpty()) m_writer.queue(reply, m_faults.replyDelayMs, m_faults.lineRateBaud);
}

bool SimServer::dropped(const SimCodec::Request& request) {
    // `seen` counts from 0 and moves on even when the request is lost. With loseEveryRequest at 3,
    // requests 2, 5 and 8 are lost.
    const int seen = m_requestsSeen++;
    if (seen < m_faults.loseFirstRequests || m_faults.loseRequests.contains(seen)) return true;
    if (m_faults.loseEveryRequest > 0 && (seen + 1) % m_faults.loseEveryRequest == 0) return true;
    if (m_faults.silentAfterRequests >= 0 && seen >= m_faults.silentAfterRequests) return true;
    // Checked last, so that a request lost for another reason uses up none of these counts.
    return countedDown(m_faults.dropFirst, request);
}

bool SimServer::muted(const SimCodec::Request& request) {
    return countedDown(m_faults.muteFirst, request);
}

void SimServer::answer(const QByteArray& bus, const QList<SimDevice::Reply>& replies,
                       bool readAll) {
    if (m_faults.closeAfterBytes >= 0) {
        m_writer.closeAfter(m_faults.closeAfterBytes);
        // Handed over once; otherwise each later answer would start the writer's byte count
        // afresh.
        m_faults.closeAfterBytes = -1;
    }
    const int delayMs = m_faults.replyDelayMs + m_faults.replyDelayOfBus.value(bus);
    QByteArray together;
    int inRead = 0;
    const bool endless = readAll && m_faults.endlessReadAll;
    for (SimDevice::Reply reply : replies) {
        if (endless) {
            reply.items = withoutChecksumItem(reply.items);
            if (reply.items.isEmpty()) continue;
        }
        // The number is taken before the frame can be left out, so a dropped frame does not shift
        // the numbers of those after it.
        const int index = m_framesSent++;
        const int place = readAll ? inRead++ : -1;
        QByteArray frame = replyFrame(bus, reply, index, place);
        if (frame.isEmpty()) continue;
        const bool twice = repeated(index, place);
        // With no gap the copy joins the same write; with one it is queued separately below.
        if (twice && m_faults.repeatGapMs == 0) frame += frame;
        if (endless) m_endlessPass.append(frame);
        if (m_faults.oneWritePerAnswer) {
            together += frame;
        } else {
            queueFrame(frame, delayMs);
        }
        if (twice && m_faults.repeatGapMs > 0) queueFrame(frame, delayMs + m_faults.repeatGapMs);
    }
    if (!together.isEmpty()) queueFrame(together, delayMs);
    if (!m_endlessPass.isEmpty()) m_endlessTimer.start();
}

void SimServer::streamOn() {
    // The next pass once the last has left the simulator; a reader that stops reading stops it.
    const bool ready = m_writer.idle() && m_connection && m_connection->bytesToWrite() < 4096;
    if (!ready) return;
    // The stored frames go out as first built: they get no new numbers, and the numbered faults do
    // not strike again.
    for (const QByteArray& frame : m_endlessPass) queueFrame(frame, 0);
}

void SimServer::stopStreaming() {
    // Frames already queued in the writer still go out.
    m_endlessPass.clear();
    m_endlessTimer.stop();
}

bool SimServer::repeated(int index, int inRead) const {
    return m_faults.repeatEveryReply || index == m_faults.repeatReplyFrameAt ||
           (inRead >= 0 && inRead == m_faults.repeatFrameOfEveryRead);
}

QByteArray SimServer::replyFrame(const QByteArray& bus, const SimDevice::Reply& reply, int index,
                                 int inRead) const {
    if (index == m_faults.dropReplyFrameAt) return {};
    if (m_faults.dropEveryReply > 0 && (index + 1) % m_faults.dropEveryReply == 0) return {};
    // Outside a read-all `inRead` is -1, which must not match a fault left unset at -1.
    if (inRead >= 0 && inRead == m_faults.dropFrameOfEveryRead) return {};
    const auto style =
        index == m_faults.wrongChecksumAtFrame ? SimCodec::ChecksumStyle::Wrong : m_faults.checksum;
    const QByteArray replyBus = m_faults.answerAsBus.isEmpty() ? bus : m_faults.answerAsBus;
    QByteArray frame = SimCodec::reply(
        replyBus, m_faults.answerAsMeter.isEmpty() ? reply.meter : m_faults.answerAsMeter,
        inRead >= 0 ? withControlBytes(reply.items, m_faults.controlBytesIn) : reply.items, style);
    // Cut before its CR: nothing follows it on the line, not even an LF.
    if (index == m_faults.cutReplyAt)
        return frame.left(std::min<qsizetype>(m_faults.cutKeepBytes, frame.size() - 1));
    if (m_faults.lfAfterCr) frame += '\n';
    // The junk is `junkBytes` long with its CR: for bus "01" and 10 bytes, "$01", six 'J' and the
    // CR. It shares the frame's QByteArray, so it goes right ahead of it.
    if (index == m_faults.junkBeforeReplyAt) {
        const QByteArray head = '$' + replyBus;
        frame.prepend(
            head + QByteArray(std::max<qsizetype>(0, m_faults.junkBytes - head.size() - 1), 'J') +
            '\r');
    }
    return frame;
}

void SimServer::queueFrame(const QByteArray& frame, int delayMs) {
    const int pieces = std::max(1, std::min<int>(m_faults.splitInto, int(frame.size())));
    // Rounded up so that no bytes are left over: 10 bytes in 4 pieces go as 3, 3, 3 and 1. Six
    // bytes in 4 go as 2, 2 and 2, and the writer sends nothing for the empty fourth.
    const qsizetype size = (frame.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        // At least a millisecond between pieces, so each leaves as a write of its own.
        m_writer.queue(frame.mid(i * size, size), delayMs + i * std::max(1, m_faults.splitGapMs),
                       m_faults.lineRateBaud);
    }
}

}  // namespace zeq::sim
