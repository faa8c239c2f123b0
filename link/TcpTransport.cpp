/*
 * Wraps a socket and turns its signals into received, failed and closedByPeer. open() makes the
 * asynchronous connect a waiting call by means of a nested event loop and a timer; once open,
 * bytes arrive through readyRead, from the event loop or while readWaiting() polls. Three flags
 * mark what the object itself is doing, so that socket signals it caused are not reported as
 * faults of the link.
 */
#include "link/TcpTransport.h"

#include <QEventLoop>
#include <QTimer>

#include "link/LinkIntervals.h"

namespace zeq {

TcpTransport::TcpTransport(QObject* parent) : LinkTransport(parent) {
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit received(m_socket.readAll()); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpTransport::socketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpTransport::disconnected);
}

TcpTransport::~TcpTransport() {
    // The signals are cut first, as abort() could otherwise emit into an object already being
    // destroyed.
    m_socket.disconnect(this);
    m_closing = true;
    m_socket.abort();
}

bool TcpTransport::open(const QString& address, uint16_t port, QString* error) {
    close();
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(&m_socket, &QTcpSocket::connected, &wait, &QEventLoop::quit);
    connect(&m_socket, &QTcpSocket::errorOccurred, &wait, &QEventLoop::quit);
    // A connection that does not come is told by what open() returns, not as a failure.
    m_connecting = true;
    m_socket.connectToHost(address, port);
    // A connect that has already settled would emit no further signal to end the loop, so the wait
    // is skipped.
    if (m_socket.state() != QAbstractSocket::ConnectedState &&
        m_socket.state() != QAbstractSocket::UnconnectedState) {
        limit.start(LinkIntervals::TcpConnectWaitMs);
        wait.exec();
    }
    m_connecting = false;
    disconnect(&m_socket, nullptr, &wait, nullptr);
    if (isOpen()) return true;
    if (error) {
        // The socket holds UnknownSocketError while it has recorded no error, as when the timer
        // ends the wait.
        const QString reason = m_socket.error() == QAbstractSocket::UnknownSocketError
                                   ? QStringLiteral("no connection within %1 s")
                                         .arg(LinkIntervals::TcpConnectWaitMs / 1000.0)
                                   : m_socket.errorString();
        *error = QStringLiteral("Could not connect to %1:%2: %3").arg(address).arg(port).arg(reason);
    }
    m_closing = true;
    m_socket.abort();
    m_closing = false;
    return false;
}

void TcpTransport::close() {
    if (m_socket.state() == QAbstractSocket::UnconnectedState) return;
    // abort() emits disconnected() before it returns, so the flag need only be up around the call.
    m_closing = true;
    m_socket.abort();
    m_closing = false;
}

bool TcpTransport::write(const QByteArray& bytes) {
    // True means the socket took all the bytes, not that the peer has them.
    if (!isOpen() || m_socket.write(bytes) != bytes.size()) return false;
    m_socket.flush();
    return true;
}

void TcpTransport::readWaiting() {
    if (!isOpen()) return;
    m_polling = true;
    m_socket.waitForReadyRead(0);
    m_polling = false;
}

void TcpTransport::socketError(QAbstractSocket::SocketError error) {
    // A close by the peer is reported by disconnected(), not as a failure.
    if (error == QAbstractSocket::RemoteHostClosedError || m_closing || m_connecting) return;
    if (m_polling && error == QAbstractSocket::SocketTimeoutError) return;
    emit failed(m_socket.errorString());
}

void TcpTransport::disconnected() {
    if (!m_closing) emit closedByPeer();
}

}  // namespace zeq
