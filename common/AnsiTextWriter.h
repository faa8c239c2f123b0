#pragma once

#include <QFile>
#include <QString>

namespace zeq {

// A text file in code page 1252 written piece by piece, each piece on disk when write() returns,
// so a log keeps everything up to a crash. Opening creates the file or empties it.
class AnsiTextWriter {
public:
    AnsiTextWriter() = default;
    AnsiTextWriter(const AnsiTextWriter&) = delete;
    AnsiTextWriter& operator=(const AnsiTextWriter&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // Characters the code page lacks are written as "?".
    bool write(const QString& text, QString* error = nullptr);
    void close() { m_file.close(); }

private:
    QFile m_file;
};

}  // namespace zeq
