/*
 * Encodes text to code page 1252 and writes it to a file opened beforehand; both public writes go
 * through writePiece.
 */
#include "common/AnsiTextWriter.h"

#include "common/Cp1252.h"
#include "common/FileFault.h"
#include "common/OutsideFile.h"

namespace zeq {

bool AnsiTextWriter::open(const QString& path, QString* error) {
    m_path = path;
    return OutsideFile::openToWrite(m_file, path, error);
}

bool AnsiTextWriter::write(QStringView text, QString* error) {
    return writePiece(text, {}, error);
}

bool AnsiTextWriter::writeLine(QStringView text, QString* error) {
    return writePiece(text, "\r\n", error);
}

bool AnsiTextWriter::writePiece(QStringView text, QByteArrayView end, QString* error) {
    if (!m_file.isOpen()) {
        if (error) *error = QStringLiteral("The file is not open.");
        return false;
    }
    // Emptied rather than replaced, so its allocation is reused; encodeAppend adds after whatever
    // is there.
    m_bytes.resize(0);
    Cp1252::encodeAppend(text, m_bytes);
    m_bytes.append(end);
    // A short write and a failed flush both count as failure, since QFile may still hold accepted
    // bytes in its buffer.
    if (m_file.write(m_bytes) == m_bytes.size() && m_file.flush()) return true;
    if (error) *error = FileFault::whyNotWritten(m_path, m_file.errorString());
    return false;
}

}  // namespace zeq
