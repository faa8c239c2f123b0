#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

#include "app/base/modCommonRoutines.h"
#include "app/console/udtCmdSet.h"

namespace zeq {

class CommandSetDocument;
class CommandSetFile;

// The edits of the console's Edit menu. Each loads the file afresh, changes the document and
// saves it whole as the custom file; the shipped file is never written. Sets are found by their
// name as a value (never spliced into a query), commands by their place in the set. A failure
// before the save leaves the file as it was.
class CommandSetEdits {
public:
    CommandSetEdits(const CommandSetFile& file, modCommonRoutines::ErrorReport logError)
        : m_file(file), m_logError(std::move(logError)) {}

    // Writes the values of every held command of `set` into the file's "defaultItem" elements.
    bool saveCmdSet(const udtCmdSet& set) const;
    // After the confirmation; nothing for an empty name.
    bool deleteCmdSet(const QString& name) const;
    // Under a name asked for; nothing for an empty name, a cancelled or an empty answer.
    bool copyCmdSet(const QString& name) const;
    // The command at `index` of set `setName`, shown as `commandName`, after the confirmation.
    bool deleteCmd(const QString& setName, int16_t index, const QString& commandName) const;
    // The copy's name, when the command was copied under the name asked for.
    std::optional<QString> copyCmd(const QString& setName, int16_t index,
                                   const QString& commandName) const;

private:
    bool confirm(const QString& prompt, const QString& title) const;
    // The name given with OK; nothing when cancelled, or given empty (refused with a message).
    std::optional<QString> askName(const QString& title, const QString& name) const;
    // The set of that name; none after the "Unable to find" message.
    pugi::xml_node findSet(const CommandSetDocument& document, const QString& name) const;
    pugi::xml_node findCommand(const CommandSetDocument& document, const QString& setName,
                               int16_t index, const QString& commandName) const;
    // Saves as the custom file; a failure raises.
    void save(const CommandSetDocument& document) const;

    const CommandSetFile& m_file;
    modCommonRoutines::ErrorReport m_logError;
};

}  // namespace zeq
