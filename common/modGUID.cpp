/*
 * Reads values out of pugixml nodes and produces element lines, hexadecimal text and GUIDs. Both
 * element readers go through selectElement, which picks the node by a direct child lookup or by
 * XPath, and the text and attributes then come from that node. No state is kept between calls,
 * though some functions write their result into the caller's variable.
 */
#include "common/modGUID.h"

#include <QUuid>
#include <algorithm>

#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlWriter.h"

namespace zeq::modGUID {

namespace {
QString attributeValue(const pugi::xml_node& element, const QString& name) {
    if (name.isEmpty()) return {};
    const pugi::xml_attribute attr = element.attribute(name.toUtf8().constData());
    return attr ? QString::fromUtf8(attr.value()) : QString();
}

// Whether a query is one ASCII element name, which selects the first child of that name.
bool isPlainName(const QByteArray& query) {
    const auto isNameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    return !query.isEmpty() && !(query[0] >= '0' && query[0] <= '9') &&
           std::all_of(query.begin(), query.end(), isNameChar);
}

pugi::xml_node selectElement(const pugi::xml_node& node, const QByteArray& query) {
    // For a bare name the direct lookup finds the same first child as XPath, without compiling an
    // expression.
    if (isPlainName(query)) return node.child(query.constData());
    try {
        // A query that selects an attribute gives a null node here, so it reads as nothing found.
        return node.select_node(query.constData()).node();
    } catch (const pugi::xpath_exception& e) {
        throw VbError::service(QString::fromUtf8(e.what()));
    }
}
}  // namespace

QString PadID(QString& text) {
    if (text.size() == 1) text = QStringLiteral("0") + text;
    return text;
}

std::optional<QString> xmlReadValue(const pugi::xml_node& node, const QString& query,
                                    QString& firstAttribute, QString& secondAttribute) {
    const pugi::xml_node element = selectElement(node, query.toUtf8());
    if (!element) {
        firstAttribute.clear();
        secondAttribute.clear();
        return std::nullopt;
    }
    // Each argument is the attribute's name on entry and its value on return, so a caller reading
    // in a loop must set the names again before every call.
    firstAttribute = attributeValue(element, firstAttribute);
    secondAttribute = attributeValue(element, secondAttribute);
    return xmlNodeText(element);
}

std::optional<QString> xmlReadValue(const pugi::xml_node& node, const QString& query) {
    QString none1, none2;
    return xmlReadValue(node, query, none1, none2);
}

std::optional<QString> xmlReadAttribute(const pugi::xml_node& node, const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const pugi::xml_attribute attr = node.attribute(name.toUtf8().constData());
    // An absent attribute gives nullopt, while one that is present but empty gives an empty text.
    if (!attr) return std::nullopt;
    return QString::fromUtf8(attr.value());
}

QString xmlWriteElement(const QString& value, const QString& tag, const QString& indent) {
    XmlWriter out;
    out.element(value, tag, indent);
    return out.takeText();
}

QString HexEvenDigits(int32_t n) {
    QString hex = QString::number(uint32_t(n), 16).toUpper();
    // For example, 10 gives "A" and then "0A", 2748 gives "0ABC", and -1 is already the eight
    // digits FFFFFFFF.
    if (hex.size() == 1 || hex.size() == 3) hex.prepend(u'0');
    return hex;
}

void NewGUIDString(QString& text) {
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) return;
    text = id.toString(QUuid::WithBraces).toUpper();
}

QString NewGUIDHex() {
    QString text;
    NewGUIDString(text);
    // Dropping four dashes and two braces from the 38 characters leaves 32.
    return text.remove(u'-').remove(u'}').remove(u'{');
}

}  // namespace zeq::modGUID
