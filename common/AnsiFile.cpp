/*
 * Converts whole text files between QString and code page 1252 bytes, leaving the file access to
 * OutsideFile and AtomicFile.
 */
#include "common/AnsiFile.h"

#include "common/AtomicFile.h"
#include "common/OutsideFile.h"

namespace zeq {

std::optional<QString> AnsiFile::read(const QString& path, QString* error, qint64 maxBytes) {
    const std::optional<QByteArray> bytes = OutsideFile::read(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    return Cp1252::decode(*bytes);
}

bool AnsiFile::write(const QString& path, const QString& text, Cp1252::Unmappable policy,
                     QString* error) {
    // The text is encoded in full before the write begins.
    return AtomicFile::write(path, Cp1252::encode(text, policy), error);
}

}  // namespace zeq
