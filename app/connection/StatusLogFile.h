#pragma once

#include <QString>

#include "common/AnsiTextWriter.h"

namespace zeq {

// The open status log: text in code page 1252, every line ended by CR LF and handed to the
// system as it is written, so a crash or a stop loses no line already written. Only a regular
// file is opened: a named pipe, a device or a folder in its place is refused at once.
class StatusLogFile {
public:
    // Creates the file anew, emptying one that exists. False, with "Status log <path>: <why>",
    // when it cannot.
    bool create(const QString& path, QString* error);
    // False, with "Status log <path>: <why>", when the line could not be written whole.
    bool WriteLine(const QString& line, QString* error);
    void Close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    AnsiTextWriter m_file;
};

}  // namespace zeq
