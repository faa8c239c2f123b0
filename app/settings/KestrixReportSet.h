#pragma once

#include <QString>
#include <QStringList>

namespace zeq {

// The report set text, the one form in which the Kestrix report texts are kept: in the profile
// (a report row per line) and in ".kxr" files. Lines are joined by CR LF, with none after the
// last; each is a prefix "h ", "b " or "f " and 80 columns of text: the header lines, exactly one
// body line, then the footer lines.
class KestrixReportSet {
public:
    static constexpr qsizetype Columns = 80;

    // What the three boxes of the report page hold; header and footer lines are separated by
    // CR LF.
    struct Texts {
        QString header;
        QString body;
        QString footer;
    };

    // The report set text of the boxes. A header or footer line is padded to 80 columns; a
    // longer one runs on into the following lines. Raises Overflow when the text would hold
    // more lines than a profile counts rows.
    static QString KestrixReportString(const Texts& texts);
    // The boxes a report set text fills: by a line's first character (case counts), "h" and
    // "f" lines are appended to header and footer, the last "b" line is the body, other lines
    // are skipped. Each line gives its last 80 characters, so a line of 80 or fewer is taken
    // whole, prefix included.
    static Texts DisplayKestrixReport(const QString& text);
    // The lines of a report set text as the profile stores them; an empty text gives none.
    static QStringList rows(const QString& text);
};

}  // namespace zeq
