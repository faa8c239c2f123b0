/*
 * Prefixes the writer's failure reasons with the log's name and path.
 */
#include "app/connection/StatusLogFile.h"

#include "common/FileFault.h"

namespace zeq {

namespace {

// error still holds the writer's reason on entry and is overwritten with the full text; the false
// returned becomes the caller's result.
bool failed(const QString& path, QString* error) {
    if (error) *error = FileFault::named(QStringLiteral("Status log"), path, *error);
    return false;
}

}  // namespace

bool StatusLogFile::create(const QString& path, QString* error) {
    return m_file.open(path, error) || failed(path, error);
}

bool StatusLogFile::WriteLine(const QString& line, QString* error) {
    return m_file.writeLine(line, error) || failed(m_file.path(), error);
}

}  // namespace zeq
