#pragma once

#include <QRandomGenerator>
#include <QString>

#include "common/SettingsStore.h"
#include "tools/zeqsim/SimServer.h"

namespace zeq::test {

// A simulated device bus listening on 127.0.0.1 and the link settings that reach it over TCP,
// stored where the editor reads them when it opens.
struct SimulatedBus {
    SimulatedBus() {
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
            const auto candidate = quint16(QRandomGenerator::global()->bounded(20000, 32000));
            if (sim.listenTcp(candidate, nullptr)) port = candidate;
        }
    }

    void storeLinkSettings(const QString& sRegBase = SettingsStore::DefaultRoot) const {
        SettingsStore store;
        const QString key = sRegBase + QStringLiteral("\\options");
        store.WriteString(SettingsStore::Hive::CurrentUser, key, QStringLiteral("IP"),
                          QStringLiteral("127.0.0.1"));
        store.WriteLong(SettingsStore::Hive::CurrentUser, key, QStringLiteral("USEIP"), 1);
        store.WriteLong(SettingsStore::Hive::CurrentUser, key, QStringLiteral("port"), port);
    }

    sim::SimServer sim;
    quint16 port = 0;
};

}  // namespace zeq::test
