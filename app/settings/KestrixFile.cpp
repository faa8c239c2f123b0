/*
 * Picks, reads and writes set files for a page and shows each failure itself, so that callers need
 * only test the result. The kind and the extension given at construction shape the dialog titles,
 * the filter and the messages.
 */
#include "app/settings/KestrixFile.h"

#include "app/base/FilePickers.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/AnsiFile.h"
#include "common/Cp1252.h"
#include "common/FileFault.h"

namespace zeq {

KestrixFile::KestrixFile(Services& services, QString kind, QString extension)
    : m_services(services), m_kind(std::move(kind)), m_extension(std::move(extension)) {}

QString KestrixFile::ask(const QString& verb) const {
    // For "Display" and "kxd" the second entry becomes "Kestrix Display (*.kxd)|*.kxd"; the title
    // below reads "Save Kestrix Display Set".
    const QString filter = QStringLiteral("All Files (*.*)|*.*|Kestrix %1 (*.%2)|*.%2")
                               .arg(m_kind, m_extension);
    return modTVIcommon::findFile(m_services.fileDialog, m_services.dialogs,
                                  QStringLiteral("%1 Kestrix %2 Set").arg(verb, m_kind), filter, 2,
                                  u'.' + m_extension, QString());
}

QString KestrixFile::askSave() const { return ask(QStringLiteral("Save")); }

QString KestrixFile::askLoad() const { return ask(QStringLiteral("Load")); }

bool KestrixFile::write(const QString& path, const QString& text, const QString& routine) const {
    // Tested before the file is touched. What passes has a byte for each character, so the
    // Unmappable choice handed to the writer finds nothing to replace.
    if (const std::optional<QString> why = unwritable(text)) {
        report(routine, *why);
        return false;
    }
    QString error;
    if (!AnsiFile::write(path, text, Cp1252::Unmappable::Question, &error)) {
        report(routine, named(path, error));
        return false;
    }
    return true;
}

std::optional<QString> KestrixFile::read(const QString& path, const QString& routine) const {
    QString error;
    std::optional<QString> text = AnsiFile::read(path, &error);
    if (!text) report(routine, named(path, error));
    return text;
}

QString KestrixFile::named(const QString& path, const QString& why) const {
    return FileFault::named(QStringLiteral("Kestrix %1 set").arg(m_kind), path, why);
}

void KestrixFile::report(const QString& routine, const QString& description) const {
    m_services.dialogs.MsgBox(
        QStringLiteral("Error in frmOptions : ") + routine + QStringLiteral("\r\n") + description,
        MessageStyle::vbOKOnly, QString());
}

std::optional<QString> KestrixFile::unwritable(const QString& text) {
    // Taken as whole code points, so a character outside the basic plane is reported once and not
    // as two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        if (Cp1252::byteOf(c) >= 0) continue;
        // The number is padded to at least four digits: a capital omega, hex 3a9, is shown as
        // U+03A9.
        return QStringLiteral("The character \"%1\" (U+%2) cannot be written in code page 1252; "
                              "nothing was written.")
            .arg(QString::fromUcs4(&c, 1),
                 QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
    }
    return std::nullopt;
}

}  // namespace zeq
