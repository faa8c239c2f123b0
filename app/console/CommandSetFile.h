#pragma once

#include <QString>
#include <memory>

#include "app/console/CommandSetDocument.h"

namespace zeq {

class DialogService;

// The two command-set files: "commandset.xml" shipped in the program's data folder, and the
// user's "commandset_custom.xml" in the writable base folder, which every edit writes and which,
// once it exists, is read instead of the shipped one, also when it does not load.
class CommandSetFile {
public:
    static inline const QString ShippedName = QStringLiteral("commandset.xml");
    static inline const QString CustomName = QStringLiteral("commandset_custom.xml");

    CommandSetFile(QString shippedFolder, QString customFolder, DialogService& dialogs)
        : m_shippedFolder(std::move(shippedFolder)),
          m_customFolder(std::move(customFolder)),
          m_dialogs(dialogs) {}

    QString shippedPath() const;
    QString customPath() const;

    // A freshly loaded document: the custom file when it exists, else the shipped one, else an
    // empty document. None, after the message naming the file and the reason, when the file
    // chosen does not load.
    std::unique_ptr<CommandSetDocument> getCmdSetFile() const;

    // Saves the whole document as the custom file.
    bool saveCustom(const CommandSetDocument& document, QString* error) const;

    DialogService& dialogs() const { return m_dialogs; }

private:
    std::unique_ptr<CommandSetDocument> load(const QString& path, const QString& failure) const;

    QString m_shippedFolder;
    QString m_customFolder;
    DialogService& m_dialogs;
};

}  // namespace zeq
