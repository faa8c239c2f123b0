#include "app/connection/StatusLogFile.h"

#include "common/Cp1252.h"

namespace zeq {

bool StatusLogFile::create(const QString& path, QString* error) {
    m_file.close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    if (error) *error = m_file.errorString();
    return false;
}

bool StatusLogFile::WriteLine(const QString& line, QString* error) {
    QByteArray bytes = Cp1252::encode(line);
    bytes.append("\r\n", 2);
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) return true;
    if (error) *error = m_file.errorString();
    return false;
}

}  // namespace zeq
