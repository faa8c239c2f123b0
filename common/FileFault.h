#pragma once

#include <QString>

namespace zeq {

// Why a file of the program could not be read or written, in a technician's words, found by
// looking at the file, its folder and its disk; and the message that names the file with it.
class FileFault {
public:
    // "its folder is missing and cannot be made", "the folder is read-only", "the file is
    // read-only", "the disk is full", "the file cannot be read"; `systemText` (what the system
    // said) when none of these holds, or after the words when it adds something.
    static QString whyNotWritten(const QString& path, const QString& systemText = QString());
    static QString whyNotRead(const QString& path, const QString& systemText = QString());
    // The words, and after them in brackets what the system said when it adds something.
    static QString withSystemText(const QString& words, const QString& systemText);
    // "<what> <path>: <why>".
    static QString named(const QString& what, const QString& path, const QString& why);
};

}  // namespace zeq
