/*
 * Joins the link under test to a simulated device, over a pseudo-terminal pair or loopback TCP,
 * and lets tests wait while Qt events keep running. connectLink comes first; the waits then poll
 * what the link has logged.
 */
#include "LinkRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTimer>

#include "common/SettingsStore.h"

namespace zeq::test {

LinkRig::LinkRig(Wire w) : wire(w), device(sim.addDevice("01")) {}

bool LinkRig::connectLink(bool deviceListening) {
    if (wire == Wire::Serial) {
        socat = std::make_unique<SocatPair>();
        if (!socat->ready() || (deviceListening && !deviceComesUp())) return false;
        // Stored before setPort, which opens the port by looking its number up here.
        SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                    SettingsStore::DefaultRoot + "\\options\\ports",
                                    QString::number(SerialPortNumber), socat->hostSide());
        comm.setRS232Connection(true);
        comm.setbaud(115200);
        comm.setPort(SerialPortNumber);
        return comm.PortOpen();
    }
    // The control's port number is 16-bit signed: listen below 32768.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The upper bound is exclusive, so 20000 to 31999; a port that cannot be listened on costs
        // one attempt and another is drawn.
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        if (sim.listenTcp(port, nullptr)) {
            comm.setRS232Connection(false);
            comm.setRemoteIP("127.0.0.1");
            comm.setPort(int16_t(port));
            comm.setPortOpen(true);
            return comm.PortOpen();
        }
    }
    return false;
}

// Needs the pair connectLink creates, so after connectLink(false) a test calls this itself.
bool LinkRig::deviceComesUp() {
    QString error;
    return sim.openSerial(socat->deviceSide(), &error);
}

bool LinkRig::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;  // so the deadline is seen while nothing else happens
    wake.start(10);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Asked once more, so a condition met by the last events before the deadline still counts.
    return done();
}

void LinkRig::pause(int ms) {
    waitUntil([] { return false; }, ms);
}

}  // namespace zeq::test
