#pragma once

#include <QList>
#include <QString>
#include <pugixml.hpp>

#include "app/base/modCommonRoutines.h"
#include "app/console/udtCmdSet.h"

namespace zeq {

class CommandSetDocument;

// Parses the sets of a command-set document into their records. A failing element is reported
// and stands as an empty record, so one bad element costs only itself.
class CommandSetReader {
public:
    explicit CommandSetReader(modCommonRoutines::ErrorReport logError)
        : m_logError(std::move(logError)) {}

    // Every "//commandset" element, in document order.
    QList<udtCmdSet> readSets(const CommandSetDocument& document) const;

    udtCmdSet parseCommandSet(const pugi::xml_node& node) const;
    udtCmd parseCommand(const pugi::xml_node& node) const;
    // An absent node gives the empty record.
    udtCmdResponse parseResponse(const pugi::xml_node& node) const;
    udtCmdField parseField(const pugi::xml_node& node) const;
    udtCmdItem parseItem(const pugi::xml_node& node) const;

    // The text of the first node `path` selects from `node`; empty when none is selected.
    QString getXMLValue(const pugi::xml_node& node, const QString& path) const;
    // The attribute's value; empty when the attribute or the element is absent.
    QString getAttributeValue(const pugi::xml_node& element, const QString& name) const;

private:
    QList<udtCmdField> parseFields(const pugi::xml_node& node, const char* name) const;

    modCommonRoutines::ErrorReport m_logError;
};

}  // namespace zeq
