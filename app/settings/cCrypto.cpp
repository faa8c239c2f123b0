/*
 * Enciphers texts with RC4 and turns texts into lists of decimal byte values and back. A text to
 * be stored goes through EncryptText and then StringToByteList; reading it takes ByteListToString
 * and then DecryptText with the same key text. Nothing is kept between calls.
 */
#include "app/settings/cCrypto.h"

#include <QCryptographicHash>
#include <QStringList>

#include "app/settings/Rc4.h"
#include "common/Cp1252.h"
#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq::cCrypto {

namespace {

// The provider's default RC4 key length, and the zero salt it appends to reach 128 bits.
constexpr qsizetype kKeyBytes = 5;
constexpr qsizetype kSaltBytes = 11;

// RC4 XORs a key stream onto the bytes, so this one routine both enciphers and deciphers. Each
// call needs a fresh Rc4, because the stream must start at its beginning.
QString cipher(const QString& text, const QString& keyText) {
    Rc4 rc4(DeriveKey(keyText));
    return Cp1252::decode(rc4.process(Cp1252::encode(text)));
}

uint8_t byteOfPiece(const QString& piece) {
    const int32_t value = ValueText::toInt32(piece);
    // Checked before the cast, which would turn 256 into 0.
    if (value < 0 || value > 255) throw VbError::overflow();
    return uint8_t(value);
}

}  // namespace

QByteArray DeriveKey(const QString& keyText) {
    const QByteArray digest =
        QCryptographicHash::hash(Cp1252::encode(keyText), QCryptographicHash::Md5);
    return digest.first(kKeyBytes) + QByteArray(kSaltBytes, '\0');
}

QString EncryptText(const QString& text, const QString& keyText) {
    return cipher(text, keyText);
}

QString DecryptText(const QString& cipherText, const QString& keyText) {
    return cipher(cipherText, keyText);
}

QByteArray StringToBytes(const QString& text) {
    // The extra zero byte is not overwritten below, so an empty text still gives one byte.
    QByteArray bytes(text.size() + 1, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = Cp1252::byteOf(text[i].unicode());
        if (b < 0) throw VbError::overflow();
        bytes[i] = char(b);
    }
    return bytes;
}

QString StringToByteList(const QString& text, const QString& separator) {
    const QByteArray bytes = StringToBytes(text);
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        out += QString::number(uint8_t(bytes[i])) + separator;
    return out + QString::number(uint8_t(bytes.back()));
}

QString BytesToString(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw VbError::subscriptOutOfRange();
    return Cp1252::decode(bytes.first(bytes.size() - 1));
}

QString ByteListToString(const QString& byteList, const QString& separator) {
    // Splitting an empty text yields one empty piece rather than none, hence the check up front.
    if (byteList.isEmpty()) throw VbError::subscriptOutOfRange();
    QByteArray bytes;
    for (const QString& piece : byteList.split(separator)) bytes.append(char(byteOfPiece(piece)));
    return BytesToString(bytes);
}

}  // namespace zeq::cCrypto
