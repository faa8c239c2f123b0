/*
 * Decides which command-set file is read and where edits go. Reading prefers the custom file and
 * falls back to the shipped one, while saving writes the custom path, so after the first
 * successful save later reads find the custom file.
 */
#include "app/console/CommandSetFile.h"

#include <QDir>

#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/FileFault.h"

namespace zeq {

QString CommandSetFile::shippedPath() const {
    return QDir(m_shippedFolder).filePath(ShippedName);
}

QString CommandSetFile::customPath() const {
    return QDir(m_customFolder).filePath(CustomName);
}

std::unique_ptr<CommandSetDocument> CommandSetFile::getCmdSetFile() const {
    if (FileFault::standsThere(customPath())) {
        // A custom file that fails to load gives null, not the shipped file; otherwise the next
        // edit would save shipped content over it.
        return load(customPath(), QStringLiteral("Failed to load Custom CommandSet file"));
    }
    if (FileFault::standsThere(shippedPath())) {
        return load(shippedPath(), QStringLiteral("Failed to load CommandSet file"));
    }
    // With neither file there, callers get an empty document rather than null, and their searches
    // in it simply find nothing.
    return std::make_unique<CommandSetDocument>();
}

std::unique_ptr<CommandSetDocument> CommandSetFile::load(const QString& path,
                                                         const QString& failure) const {
    auto document = std::make_unique<CommandSetDocument>();
    const CommandSetDocument::LoadResult loaded = document->loadFile(path);
    if (loaded) return document;
    m_dialogs.MsgBox(failure + QStringLiteral("\r\n\r\n") +
                         FileFault::named(QStringLiteral("Command set"), path, loaded.reason),
                     MessageStyle::vbOKOnly, QString());
    return nullptr;
}

bool CommandSetFile::saveCustom(const CommandSetDocument& document, QString* error) const {
    // The folder may not exist before the first save.
    QDir().mkpath(m_customFolder);
    if (document.saveFile(customPath(), error)) return true;
    if (error) *error = FileFault::named(QStringLiteral("Command set"), customPath(), *error);
    return false;
}

}  // namespace zeq
