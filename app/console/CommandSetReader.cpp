/*
 * Turns a command-set document into plain records, working from the outside in: sets, then
 * commands and replies, then fields, then the items of a field's list. The record parsers run
 * their work through ConsoleTrap and return an empty record when it throws, so the parent goes on
 * with the next child. Element text comes through getXMLValue, which traps on its own and yields
 * an empty string. The order in which replies are collected matters later, because ReplyDecoder
 * takes the first one whose header matches.
 */
#include "app/console/CommandSetReader.h"

#include "app/console/CommandSetDocument.h"
#include "app/console/ConsoleTrap.h"
#include "common/ValueText.h"
#include "common/modGUID.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

// Case is ignored, and an empty or unknown word counts as Decimal, so a field without these
// elements is decimal in both view and base.
CmdBase baseCode(const QString& word) {
    const QString lower = word.toLower();
    if (lower == u"hex") return CmdBase::Hex;
    if (lower == u"text") return CmdBase::Text;
    return CmdBase::Decimal;
}

// A limit as numericBase reads it: hex digits or a decimal number; 0 when empty or not read.
double limit(const QString& text, const QString& numericBase) {
    // Unlike in baseCode, an empty or unknown base word does not fall back to decimal here: the
    // limit is then 0, as it is for a text base. With base "hex" the text "1F" gives 31.
    const QString base = numericBase.toLower();
    if (text.isEmpty()) return 0;
    if (base == u"hex") return ValueText::toDouble(modTVIcommon::HexToDecimal(text));
    if (base == u"decimal") return ValueText::toDouble(text);
    return 0;
}

}  // namespace

QList<udtCmdSet> CommandSetReader::readSets(const CommandSetDocument& document) const {
    QList<udtCmdSet> sets;
    for (const pugi::xpath_node& found : document.document().select_nodes("//commandset")) {
        sets.append(parseCommandSet(found.node()));
    }
    return sets;
}

udtCmdSet CommandSetReader::parseCommandSet(const pugi::xml_node& node) const {
    udtCmdSet set;
    const bool ok = ConsoleTrap::run(m_logError, QStringLiteral("parseCommandSet"), [&] {
        set.displayName = getXMLValue(node, QStringLiteral("displayName"));
        set.eot = modTVIcommon::HexToString(getXMLValue(node, QStringLiteral("eot")));
        for (const pugi::xml_node command : node.children("command")) {
            set.commands.append(parseCommand(command));
            // A command's own reply goes in as the command is read, ahead of the replies that
            // stand directly under the set. With two commands and one such reply, indexes 0 and 1
            // belong to the commands and 2 to the other. On equal headers the command's reply
            // therefore wins in ReplyDecoder.
            set.responses.append(set.commands.last().response);
        }
        for (const pugi::xml_node response : node.children("response")) {
            set.responses.append(parseResponse(response));
        }
    });
    // The step fills the record in place, so after a failure it may be half filled; an empty one
    // is returned instead.
    return ok ? set : udtCmdSet{};
}

udtCmd CommandSetReader::parseCommand(const pugi::xml_node& node) const {
    udtCmd command;
    const bool ok = ConsoleTrap::run(m_logError, QStringLiteral("parseCommand"), [&] {
        command.displayName = getXMLValue(node, QStringLiteral("displayName"));
        command.header = getXMLValue(node, QStringLiteral("header"));
        command.fieldSeparator =
            modTVIcommon::HexToString(getXMLValue(node, QStringLiteral("fieldSeperator")));
        command.includeHeaderInChecksum =
            getAttributeValue(node.child("header"), QStringLiteral("IncludeInChecksum"))
                .toLower() == u"true";
        command.headerSuffix = parseFields(node, "headerSuffix");
        command.suffixCount = ValueText::roundToInt16(double(command.headerSuffix.size()));
        command.fields = parseFields(node, "field");
        command.fieldCount = ValueText::roundToInt16(double(command.fields.size()));
        // Just the last field is looked at: a field named checksum anywhere else does not count.
        command.hasChecksum =
            !command.fields.isEmpty() && command.fields.last().displayName.toLower() == u"checksum";
        // A command without a response element gets the empty record here, which then takes over
        // the command's header and name. Such a command with header "V" still has a reply format
        // that matches "V".
        command.response = parseResponse(node.child("response"));
        if (command.response.header.isEmpty()) command.response.header = command.header;
        if (command.response.displayName.isEmpty()) {
            command.response.displayName = command.displayName;
        }
    });
    return ok ? command : udtCmd{};
}

