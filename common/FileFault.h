#pragma once

#include <QString>

namespace zeq {

// Why a file of the program could not be read or written, in a technician's words, found by
// looking at the file, its folder and its disk; and the message that names the file with it.
class FileFault {
public:
    // "its folder is missing and cannot be made", "the folder is read-only", "the file is
    // read-only", "the disk is full", what notAFile says, "it is a link to <target>: <why>";
    // `systemText` (what the system said) when none of these holds, or after the words when it
    // adds something.
    static QString whyNotWritten(const QString& path, const QString& systemText = QString());
    // "the file is missing", what notAFile says, "it is a link to <target>, which is missing",
    // "the file cannot be read", else "it cannot be read"; what the system said after the words
    // when it adds something. The kind of what stands there is the whole reason: what the system
    // said of it may be of something since swapped in its place.
    static QString whyNotRead(const QString& path, const QString& systemText = QString());
    // The same for an open that failed with `systemError` (errno, 0 for none): what the error
    // says where it is plain (the file was missing, a loop of links), unless what stands there
    // now is no file. The look alone may find a file that came after the open failed.
    static QString whyNotRead(const QString& path, int systemError);
    // "it is not a file (a named pipe)", "(a device)", "(a folder)", "(a socket)" for a path that
    // names something other than a regular file, a link followed; "it is a loop of links"; empty
    // for a file or nothing.
    static QString notAFile(const QString& path);
    // What the system says of `systemError` (errno); empty for none.
    static QString errorText(int systemError);
    // Whether anything stands at `path`: a file, a folder, a link even to nothing. A broken link
    // is there to be refused by name, not taken for a file that is missing.
    static bool standsThere(const QString& path);
    // The words, and after them in brackets what the system said when it adds something.
    static QString withSystemText(const QString& words, const QString& systemText);
    // "<what> <path>: <why>".
    static QString named(const QString& what, const QString& path, const QString& why);

private:
    // Where `path` leads when it is a link to nothing; empty for anything else.
    static QString danglingTarget(const QString& path);
};

}  // namespace zeq
