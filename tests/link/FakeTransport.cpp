#include "FakeTransport.h"

#include "common/Cp1252.h"

namespace zeq::test {

bool FakeTransport::open(const QString& address, uint16_t port, QString* error) {
    opened.append(address + QStringLiteral(":") + QString::number(port));
    if (refuseOpen) {
        *error = QStringLiteral("No such device");
        return false;
    }
    m_open = true;
    return true;
}

bool FakeTransport::write(const QByteArray& bytes) {
    written.append(bytes);
    if (m_log) m_log->append(QStringLiteral("write:") + Cp1252::decode(bytes));
    if (onWrite) onWrite(bytes);
    return true;
}

bool FakeTransport::setBaudRate(int32_t baud, QString* error) {
    if (refuseBaud) {
        *error = QStringLiteral("Could not set port to specified baud rate");
        return false;
    }
    baudRate = baud;
    return true;
}

}  // namespace zeq::test
