#include "common/AnsiFile.h"

#include <QFile>
#include <QSaveFile>

namespace zeq {

std::optional<QString> AnsiFile::read(const QString& path, QString* error, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        if (error) *error = QStringLiteral("File too large: ") + path;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return Cp1252::decode(bytes);
}

bool AnsiFile::write(const QString& path, const QString& text, Cp1252::Unmappable policy,
                     QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = Cp1252::encode(text, policy);
    // commit() renames even after a write cut short (a full disk stores what fits and reports
    // no error), so the flush is checked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace zeq
