#pragma once

#include <QString>
#include <optional>

namespace zeq {

struct Services;

// The set files of the two Kestrix pages (".kxd", ".kxr"): chosen through the program's file
// picker, read whole and written atomically in code page 1252. Every failure is shown in a plain
// message box as "Error in frmOptions : " + the page's routine, CR LF and the description.
class KestrixFile {
public:
    // `kind` names the set in the dialogs ("Display", "Report"); `extension` without the dot.
    KestrixFile(Services& services, QString kind, QString extension);

    // The path chosen in the save or the open dialog; empty when the user cancels.
    QString askSave() const;
    QString askLoad() const;

    // False after the failure was shown. A text the code page cannot hold is refused before
    // anything is written; a file that exists then stays as it was.
    bool write(const QString& path, const QString& text, const QString& routine) const;
    // The whole text, or nothing after the failure was shown.
    std::optional<QString> read(const QString& path, const QString& routine) const;

    void report(const QString& routine, const QString& description) const;

    // Why code page 1252 cannot hold the text (its first such character), or nothing.
    static std::optional<QString> unwritable(const QString& text);

private:
    QString ask(const QString& verb) const;
    // "Kestrix Display set <path>: <why>".
    QString named(const QString& path, const QString& why) const;

    Services& m_services;
    QString m_kind;
    QString m_extension;
};

}  // namespace zeq
