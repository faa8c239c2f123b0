#include "common/AnsiTextWriter.h"

#include "common/Cp1252.h"

namespace zeq {

bool AnsiTextWriter::open(const QString& path, QString* error) {
    m_file.close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    if (error) *error = m_file.errorString();
    return false;
}

bool AnsiTextWriter::write(const QString& text, QString* error) {
    if (!m_file.isOpen()) {
        if (error) *error = QStringLiteral("The file is not open.");
        return false;
    }
    const QByteArray bytes = Cp1252::encode(text);
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) return true;
    if (error) *error = m_file.errorString();
    return false;
}

}  // namespace zeq
