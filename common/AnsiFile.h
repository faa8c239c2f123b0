#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "common/Cp1252.h"

namespace zeq {

// Text files in code page 1252, read whole through the one opening of outside files and written
// atomically (a temporary file beside the target, then a rename), so a failed write never
// destroys the previous file.
class AnsiFile {
public:
    // Nothing when the file is not read, with OutsideFile's reason in `error`.
    static std::optional<QString> read(const QString& path, QString* error = nullptr,
                                       qint64 maxBytes = qint64(64) << 20);
    static bool write(const QString& path, const QString& text,
                      Cp1252::Unmappable policy = Cp1252::Unmappable::Question,
                      QString* error = nullptr);
};

}  // namespace zeq
