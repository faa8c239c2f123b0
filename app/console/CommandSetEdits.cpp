/*
 * Carries out the save, delete and copy actions on command sets and single commands. Each action
 * runs inside ConsoleTrap::run, gets a document from getCmdSetFile, locates its set or command,
 * changes the DOM and saves as the last step. Because save throws on failure and the result is
 * assigned after it, true or a returned name means the file was written. The document lives for
 * one call, so a change that could not be saved is dropped with it.
 */
#include "app/console/CommandSetEdits.h"

#include <iterator>

#include "app/base/EntryGuard.h"
#include "app/console/CommandSetDocument.h"
#include "app/console/CommandSetFile.h"
#include "app/console/ConsoleTrap.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modGUID.h"

namespace zeq {

namespace {

// Matches the whole displayName exactly, at any depth. When several sets share a name, the first
// in document order is taken; when none has it, the node is null.
pugi::xml_node selectSet(const CommandSetDocument& document, const QString& name) {
    pugi::xpath_variable_set variables;
    variables.set("name", name.toUtf8().constData());
    const pugi::xpath_query query("//commandset[displayName=$name]", &variables);
    return document.document().select_node(query).node();
}

// Counts just the "command" children from 0, so other children do not shift the index. A negative
// or too large index gives a null node, and so does a null set.
pugi::xml_node nthCommand(const pugi::xml_node& set, int16_t index) {
    int16_t i = 0;
    for (const pugi::xml_node command : set.children("command")) {
        if (i++ == index) return command;
    }
    return {};
}

// The entry a list element's value chooses, as the console shows it: a text that is no number
// chooses the first.
int32_t chosenEntry(const QString& value) {
    const auto index = ValueText::tryFiniteDouble(value);
    return index ? ValueText::roundToInt32(*index) : 0;
}

// Whether the held value is the one the file gives the element: the same text, or for a list
// the same entry chosen.
bool unchanged(const udtCmdField& held, const pugi::xml_node& element) {
    // Where no value can be read, the file counts as holding an empty text, so an empty held text
    // is unchanged and adds no element.
    const QString inFile =
        modGUID::xmlReadValue(element, QStringLiteral("defaultItem")).value_or(QString());
    // For a list, "abc" in the file and a held "0" both choose entry 0, so the file keeps its
    // "abc".
    return held.isList ? chosenEntry(held.value) == chosenEntry(inFile) : held.value == inFile;
}

// Writes each of `values` the file does not hold already into the "defaultItem" of its element,
// in order, so only what was edited changes in the file; more elements than values raises
// before anything is written.
void writeDefaults(pugi::xml_node command, const char* name, const QList<udtCmdField>& values) {
    const auto elements = command.children(name);
    // Three elements against two values raise here; two elements against three values pass, and
    // the third value goes unused.
    if (std::distance(elements.begin(), elements.end()) > values.size()) {
        throw VbError::subscriptOutOfRange();
    }
    qsizetype j = 0;
    for (pugi::xml_node element : elements) {
        // Advances for skipped elements too, since values and elements are paired by position.
        const udtCmdField& held = values[j++];
        if (unchanged(held, element)) continue;
        pugi::xml_node item = element.child("defaultItem");
        if (!item) item = CommandSetDocument::appendElement(element, "defaultItem");
        item.text().set(held.value.toUtf8().constData());
    }
}

}  // namespace

bool CommandSetEdits::saveCmdSet(const udtCmdSet& set) const {
    bool saved = false;
    ConsoleTrap::run(m_logError, QStringLiteral("saveCmdSet"), [&] {
        const auto document = m_file.getCmdSetFile();
        if (!document) return;
        const pugi::xml_node setNode = findSet(*document, set.displayName);
        if (!setNode) return;
        // A mismatch raises before the save, so the file stays as it was.
        for (qsizetype i = 0; i < set.commands.size(); ++i) {
            // Held commands are matched by place, not by name. One the file does not have is
            // skipped and the others are still written.
            const pugi::xml_node command = nthCommand(setNode, int16_t(i));
            if (!command) continue;
            writeDefaults(command, "headerSuffix", set.commands[i].headerSuffix);
            writeDefaults(command, "field", set.commands[i].fields);
        }
        save(*document);
        saved = true;
    });
    return saved;
}

bool CommandSetEdits::deleteCmdSet(const QString& name) const {
    if (name.isEmpty()) return false;
    // Asked before the file is loaded, so cancelling touches nothing.
    if (!confirm(QStringLiteral("There is no recovery for deleting a command set, do you wish to "
                                "delete this command set permenantly?"),
                 QStringLiteral("Delete Command Set: ") + name)) {
        return false;
    }
    bool deleted = false;
    ConsoleTrap::run(m_logError, QStringLiteral("deleteCmdSet"), [&] {
        const auto document = m_file.getCmdSetFile();
        if (!document) return;
        const pugi::xml_node setNode = findSet(*document, name);
        if (!setNode) return;
        // The search finds sets at any depth, but just a direct child of the document element may
        // be removed; this raises before anything is changed.
        if (setNode.parent() != document->root()) {
            throw VbError::service(
                QStringLiteral("The command set is not a child of the "
                               "document element."));
        }
        CommandSetDocument::removeElement(setNode);
        save(*document);
        deleted = true;
    });
    return deleted;
}

bool CommandSetEdits::copyCmdSet(const QString& name) const {
    if (name.isEmpty()) return false;
    bool copied = false;
    ConsoleTrap::run(m_logError, QStringLiteral("copyCmdSet"), [&] {
        const auto document = m_file.getCmdSetFile();
        if (!document) return;
        const pugi::xml_node setNode = findSet(*document, name);
        if (!setNode) return;
        // Asked after the set was found, so the user is not made to name a copy of something the
        // file does not hold.
        const auto answer = askName(QStringLiteral("Copy Command Set"), name);
        if (!answer) return;
        // The copy goes to the end of the document element, wherever the original stands, and
        // carries the old name until the next line replaces it.
        const pugi::xml_node copy = CommandSetDocument::appendElement(document->root(), setNode);
        copy.child("displayName").text().set(answer->toUtf8().constData());
        save(*document);
        copied = true;
    });
    return copied;
}

// `index` decides which command goes; `commandName` is used just for the prompt and the message
// and is not compared with the file.
bool CommandSetEdits::deleteCmd(const QString& setName, int16_t index,
                                const QString& commandName) const {
    if (!confirm(QStringLiteral("There is no recovery for deleting a command, do you wish to "
                                "delete this command permenantly?"),
                 QStringLiteral("Delete Command: ") + commandName)) {
        return false;
    }
    bool deleted = false;
    ConsoleTrap::run(m_logError, QStringLiteral("deleteCmd"), [&] {
        const auto document = m_file.getCmdSetFile();
        if (!document) return;
        const pugi::xml_node command = findCommand(*document, setName, index, commandName);
        if (!command) return;
        // Later commands move up one place: after deleting index 1, the former index 2 is found at
        // 1, so indexes held from before no longer fit.
        CommandSetDocument::removeElement(command);
        save(*document);
        deleted = true;
    });
    return deleted;
}

std::optional<QString> CommandSetEdits::copyCmd(const QString& setName, int16_t index,
                                                const QString& commandName) const {
    std::optional<QString> copiedAs;
    ConsoleTrap::run(m_logError, QStringLiteral("copyCmd"), [&] {
        const auto document = m_file.getCmdSetFile();
        if (!document) return;
        const pugi::xml_node command = findCommand(*document, setName, index, commandName);
        if (!command) return;
        const auto answer = askName(QStringLiteral("Copy Command"), commandName);
        if (!answer) return;
        const pugi::xml_node name = command.child("displayName");
        // Without a displayName the copy would have nowhere to take the new name, so this raises
        // before the copy is added.
        if (!name) throw VbError::objectNotSet();
        // Appended as the last element of the same set, so the commands already there keep their
        // indexes.
        const pugi::xml_node copy = CommandSetDocument::appendElement(command.parent(), command);
        copy.child("displayName").text().set(answer->toUtf8().constData());
        save(*document);
        copiedAs = *answer;
    });
    return copiedAs;
}

// Any answer other than Cancel counts as consent.
bool CommandSetEdits::confirm(const QString& prompt, const QString& title) const {
    return m_file.dialogs().MsgBox(prompt, MessageStyle::vbOKCancel, title) !=
           MessageStyle::vbCancel;
}

std::optional<QString> CommandSetEdits::askName(const QString& title, const QString& name) const {
    auto answer = m_file.dialogs().InputBox(QStringLiteral("Name to save as:"), title,
                                            QStringLiteral("copy of ") + name);
    // A cancelled box ends the copy silently; the refusals below show a message first. Neither
    // asks again.
    if (!answer) return answer;
    QString refused;
    if (answer->isEmpty()) {
        refused = QStringLiteral("A name is needed; nothing was copied.");
    } else if (const QString c = EntryGuard::controlCharacterIn(*answer); !c.isEmpty()) {
        // toBytes leaves out characters no document can hold, so such a name would be saved
        // differently from how it was typed.
        refused = QStringLiteral("The name holds ") + c +
                  QStringLiteral(", which no command set file holds; nothing was copied.");
    }
    if (refused.isEmpty()) return answer;
    m_file.dialogs().MsgBox(refused, MessageStyle::vbOKOnly + MessageStyle::vbExclamation, title);
    return std::nullopt;
}

// Shows the message itself, so callers just return on a null node.
pugi::xml_node CommandSetEdits::findSet(const CommandSetDocument& document,
                                        const QString& name) const {
    const pugi::xml_node found = selectSet(document, name);
    if (!found) {
        m_file.dialogs().MsgBox(
            QStringLiteral("Unable to find CommandSet:") + name + QStringLiteral(" in file"),
            MessageStyle::vbOKOnly, QString());
    }
    return found;
}

// Uses selectSet rather than findSet, so a missing set leads to the command message alone and not
// to two messages in a row.
pugi::xml_node CommandSetEdits::findCommand(const CommandSetDocument& document,
                                            const QString& setName, int16_t index,
                                            const QString& commandName) const {
    const pugi::xml_node found = nthCommand(selectSet(document, setName), index);
    if (!found) {
        m_file.dialogs().MsgBox(
            QStringLiteral("Unable to find Command '") + commandName + QStringLiteral("' in file"),
            MessageStyle::vbOKOnly, QString());
    }
    return found;
}

// Turns a failed save into an exception, which keeps the callers from reaching the line that
// reports success.
void CommandSetEdits::save(const CommandSetDocument& document) const {
    QString error;
    if (!m_file.saveCustom(document, &error)) throw VbError::service(error);
}

}  // namespace zeq
