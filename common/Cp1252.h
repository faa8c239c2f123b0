#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Code page 1252, the byte form of every wire frame and file. The five bytes the code page leaves
// undefined map to the control characters of the same value, so every byte string round-trips.
namespace zeq::Cp1252 {

enum class Unmappable {
    Question,          // written as "?" (wire frames, plain text files)
    NumericReference,  // written as "&#N;" (XML documents, which read it back unchanged)
};

QString decode(const QByteArray& bytes);
// The same text as UTF-8 bytes, without a text in between; text that is all ASCII comes back as
// the same (shared) bytes.
QByteArray toUtf8(const QByteArray& bytes);
QByteArray encode(const QString& text, Unmappable policy = Unmappable::Question);
// Encodes text onto the end of out, so a writer can reuse one buffer for every piece.
void encodeAppend(QStringView text, QByteArray& out, Unmappable policy = Unmappable::Question);
// The byte of one character, or -1 when the code page has none.
int byteOf(char32_t codePoint);
// The first character without a byte (a surrogate pair whole); empty when every character has
// one.
QString firstUnmappable(QStringView text);

}  // namespace zeq::Cp1252
