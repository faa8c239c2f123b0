#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zeq {

// What a file dialog is asked with: the settings the original set on its common dialog control.
struct FileDialogOptions {
    QString DialogTitle;
    // The original's form: "Description|*.ext|Description|*.ext" (app/services/FileFilter.h).
    QString Filter;
    // 1-based position of the entry chosen at opening; 0 or past the end: the first.
    int32_t FilterIndex = 0;
    // Added to a name typed without an extension, e.g. ".txt" (the dot is optional).
    QString DefaultExt;
    // Folder the dialog opens in when the kept file name holds none.
    QString InitDir;
};

// The one file dialog of the main window, shared by every file picker. Like the original's
// control it keeps the last chosen name: a dialog opens with it unless the caller sets another
// with setFileName. The program uses QtFileDialogService; tests ScriptedFileDialogService.
class FileDialogService {
public:
    enum class Mode { Open, Save };

    // One dialog as shown: the options with the filter converted, and the name it opens with.
    struct Request {
        Mode mode = Mode::Open;
        FileDialogOptions options;
        QStringList nameFilters;
        QString selectedNameFilter;
        QString fileName;
    };

    virtual ~FileDialogService() = default;

    // Shows an open or save dialog. Returns the chosen path, which becomes FileName(), or
    // nothing when the user cancels (FileName() then stays).
    std::optional<QString> ShowOpen(const FileDialogOptions& options);
    std::optional<QString> ShowSave(const FileDialogOptions& options);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

protected:
    // Shows the dialog; the chosen path or nothing.
    virtual std::optional<QString> choose(const Request& request) = 0;

private:
    std::optional<QString> show(Mode mode, const FileDialogOptions& options);

    QString m_fileName;
};

}  // namespace zeq