udtCmdResponse CommandSetReader::parseResponse(const pugi::xml_node& node) const {
    udtCmdResponse response;
    if (!node) return response;
    const bool ok = ConsoleTrap::run(m_logError, QStringLiteral("parseResponse"), [&] {
        response.displayName = getXMLValue(node, QStringLiteral("displayName"));
        response.header = getXMLValue(node, QStringLiteral("header"));
        response.fieldSeparator =
            modTVIcommon::HexToString(getXMLValue(node, QStringLiteral("fieldSeperator")));
        response.headerSuffix = parseFields(node, "headerSuffix");
        response.fields = parseFields(node, "field");
    });
    return ok ? response : udtCmdResponse{};
}

QList<udtCmdField> CommandSetReader::parseFields(const pugi::xml_node& node,
                                                 const char* name) const {
    QList<udtCmdField> fields;
    // A failing field leaves an empty record behind, so the ones after it keep their index;
    // ReplyDecoder pairs values with fields by that index.
    for (const pugi::xml_node field : node.children(name)) fields.append(parseField(field));
    return fields;
}

udtCmdField CommandSetReader::parseField(const pugi::xml_node& node) const {
    udtCmdField field;
    const bool ok = ConsoleTrap::run(m_logError, QStringLiteral("parseField"), [&] {
        field.displayName = getXMLValue(node, QStringLiteral("displayName"));
        field.position = ValueText::toInt16(getXMLValue(node, QStringLiteral("position")));
        field.value = getXMLValue(node, QStringLiteral("defaultItem"));
        field.prefixCharacter = getXMLValue(node, QStringLiteral("prefixCharacter"));
        field.defaultView = baseCode(getXMLValue(node, QStringLiteral("defaultView")));
        const QString numericBase = getXMLValue(node, QStringLiteral("numericBase"));
        field.numericBase = baseCode(numericBase);
        field.min = limit(getXMLValue(node, QStringLiteral("min")), numericBase);
        field.max = limit(getXMLValue(node, QStringLiteral("max")), numericBase);
        const QString fixedLength = getXMLValue(node, QStringLiteral("fixedLength"));
        field.fixedLength = fixedLength.isEmpty() ? 0 : ValueText::toInt16(fixedLength);
        field.padLeading = getXMLValue(node, QStringLiteral("padLeading"));
        // The path is relative to this field, so items of other fields are not picked up. One item
        // is enough to make the field a list, and exactly one of the two flags below ends up set.
        for (const pugi::xpath_node& item : node.select_nodes("list/item")) {
            field.items.append(parseItem(item.node()));
        }
        field.isList = !field.items.isEmpty();
        field.isText = !field.isList;
    });
    return ok ? field : udtCmdField{};
}

udtCmdItem CommandSetReader::parseItem(const pugi::xml_node& node) const {
    udtCmdItem item;
    const bool ok = ConsoleTrap::run(m_logError, QStringLiteral("parseItem"), [&] {
        item.displayName = getXMLValue(node, QStringLiteral("displayName"));
        item.value = getXMLValue(node, QStringLiteral("value"));
    });
    return ok ? item : udtCmdItem{};
}

QString CommandSetReader::getXMLValue(const pugi::xml_node& node, const QString& path) const {
    QString text;
    if (!node) return text;
    ConsoleTrap::run(m_logError, QStringLiteral("getXMLValue"),
                     [&] { text = modGUID::xmlReadValue(node, path).value_or(QString()); });
    return text;
}

QString CommandSetReader::getAttributeValue(const pugi::xml_node& element,
                                            const QString& name) const {
    return modGUID::xmlReadAttribute(element, name).value_or(QString());
}

}  // namespace zeq
