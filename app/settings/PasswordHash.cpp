/*
 * Makes and checks password texts that carry their own parameters. hash() draws a salt, derives
 * the key and writes count, salt and key into one string; verify() parses that string and derives
 * again with the stored count, so texts made with another count still match. parse() is the common
 * gate: a text it refuses never verifies and counts as outdated.
 */
#include "app/settings/PasswordHash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <optional>

namespace zeq {

namespace {

constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kHashBytes = 32;
// A stored count beyond this is refused rather than run: a row must not stall the login.
constexpr int32_t kMaxIterations = 10000000;
// Encoding and decoding share these options. Without padding, the 16 salt bytes take 22 characters
// and the 32 hash bytes take 43.
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray derive(const QString& password, const QByteArray& salt, int32_t iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(kBase64));
}

std::optional<QByteArray> fromBase64(const QString& text) {
    // Without the abort flag, Qt would skip characters outside the alphabet and accept a damaged
    // text.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

struct Parsed {
    int32_t iterations;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parsed> parse(const QString& stored) {
    if (!PasswordHash::isHash(stored)) return std::nullopt;
    // What follows the prefix looks like "310000$salt$hash", so a well-formed text gives exactly
    // three parts; "$" is not a base64 character and cannot occur inside one.
    const QStringList parts = stored.mid(PasswordHash::Prefix.size()).split(u'$');
    if (parts.size() != 3) return std::nullopt;
    bool ok = false;
    const int32_t iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
    const auto salt = fromBase64(parts[1]);
    const auto hash = fromBase64(parts[2]);
    if (!salt || !hash) return std::nullopt;
    return Parsed{iterations, *salt, *hash};
}

}  // namespace

PasswordHash::PasswordHash(int32_t iterations) : m_iterations(iterations) {}

QString PasswordHash::hash(const QString& password) const {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, 16 / 4 = 4 of them, so the salt size must stay a
    // multiple of four or its tail would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / qsizetype(sizeof(quint32)));
    return Prefix + QString::number(m_iterations) + u'$' + base64(salt) + u'$' +
           base64(derive(password, salt, m_iterations));
}

bool PasswordHash::isHash(const QString& stored) {
    return stored.startsWith(Prefix);
}

bool PasswordHash::outdated(const QString& stored) const {
    const auto parsed = parse(stored);
    // A higher stored count is kept: with a hasher at 310000, a text at 200000 is outdated and one
    // at 400000 is not.
    return !parsed || parsed->iterations < m_iterations;
}

bool PasswordHash::verify(const QString& password, const QString& stored) {
    const auto parsed = parse(stored);
    if (!parsed) return false;
    return constantTimeEquals(derive(password, parsed->salt, parsed->iterations), parsed->hash);
}

bool PasswordHash::constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered rather than returned at the first one, so the time taken does not
    // tell how many leading bytes agree.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= uint8_t(a[i]) ^ uint8_t(b[i]);
    return diff == 0;
}

}  // namespace zeq
