#include "app/connection/StatusLogFile.h"

namespace zeq {

bool StatusLogFile::create(const QString& path, QString* error) {
    return m_file.open(path, error);
}

bool StatusLogFile::WriteLine(const QString& line, QString* error) {
    return m_file.writeLine(line, error);
}

}  // namespace zeq
