/*
 * Collects bytes across calls until they end in CR LF, then reports the line if its first
 * character is registered.
 */
#include "link/ConsoleLines.h"

#include "common/Cp1252.h"

namespace zeq {

void ConsoleLines::setHeaders(const QStringList& headers) {
    m_commands.arList = headers;
    // The outer commas let append() match whole entries: headers A and V become ",A,V,", where
    // ",A," is found.
    m_commands.sList = QStringLiteral(",") + headers.join(u',') + QStringLiteral(",");
    m_commands.Current.clear();
}

std::optional<ConsoleLines::Line> ConsoleLines::append(const QByteArray& bytes) {
    m_line += bytes;
    if (m_line.size() > MaxLineBytes) m_line.clear();
    if (!m_line.endsWith("\r\n")) return std::nullopt;
    const QString line = Cp1252::decode(m_line);
    m_line.clear();
    const QString header = line.left(1);
    if (!m_commands.sList.contains(QStringLiteral(",") + header + QStringLiteral(","))) {
        return std::nullopt;
    }
    return Line{header, line};
}

}  // namespace zeq
