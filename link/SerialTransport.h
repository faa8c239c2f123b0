#pragma once

#include <QSerialPort>

#include "link/LinkTransport.h"

namespace zeq {

// The serial path: 8 data bits, no parity, one stop bit, the rate set on the open port.
class SerialTransport : public LinkTransport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);

    bool open(const QString& address, uint16_t port, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    bool write(const QByteArray& bytes) override;
    bool setBaudRate(int32_t baud, QString* error) override;

private:
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
};

}  // namespace zeq
