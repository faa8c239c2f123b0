#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zeq {

// How the bytes of a document from outside become the UTF-8 text the parser reads: by the
// encoding the document declares (its XML declaration, or a UTF-8 byte-order mark), else by the
// reader's own. Code page 1252 (ISO-8859-1 and US-ASCII read as it) and UTF-8 are read; anything
// else is refused with the reason in the words every reader uses: UTF-16 or UTF-32 text, another
// encoding declared, a declared UTF-8 that is none, a NUL byte (which the parser would take for
// the document's end, telling a fault somewhere else or none).
class XmlSource {
public:
    enum class Encoding { Cp1252, Utf8 };

    struct Decoded {
        bool ok = false;
        QByteArray utf8;  // the text, without a byte-order mark
        Encoding encoding = Encoding::Cp1252;
        bool byteOrderMark = false;
        QString why;  // "it holds a NUL byte (line 3)"
        explicit operator bool() const { return ok; }
    };

    // `reads` ends a refusal of an encoding: what the reader takes ("a profile file is ANSI text
    // (code page 1252)").
    static Decoded decode(const QByteArray& bytes, Encoding byDefault, const QString& reads);
    // A document whose texts reach the device: decoded with code page 1252 the reader's own
    // (unless the transport named another), and a UTF-8 one refused for the first character the
    // code page lacks (beyondCp1252).
    static Decoded decodeDeviceText(const QByteArray& bytes, const QString& reads,
                                    Encoding byDefault = Encoding::Cp1252);
    // Why the bytes are no document in any encoding read here: UTF-16 or UTF-32 text, a NUL
    // byte; empty when neither holds.
    static QString unreadable(const QByteArray& bytes, const QString& reads);
    // The first character of a UTF-8 text that code page 1252 lacks, as the reason it is refused
    // ("it holds "Ω" (line 3), which the ZEQ cannot hold"); empty when every character is the
    // code page's.
    static QString beyondCp1252(const QByteArray& utf8);
    // The encoding the XML declaration at the start of `bytes` names in its own pseudo-attribute,
    // lower case; empty when it names none. Only "<?xml" and a blank open a declaration.
    static QByteArray declaredEncoding(const QByteArray& bytes);
    // The encoding read here of that name (any case); none for another.
    static std::optional<Encoding> encodingNamed(const QByteArray& name);
};

}  // namespace zeq
