#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "LinkEventLog.h"
#include "SocatPair.h"
#include "link/TVcomm.h"
#include "tools/zeqsim/SimServer.h"

namespace zeq::test {

enum class Wire { Tcp, Serial };

// A TVcomm on its real transports against an in-process simulator hosting device "01", over
// TCP on 127.0.0.1 or over a socat pair; every event of the control lands in `log`.
class LinkRig {
public:
    explicit LinkRig(Wire wire);

    // Sets the link up (the TCP port or the serial port number); false when that failed. On a
    // serial line `deviceListening` false leaves the simulator's end closed until deviceComesUp().
    bool connectLink(bool deviceListening = true);
    bool deviceComesUp();
    // Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Runs the event loop for `ms`.
    static void pause(int ms);
    QStringList entries(const QString& prefix) const { return LinkEventLog::entries(log, prefix); }

    Wire wire;
    std::unique_ptr<SocatPair> socat;
    sim::SimServer sim;
    sim::SimDevice& device;
    QStringList log;
    TVcomm comm;
    LinkEventLog events{comm, log};

    static inline const int16_t SerialPortNumber = 9;
};

}  // namespace zeq::test
