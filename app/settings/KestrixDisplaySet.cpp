/*
 * Converts between a list of 80-column screens and the text of a display set file. Writing cuts
 * each screen into four quoted lines; parsing looks only at the quotes, so comments and empty
 * lines between screens do not matter. The first fault ends the parse with a message and no
 * screens.
 */
#include "app/settings/KestrixDisplaySet.h"

#include <QRegularExpression>
#include <cstdint>
#include <optional>

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLinesPerScreen = 4;

// The text between the first two double quotes of a line.
std::optional<QString> quoted(const QString& line) {
    const qsizetype open = line.indexOf(u'"');
    if (open < 0) return std::nullopt;
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (close < 0) return std::nullopt;
    // Two adjacent quotes give an empty text, which is a valid line and differs from the nothing
    // returned above.
    return line.mid(open + 1, close - open - 1);
}

KestrixDisplaySet::Parsed failure(const QString& error) { return {{}, error}; }

}  // namespace

QString KestrixDisplaySet::text(const QStringList& screens) {
    QString out;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // Pads a short screen and cuts a long one, so that each of the four pieces below is
        // exactly 20 characters.
        const QString row = screens[i].leftJustified(Columns, u' ', true);
        out += QStringLiteral("/*  Screen ") + QString::number(i) + QStringLiteral("  */") + kCrLf;
        for (int k = 0; k < kLinesPerScreen; ++k) {
            const bool last = k == kLinesPerScreen - 1;
            out += u'"' + row.mid(k * LineColumns, LineColumns) +
                   (last ? QStringLiteral("\",") : QStringLiteral("\" \\")) + kCrLf;
        }
        out += kCrLf;
    }
    return out;
}

KestrixDisplaySet::Parsed KestrixDisplaySet::parse(const QString& text) {
    // Files edited elsewhere end their lines in LF or CR alone.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // CR LF comes first in the pattern: matched as two ends, it would put an empty line after each
    // line, and the second line of every screen would be missing its quotes.
    const QStringList lines = text.split(lineEnd);
    Parsed parsed;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!lines[i].contains(u'"')) {
            ++i;
            continue;
        }
        const qsizetype first = i;
        QString screen;
        // `i` advances together with `k`, so after a full screen it already stands on the line
        // behind it. The indexes start at 0, hence the + 1 in the messages.
        for (int k = 0; k < kLinesPerScreen; ++k, ++i) {
            if (i >= lines.size()) {
                return failure(QStringLiteral("The screen that starts on line %1 has fewer than "
                                              "four lines.")
                                   .arg(first + 1));
            }
            const std::optional<QString> part = quoted(lines[i]);
            if (!part) {
                return failure(QStringLiteral("Line %1 does not hold a text between two double "
                                              "quotes.")
                                   .arg(i + 1));
            }
            screen += *part;
        }
        // 32767 screens are accepted and the next is refused, as the display page addresses
        // screens by int16_t.
        if (parsed.screens.size() == INT16_MAX) {
            return failure(QStringLiteral("The file holds more than %1 screens.").arg(INT16_MAX));
        }
        parsed.screens.append(screen);
    }
    // Some other file, chosen by mistake, must not take the profile's screens away.
    if (parsed.screens.isEmpty())
        return failure(
            QStringLiteral("The file holds no screen: it is not a Kestrix display set."));
    return parsed;
}

}  // namespace zeq
