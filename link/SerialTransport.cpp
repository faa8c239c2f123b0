#include "link/SerialTransport.h"

#include <QFileInfo>

namespace zeq {

SerialTransport::SerialTransport(QObject* parent) : LinkTransport(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] { emit received(m_port.readAll()); });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::portError);
}

QString SerialTransport::portName(int32_t number, const QString& path) {
    if (number == 0 && !path.isEmpty()) return QStringLiteral("Serial port ") + path;
    const QString name = QStringLiteral("Serial port %1").arg(number);
    return path.isEmpty() ? name : name + QStringLiteral(" (") + path + u')';
}

bool SerialTransport::open(const QString& address, uint16_t port, QString* error) {
    close();
    m_name = portName(port, address);
    m_path = address;
    m_port.setPortName(address);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error) *error = openFault();
        return false;
    }
    return true;
}

QString SerialTransport::openFault() const {
    switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return m_name + QStringLiteral(" is not found: check that its adapter is plugged in");
        case QSerialPort::PermissionError: {
            // Refused though this user may open its device file (a port such as COM3 has
            // none): another program holds it, by its lock file or its exclusive use.
            const QFileInfo device(m_path);
            return device.exists() && !(device.isReadable() && device.isWritable())
                       ? m_name + QStringLiteral(
                                      " cannot be opened: this user has no permission to use it")
                       : m_name + QStringLiteral(" is in use by another program");
        }
        default:
            return m_name + QStringLiteral(" cannot be opened: ") + m_port.errorString();
    }
}

void SerialTransport::close() {
    if (m_port.isOpen()) m_port.close();
}

bool SerialTransport::write(const QByteArray& bytes) {
    if (!m_port.isOpen() || m_port.write(bytes) != bytes.size()) return false;
    m_port.flush();
    return true;
}

void SerialTransport::readWaiting() {
    // A look that finds nothing sets a time-out error, which portError passes over.
    if (m_port.isOpen()) m_port.waitForReadyRead(0);
}

bool SerialTransport::setBaudRate(int32_t baud, QString* error) {
    if (!m_port.isOpen()) return true;  // applied by the next open
    m_settingRate = true;
    const bool set = baud > 0 && m_port.setBaudRate(baud);
    m_settingRate = false;
    if (!set) {
        if (error) *error = QStringLiteral("Could not set port to specified baud rate");
        return false;
    }
    return true;
}

void SerialTransport::portError(QSerialPort::SerialPortError error) {
    // Failures of open() and of a rate are returned by those; these are of a port in use.
    if (!m_port.isOpen() || m_settingRate) return;
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError &&
        error != QSerialPort::ResourceError && error != QSerialPort::UnsupportedOperationError)
        return;
    // The next send opens the port again; a port that went reports each error until closed.
    const QString description = m_port.errorString();
    m_port.clearError();
    close();
    // Gone: the system says so, or the port's device file (where it has one) went.
    const QFileInfo device(m_path);
    const bool gone =
        error == QSerialPort::ResourceError || (device.isAbsolute() && !device.exists());
    emit failed(gone ? m_name + QStringLiteral(" is gone: it was unplugged or removed while in use")
                     : m_name + QStringLiteral(" failed while in use: ") + description);
}

}  // namespace zeq
