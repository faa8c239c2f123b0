#pragma once

#include <QSerialPort>

#include "link/LinkTransport.h"

namespace zeq {

// The serial path: 8 data bits, no parity, one stop bit, the rate set on the open port. Every
// failure names the port by its number and device path (by its path alone where it was given by
// it) and says what is wrong with it.
class SerialTransport : public LinkTransport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);

    // `address` is the device path, `port` the port number it stands for (0: none, the device
    // was named by its path).
    bool open(const QString& address, uint16_t port, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    bool write(const QByteArray& bytes) override;
    void readWaiting() override;
    bool setBaudRate(int32_t baud, QString* error) override;

    // "Serial port 3 (/dev/ttyUSB0)"; without the path when there is none, without the number
    // when it is 0 ("Serial port /dev/ttyUSB0").
    static QString portName(int32_t number, const QString& path);

private:
    // Why the port did not open, in a technician's words.
    QString openFault() const;
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_path;
    QString m_name;              // the port as its messages name it
    bool m_settingRate = false;  // a refused rate is returned by setBaudRate
};

}  // namespace zeq
