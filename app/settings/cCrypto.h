#pragma once

#include <QByteArray>
#include <QString>

// The password cipher of the operator table and of the old remembered-password setting: RC4 keyed
// by the login name, stored as a byte list text ("97O98O99O0" for the bytes of "abc"). Texts are
// taken one byte a character in code page 1252. Failures raise VbError.
namespace zeq::cCrypto {

// The RC4 key the original provider derived from a key text: the first 40 bits of the text's MD5
// digest followed by 11 zero bytes. Stored cipher texts match only under exactly this key.
QByteArray DeriveKey(const QString& keyText);

// The text enciphered under the key text; as long as the text.
QString EncryptText(const QString& text, const QString& keyText);
QString DecryptText(const QString& cipherText, const QString& keyText);

// The character codes of the text followed by one 0 byte. A character outside the code page
// raises Overflow.
QByteArray StringToBytes(const QString& text);
// Every byte of StringToBytes as a decimal number followed by the separator, then the closing 0.
QString StringToByteList(const QString& text, const QString& separator);
// The characters of every byte but the last.
QString BytesToString(const QByteArray& bytes);
// Reads a byte list text back, dropping its last number whatever it is. A piece that is no
// number raises Type mismatch, one outside 0 to 255 Overflow; an empty text Subscript out of range.
QString ByteListToString(const QString& byteList, const QString& separator);

}  // namespace zeq::cCrypto
