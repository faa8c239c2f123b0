#pragma once

#include <QTcpSocket>

#include "link/LinkTransport.h"

namespace zeq {

// The TCP path: a client socket; open() waits for the connection while the event loop runs.
class TcpTransport : public LinkTransport {
    Q_OBJECT
public:
    explicit TcpTransport(QObject* parent = nullptr);
    ~TcpTransport() override;

    bool open(const QString& address, uint16_t port, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool write(const QByteArray& bytes) override;
    void readWaiting() override;
    bool setBaudRate(int32_t, QString*) override { return true; }

private:
    void socketError(QAbstractSocket::SocketError error);
    void disconnected();

    QTcpSocket m_socket;
    bool m_closing = false;
    bool m_connecting = false;
    bool m_polling = false;  // a look for waiting bytes that finds none is no failure
};

}  // namespace zeq
