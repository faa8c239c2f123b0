/*
 * Parses the text of a curve-fit result into X and Y rows, undoing the log10 of X. parse cleans
 * the whole text and checks its line count, then hands each line after the header to point; a bad
 * line raises an error, so no partial table is returned.
 */
#include "calibration/TablecurveResult.h"

#include <cmath>
#include <limits>

#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// Only blanks, as the file's writer pads with them; other white space is data.
QString trimmedBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' ')) ++from;
    while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

double finite(double value) {
    if (!std::isfinite(value)) throw VbError::overflow();
    return value;
}

}  // namespace

DoubleArray2D TablecurveResult::parse(const QString& text) {
    QString cleaned = text;
    // NULs go first, since one at either end would shield the blanks beside it from trimming.
    cleaned.remove(QChar(0));
    cleaned = trimmedBlanks(cleaned);
    if (cleaned.endsWith(QStringLiteral("\r\n"))) cleaned.chop(2);
    if (cleaned.isEmpty()) return {};
    const QStringList lines = cleaned.split(QStringLiteral("\r\n"));
    if (lines.size() < 4) throw VbError::subscriptOutOfRange();
    // Allows up to 32768 points, whose indexes 0 to 32767 fit a 16-bit integer.
    if (lines.size() - 3 > qsizetype(std::numeric_limits<int16_t>::max()) + 1) throw VbError::overflow();
    DoubleArray2D points;
    for (qsizetype i = 3; i < lines.size(); ++i) points.push_back(point(lines[i]));
    return points;
}

std::vector<double> TablecurveResult::point(QString line) {
    line = trimmedBlanks(line);
    // The first blank separates the numbers; any later blank is dropped ("1 2 3" is 1 and 23).
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank >= 0) line[blank] = QLatin1Char('|');
    line.remove(QLatin1Char(' '));
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() < 2) throw VbError::subscriptOutOfRange();
    // "2 3.5" becomes "2|3.5" and gives X = 100, Y = 3.5; an exponent such as 400 overflows and
    // raises an error.
    return {finite(std::pow(10.0, ValueText::toDouble(parts[0]))), ValueText::toDouble(parts[1])};
}

}  // namespace zeq
