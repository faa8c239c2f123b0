/*
 * Turns a port number into a device path: the path stored for it, else its place in the system's
 * serial ports sorted by location.
 */
#include "link/SerialPortResolver.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "link/LinkSettings.h"

namespace zeq {

namespace {
QStringList systemPorts() {
    QStringList locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        locations.append(info.systemLocation());
    }
    std::sort(locations.begin(), locations.end());
    return locations;
}

QString resolve(int16_t number, const QStringList& system) {
    if (number < 1) return QString();
    const QString stored = LinkSettings::portDevice(number);
    if (!stored.isEmpty()) return stored;
    // Numbers count from 1, the list from 0: with two system ports, 2 gives system.at(1) and 3
    // gives an empty path.
    return number <= system.size() ? system.at(number - 1) : QString();
}
}  // namespace

QString SerialPortResolver::devicePath(int16_t number) {
    return resolve(number, systemPorts());
}

QStringList SerialPortResolver::validPorts() {
    const QStringList system = systemPorts();
    QStringList numbers;
    for (int16_t n = 1; n <= HighestPort; ++n) {
        if (!resolve(n, system).isEmpty()) numbers.append(QString::number(n));
    }
    return numbers;
}

}  // namespace zeq
