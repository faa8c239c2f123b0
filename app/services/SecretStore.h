#pragma once

#include <QString>

namespace zeq {

// Where secrets are kept by key outside the settings file: the desktop's keyring in the program,
// a map in tests.
class SecretStore {
public:
    enum class Status {
        Ok,
        NotFound,     // nothing is stored under the key
        Unavailable,  // no keyring answers, or it refused: nothing can be kept here
    };
    struct Secret {
        Status status;
        QString text;  // empty unless status is Ok
    };

    virtual ~SecretStore() = default;

    virtual Secret read(const QString& key) = 0;
    virtual Status write(const QString& key, const QString& text) = 0;
    // NotFound when nothing was stored.
    virtual Status remove(const QString& key) = 0;
};

}  // namespace zeq
