/*
 * Turns the raw bytes of an XML file into UTF-8, or refuses them with a reason fit for a message.
 * Wide encodings and NUL bytes are turned away first; then a byte-order mark, the declaration and
 * the caller's default are consulted in that order, and the bytes are converted or checked
 * accordingly. Text for the device must also fit Windows-1252. The caller's `reads` text is
 * appended to those refusals where the choice of encoding is in question.
 */
#include "common/XmlSource.h"

#include <QUtf8StringView>

#include "common/Cp1252.h"
#include "common/XmlDocument.h"

namespace zeq {

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

qsizetype skipBlanks(QByteArrayView text, qsizetype at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

int lineOf(const QByteArray& bytes, qsizetype offset) {
    return int(QByteArrayView(bytes).first(offset).count('\n')) + 1;
}

// The line of the first bytes that are no UTF-8; 0 when all are.
int firstNonUtf8Line(const QByteArray& bytes) {
    // Valid text is settled in one pass; the search by line runs just to locate a fault.
    if (QUtf8StringView(bytes).isValidUtf8()) return 0;
    int line = 1;
    // Lines can be cut at the byte 0x0A because no multi-byte UTF-8 sequence contains it.
    for (qsizetype start = 0; start <= bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without a line feed ends at the size, and `start` then passes it and ends
        // the loop.
        if (end < 0) end = bytes.size();
        if (!QUtf8StringView(bytes.constData() + start, end - start).isValidUtf8()) return line;
        start = end + 1;
    }
    return line;
}

XmlSource::Decoded refused(const QString& why) {
    XmlSource::Decoded decoded;
    decoded.why = why;
    return decoded;
}

}  // namespace

// Gives the declared name in lower case. A missing declaration, one without an encoding and a
// malformed one all give an empty result, which decode() treats as nothing declared.
QByteArray XmlSource::declaredEncoding(const QByteArray& bytes) {
    // "<?xml" and a blank open the declaration ("<?xml-stylesheet" is another instruction); the
    // parser ends it at the first "?>".
    constexpr QByteArrayView open("<?xml");
    if (!bytes.startsWith(open) || bytes.size() <= open.size() || !isBlank(bytes[open.size()]))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return {};
    const QByteArrayView text = QByteArrayView(bytes).first(end);
    // Its pseudo-attributes in turn, name = 'value' or "value", so no value is read as a name.
    for (qsizetype at = skipBlanks(text, open.size()); at < end;) {
        // For version='1.0' encoding="UTF-8" the first round reads `version` and steps past its
        // value, and the second returns "utf-8".
        const qsizetype nameStart = at;
        while (at < end && !isBlank(text[at]) && text[at] != '=') ++at;
        const QByteArrayView name = text.sliced(nameStart, at - nameStart);
        at = skipBlanks(text, at);
        if (name.isEmpty() || at == end || text[at] != '=') return {};
        at = skipBlanks(text, at + 1);
        if (at == end || (text[at] != '\'' && text[at] != '"')) return {};
        // The closing quote must match the opening one, so a value may contain the other kind.
        const qsizetype valueEnd = text.indexOf(text[at], at + 1);
        if (valueEnd < 0) return {};
        if (name == "encoding")
            return text.sliced(at + 1, valueEnd - at - 1).toByteArray().toLower();
        at = skipBlanks(text, valueEnd + 1);
    }
    return {};
}

std::optional<XmlSource::Encoding> XmlSource::encodingNamed(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
    // Latin-1 and ASCII are read as Windows-1252, which agrees with them on printable characters
    // and differs from Latin-1 at 0x80 to 0x9F.
    if (lower == "windows-1252" || lower == "cp1252" || lower == "iso-8859-1" ||
        lower == "latin1" || lower == "latin-1" || lower == "us-ascii" || lower == "ascii")
        return Encoding::Cp1252;
    return std::nullopt;
}

QString XmlSource::unreadable(const QByteArray& bytes, const QString& reads) {
    // Goes before the NUL test, since plain letters in UTF-16 or UTF-32 carry zero bytes and would
    // be reported as NULs.
    if (const QString wide = xmlWideEncoding(bytes); !wide.isEmpty())
        return QStringLiteral("it is %1 text; %2").arg(wide, reads);
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QStringLiteral("it holds a NUL byte (line %1)").arg(lineOf(bytes, nul));
    return {};
}

XmlSource::Decoded XmlSource::decode(const QByteArray& bytes, Encoding byDefault,
                                     const QString& reads) {
    if (const QString why = unreadable(bytes, reads); !why.isEmpty()) return refused(why);
    Decoded decoded;
    decoded.byteOrderMark = bytes.startsWith(kByteOrderMark);
    // The mark is dropped before the declaration is sought, because declaredEncoding expects
    // "<?xml" at the very first byte.
    decoded.utf8 = decoded.byteOrderMark ? bytes.mid(kByteOrderMark.size()) : bytes;
    const QByteArray declared = declaredEncoding(decoded.utf8);
    const std::optional<Encoding> named = encodingNamed(declared);
    // A mark outranks the declaration: a marked file that declares windows-1252, or a name unknown
    // here, is still read as UTF-8.
    if (decoded.byteOrderMark)
        decoded.encoding = Encoding::Utf8;
    else if (named)
        decoded.encoding = *named;
    else if (declared.isEmpty())
        decoded.encoding = byDefault;
    else
        return refused(QStringLiteral("it declares the encoding %1, which is not read here; %2")
                           .arg(QString::fromLatin1(declared), reads));
    if (decoded.encoding == Encoding::Cp1252) {
        decoded.utf8 = Cp1252::toUtf8(decoded.utf8);
    } else if (const int line = firstNonUtf8Line(decoded.utf8); line > 0) {
        const QString notUtf8 = QStringLiteral("line %1 holds bytes that are no UTF-8").arg(line);
        // `reads` is added when UTF-8 was merely the default; with a mark or a declaration the
        // message holds the file to its own claim.
        return refused(declared.isEmpty() && !decoded.byteOrderMark
                           ? notUtf8 + QStringLiteral("; ") + reads
                           : QStringLiteral("it is declared UTF-8, but ") + notUtf8);
    }
    decoded.ok = true;
    return decoded;
}

XmlSource::Decoded XmlSource::decodeDeviceText(const QByteArray& bytes, const QString& reads,
                                               Encoding byDefault) {
    Decoded decoded = decode(bytes, byDefault, reads);
    // Text decoded from Windows-1252 needs no such check, as its characters came from that set. A
    // refusal replaces the whole result, so the caller gets no decoded text with it.
    if (decoded && decoded.encoding == Encoding::Utf8) {
        if (const QString why = beyondCp1252(decoded.utf8); !why.isEmpty()) return refused(why);
    }
    return decoded;
}

QString XmlSource::beyondCp1252(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    const QString character = Cp1252::firstUnmappable(text);
    if (character.isEmpty()) return {};
    // Position and line are both taken from the UTF-16 text, so the offset must not be applied to
    // the UTF-8 bytes.
    const qsizetype at = text.indexOf(character);
    return QStringLiteral("it holds \"%1\" (line %2), which the ZEQ cannot hold")
        .arg(character)
        .arg(QStringView(text).first(at).count(u'\n') + 1);
}

}  // namespace zeq
