#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

namespace zeq {

// One way to the device bus (a serial port or a TCP socket). Received bytes, a close by the
// peer and failures come as signals; the link control never touches the device API itself.
class LinkTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkTransport() override;

    // Serial: `address` is the device path, `port` the number its messages name it by. TCP: host
    // and port, waiting for the connection. False with `error` set when the link cannot be made.
    virtual bool open(const QString& address, uint16_t port, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Hands the bytes to the system at once, not at the event loop's next turn.
    virtual bool write(const QByteArray& bytes) = 0;
    // Reports, through received(), what the system holds already but has not reported yet.
    virtual void readWaiting() {}
    // Serial only: the rate of the open port; false with `error` when the port refuses it.
    virtual bool setBaudRate(int32_t baud, QString* error) = 0;

signals:
    void received(const QByteArray& bytes);
    void closedByPeer();
    void failed(const QString& description);
};

}  // namespace zeq
