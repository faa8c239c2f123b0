#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace zeq {

// The stored form of an operator's password: salted PBKDF2-HMAC-SHA256 as the text
// "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64 without padding), which
// no byte list text of the old cipher can be mistaken for.
class PasswordHash {
public:
    static constexpr int32_t DefaultIterations = 310000;
    static inline const QString Prefix = QStringLiteral("$pbkdf2-sha256$");

    // Tests lower the iteration count; stored hashes carry their own.
    explicit PasswordHash(int32_t iterations = DefaultIterations);

    int32_t iterations() const { return m_iterations; }
    // A fresh random salt every time, so equal passwords give different texts.
    QString hash(const QString& password) const;

    static bool isHash(const QString& stored);
    // True for a stored form to be made anew at the next good login: the old cipher's text, or
    // a hash of fewer iterations than this hasher's.
    bool outdated(const QString& stored) const;
    // False as well for a text that is not a well-formed hash.
    static bool verify(const QString& password, const QString& stored);
    // Compares in time that depends only on the lengths.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

private:
    int32_t m_iterations;
};

}  // namespace zeq
