/*
 * Tries up to 50 random ports, since one may be taken, and sets up the link only once the
 * simulator listens.
 */
#include "tests/app/support/SimLink.h"

#include <QRandomGenerator>

namespace zeq::test {

bool connectToSim(sim::SimServer& sim, TVcomm& comm) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The upper bound is exclusive, so the port is at most 31999 and fits the int16_t that
        // setPort is given.
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        if (!sim.listenTcp(port, nullptr)) continue;
        comm.setRS232Connection(false);
        comm.setRemoteIP(QStringLiteral("127.0.0.1"));
        comm.setPort(int16_t(port));
        comm.setPortOpen(true);
        return true;
    }
    return false;
}

}  // namespace zeq::test
