#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zeq {

// Port numbers to device paths: the path stored for the number in the settings, else the n-th
// serial port of the system, by system location. Nothing here opens a port.
class SerialPortResolver {
public:
    static inline constexpr int16_t HighestPort = 30;

    // The device path of port `number`; empty when the number resolves to none.
    static QString devicePath(int16_t number);
    // The numbers 1 to HighestPort that resolve, as decimal texts in ascending order.
    static QStringList validPorts();
};

}  // namespace zeq
