#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "link/udtCommandDict.h"

namespace zeq {

// Text received outside reply frames, gathered into lines of at most 50 bytes (CR LF included);
// a complete line whose first character is a registered header is handed on.
class ConsoleLines {
public:
    static inline constexpr int MaxLineBytes = 50;

    struct Line {
        QString header;
        QString text;  // the whole line, CR LF included
    };

    void setHeaders(const QStringList& headers);
    QStringList headers() const { return m_commands.arList; }

    // Adds received bytes; the line to report when they complete one with a registered header.
    std::optional<Line> append(const QByteArray& bytes);

private:
    udtCommandDict m_commands;
    QByteArray m_line;
};

}  // namespace zeq
