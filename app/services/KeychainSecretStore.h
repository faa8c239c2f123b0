#pragma once

#include <QString>

#include "app/services/SecretStore.h"

namespace QKeychain {
class Job;
}

namespace zeq {

// The desktop's keyring through QtKeychain (Secret Service, KWallet, the Windows credential
// store), never its plain-file fallback. Each call waits for its job, with user input held back.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);

    Secret read(const QString& key) override;
    Status write(const QString& key, const QString& text) override;
    Status remove(const QString& key) override;

private:
    // Starts the job and waits until it finishes.
    static Status run(QKeychain::Job& job, const QString& key);

    QString m_service;
};

}  // namespace zeq
