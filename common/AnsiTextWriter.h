#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

namespace zeq {

// A text file in code page 1252 written piece by piece, each piece on disk when write() returns,
// so a log keeps everything up to a crash. Opening creates the file or empties it, and makes it
// the user's alone, as every log of the program; only a regular file is opened (OutsideFile).
// Failures say why in FileFault's words.
class AnsiTextWriter {
public:
    AnsiTextWriter() = default;
    AnsiTextWriter(const AnsiTextWriter&) = delete;
    AnsiTextWriter& operator=(const AnsiTextWriter&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // The path last opened, so a failure can name it.
    const QString& path() const { return m_path; }
    // Characters the code page lacks are written as "?".
    bool write(QStringView text, QString* error = nullptr);
    // The text and CR LF as one piece.
    bool writeLine(QStringView text, QString* error = nullptr);
    void close() { m_file.close(); }

private:
    // Writes text, then `end`, from the reused byte buffer.
    bool writePiece(QStringView text, QByteArrayView end, QString* error);

    QFile m_file;
    // The file opened: a file opened by its handle keeps no name.
    QString m_path;
    // Kept between pieces: a log writes a line a cycle without allocating.
    QByteArray m_bytes;
};

}  // namespace zeq
