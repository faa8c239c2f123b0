#include "link/SerialTransport.h"

namespace zeq {

SerialTransport::SerialTransport(QObject* parent) : LinkTransport(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] { emit received(m_port.readAll()); });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::portError);
}

bool SerialTransport::open(const QString& address, uint16_t, QString* error) {
    close();
    m_port.setPortName(address);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error) *error = m_port.errorString();
        return false;
    }
    return true;
}

void SerialTransport::close() {
    if (m_port.isOpen()) m_port.close();
}

bool SerialTransport::write(const QByteArray& bytes) {
    return m_port.isOpen() && m_port.write(bytes) == bytes.size();
}

bool SerialTransport::setBaudRate(int32_t baud, QString* error) {
    if (!m_port.isOpen()) return true;  // applied by the next open
    if (baud <= 0 || !m_port.setBaudRate(baud)) {
        if (error) *error = QStringLiteral("Could not set port to specified baud rate");
        return false;
    }
    return true;
}

void SerialTransport::portError(QSerialPort::SerialPortError error) {
    // Open failures are returned by open(); these are failures of a port in use.
    if (error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
        error == QSerialPort::ResourceError) {
        const QString description = m_port.errorString();
        m_port.clearError();
        if (error == QSerialPort::ResourceError) close();
        emit failed(description);
    }
}

}  // namespace zeq
