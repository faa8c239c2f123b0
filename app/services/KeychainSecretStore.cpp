/*
 * Reads, writes and removes texts in the keyring. QtKeychain's jobs are asynchronous, so run()
 * makes each one blocking with a local event loop and translates its error into a Status.
 */
#include "app/services/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace zeq {

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

SecretStore::Status KeychainSecretStore::run(QKeychain::Job& job, const QString& key) {
    // The jobs live on the callers' stacks and are still read after they finish, so they must not
    // delete themselves.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
        case QKeychain::NoError:
            return Status::Ok;
        case QKeychain::EntryNotFound:
            return Status::NotFound;
        // Errors other than a missing entry end here, so NotFound does not stand for a keyring
        // that failed.
        default:
            return Status::Unavailable;
    }
}

SecretStore::Secret KeychainSecretStore::read(const QString& key) {
    QKeychain::ReadPasswordJob job(m_service);
    const Status status = run(job, key);
    // The text is empty on failure too; the status tells that from an empty text that was stored.
    return {status, status == Status::Ok ? job.textData() : QString()};
}

SecretStore::Status KeychainSecretStore::write(const QString& key, const QString& text) {
    QKeychain::WritePasswordJob job(m_service);
    job.setTextData(text);
    return run(job, key);
}

SecretStore::Status KeychainSecretStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(m_service);
    return run(job, key);
}

}  // namespace zeq
