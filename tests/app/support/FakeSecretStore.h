/*
 * Keeps secrets in a public map that a test can fill or inspect directly, with one switch that
 * makes read, write and remove report Unavailable before the map is touched.
 */
#pragma once

#include <QMap>

#include "app/services/SecretStore.h"

namespace zeq::test {

// A keyring in memory; `reachable = false` makes it answer as a computer without one.
class FakeSecretStore : public SecretStore {
public:
    Secret read(const QString& key) override {
        if (!reachable) return {Status::Unavailable, {}};
        if (!secrets.contains(key)) return {Status::NotFound, {}};
        return {Status::Ok, secrets.value(key)};
    }
    Status write(const QString& key, const QString& text) override {
        if (!reachable) return Status::Unavailable;
        secrets.insert(key, text);
        return Status::Ok;
    }
    Status remove(const QString& key) override {
        if (!reachable) return Status::Unavailable;
        // QMap::remove returns the number of entries removed, so a missing key gives NotFound.
        return secrets.remove(key) ? Status::Ok : Status::NotFound;
    }

    bool reachable = true;
    QMap<QString, QString> secrets;
};

}  // namespace zeq::test
