#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

// Small text routines every profile class shares: id padding, XML element lines and readers,
// even-length hexadecimal, new GUID texts, and the indent texts of the XML writers.
namespace zeq::modGUID {

inline const QString Tab1 = QStringLiteral("\t");
inline const QString Tab2 = QStringLiteral("\t\t");
inline const QString Tab3 = QStringLiteral("\t\t\t");
inline const QString Tab4 = QStringLiteral("\t\t\t\t");
inline const QString Tab5 = QStringLiteral("\t\t\t\t\t");
inline const QString Tab6 = QStringLiteral("\t\t\t\t\t\t");
inline const QString Tab7 = QStringLiteral("\t\t\t\t\t\t\t");

// A one-character text becomes "0" + it (in the caller's variable too); others stay.
QString PadID(QString& text);

// The text of the first node `query` (an XPath path) finds from `node`, or nothing; each
// attribute argument names an attribute of that element and receives its value (empty when
// absent, and both emptied when nothing is found). An invalid query raises to the caller.
std::optional<QString> xmlReadValue(const pugi::xml_node& node, const QString& query,
                                    QString& firstAttribute, QString& secondAttribute);
std::optional<QString> xmlReadValue(const pugi::xml_node& node, const QString& query);
std::optional<QString> xmlReadAttribute(const pugi::xml_node& node, const QString& name);

// One element line: indent, "<tag/>" for an empty value, else "<tag>value</tag>"; CR LF.
QString xmlWriteElement(const QString& value, const QString& tag, const QString& indent);

// Upper-case hexadecimal with a "0" in front of a 1- or 3-digit form; negatives as 32 bits.
QString HexEvenDigits(int32_t n);

// A new GUID in registry form (38 characters, braces and dashes, upper case); on failure the
// text is left unchanged.
void NewGUIDString(QString& text);
// The 32 upper-case hexadecimal digits of a new GUID.
QString NewGUIDHex();

}  // namespace zeq::modGUID
