#pragma once

#include <QString>
#include <QStringList>

namespace zeq {

// The display set file (".kxd"): each screen as six lines, the comment "/*  Screen i  */", its
// four 20-column lines each in double quotes (the first three followed by " \", the last by
// ","), and an empty line. Texts inside the quotes are written as they are.
class KestrixDisplaySet {
public:
    static constexpr qsizetype Columns = 80;
    static constexpr qsizetype LineColumns = 20;

    // A text read: the screens in file order, or why it does not parse.
    struct Parsed {
        QStringList screens;  // each the four quoted texts joined as they stand
        QString error;        // empty when the text parsed
        bool ok() const { return error.isEmpty(); }
    };

    // The file text of the screens, each taken at 80 columns; no screen gives an empty text.
    static QString text(const QStringList& screens);
    // Every screen of a file text, its lines ended by CR LF, LF or CR. A line holding a double
    // quote starts a screen: its text lies between the line's first two double quotes, and each
    // of the next three lines must hold one the same way. Other lines are skipped; a text with
    // no screen at all is no display set.
    static Parsed parse(const QString& text);
};

}  // namespace zeq
