#include "common/AnsiFile.h"

#include <QFile>

#include "common/AtomicFile.h"

namespace zeq {

std::optional<QString> AnsiFile::read(const QString& path, QString* error, qint64 maxBytes) {
    const std::optional<QByteArray> bytes = readBytes(path, error, maxBytes);
    if (!bytes) return std::nullopt;
    return Cp1252::decode(*bytes);
}

std::optional<QByteArray> AnsiFile::readBytes(const QString& path, QString* error,
                                              qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        if (error) *error = QStringLiteral("File too large: ") + path;
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool AnsiFile::write(const QString& path, const QString& text, Cp1252::Unmappable policy,
                     QString* error) {
    return AtomicFile::write(path, Cp1252::encode(text, policy), error);
}

}  // namespace zeq
