#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <pugixml.hpp>

namespace zeq {

// A command-set file as a DOM that writes back the bytes it read: whitespace, comments,
// processing instructions and the XML declaration are kept, line ends are not normalised, and
// the text between the top-level nodes is restored on saving. Only what an edit changes differs.
// UTF-8 (with or without a byte-order mark) and files declared as ISO-8859-1 or windows-1252 are
// read, through the one opening of outside files; no DTD is processed and a file above MaxBytes
// is refused, and so is one holding a character no document can hold (a control, or a reference
// to a surrogate), which no save could write back: what loads is saved to what loads the same.
class CommandSetDocument {
public:
    static constexpr qint64 MaxBytes = qint64(4) << 20;

    struct LoadResult {
        bool ok = false;
        QString reason;  // why the file was refused, for the user ("it is not a file (a folder)")
        explicit operator bool() const { return ok; }
    };

    LoadResult loadFile(const QString& path);
    LoadResult load(const QByteArray& bytes);

    // The whole document in the encoding it was read in, without the characters no document can
    // hold (controls but TAB, LF and CR), which only an edit can have put in.
    QByteArray toBytes() const;
    // Atomic: the previous file stays whole when the save fails.
    bool saveFile(const QString& path, QString* error) const;

    // The document element; none for an empty document.
    pugi::xml_node root() const { return m_doc.document_element(); }
    const pugi::xml_document& document() const { return m_doc; }

    // Appends `node` (a deep copy) as the last element of `parent`, indented like the element
    // before it; returns the copy.
    static pugi::xml_node appendElement(pugi::xml_node parent, const pugi::xml_node& node);
    static pugi::xml_node appendElement(pugi::xml_node parent, const char* name);
    // Removes `node` with the indentation in front of it.
    static bool removeElement(pugi::xml_node node);

private:
    void keepTopLevelLayout(const QByteArray& utf8);

    pugi::xml_document m_doc;
    bool m_bom = false;
    bool m_latin = false;      // read as code page 1252, written back so
    QByteArray m_lead;         // before the first top-level node
    QList<QByteArray> m_gaps;  // after each top-level node, the last one included
};

}  // namespace zeq
