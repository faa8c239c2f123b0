#pragma once

#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

namespace zeq {

// An XML document of Fluid elements: the fluid store or an outside file (a profile, another
// store). Read as the profile library reads outside documents (through the one opening, code
// page 1252 unless it declares UTF-8, at most its largest document, no DTD or entity
// processing); comments are kept so a rewritten store keeps them. Written whole, by our own
// writer (TAB indents, CR LF, apostrophe-quoted attributes, every text escaped), atomically: a
// failed save leaves the file as it was.
class FluidFile {
public:
    // Unread: the file is there but was not read (no file, too large, unreadable); Failed: it
    // was read and holds no document of ours.
    enum class Loaded { Missing, Unread, Failed, Ok };

    // Replaces the document with the file's.
    Loaded load(const QString& path);
    // Replaces the document with the text's; false when it does not parse (see reason()).
    bool parse(const QString& text);
    // The parser's or the file's reason for the last failure.
    const QString& reason() const { return m_reason; }

    pugi::xml_node root() const { return m_doc.document_element(); }
    // Every Fluid element anywhere in the document, in document order.
    std::vector<pugi::xml_node> fluids() const;
    // The first Fluid whose name attribute is `name`, every character compared as it stands.
    pugi::xml_node find(const QString& name) const;

    QString text() const;
    bool save(const QString& path, QString* error) const;

    // Element text escaped ("&", "<", ">", CR), so "]]>" never reaches the file as it stands.
    static QString textValue(const QString& text);
    // The name attribute of a Fluid; a Fluid without one raises Invalid use of Null.
    static QString name(const pugi::xml_node& fluid);
    // The Row elements of the Points children of the fluid's child `element` (the store's form).
    static std::vector<pugi::xml_node> tableRows(const pugi::xml_node& fluid,
                                                 const QString& element);
    // The Row elements of every Points child of the fluid named one of `names` (the profile's
    // form), in document order.
    static std::vector<pugi::xml_node> pointsRows(const pugi::xml_node& fluid,
                                                  const QStringList& names);
    // An attribute of a Row; a missing one raises Invalid use of Null.
    static QString attribute(const pugi::xml_node& row, const char* name);

private:
    bool parseUtf8(const QByteArray& utf8);

    pugi::xml_document m_doc;
    QString m_reason;
};

}  // namespace zeq
