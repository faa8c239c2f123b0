/*
 * Turns a cell value into the text it shows: display picks by the type held, formatted by the
 * number format, and general handles every format that neither pattern matches.
 */
#include "app/reports/CellText.h"

#include <QRegularExpression>
#include <cmath>

#include "common/ValueText.h"

namespace zeq::CellText {

namespace {

// %g with `digits` significant digits, its exponent written as the value texts write it
// ("1.5E+15", "1E-05").
QString general(double value, int digits) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (digits >= 15) return ValueText::fromDouble(value);
    // At least one significant digit is asked for, even when `digits` is 0 or negative.
    QString text = QString::number(value, 'g', std::max(digits, 1));
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // Without an exponent the text is ready, except that a negative zero loses its sign.
    if (e < 0) return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    QString exponent = text.mid(e + 1);
    // The sign is written in either case and the exponent has two digits or more: "1.5e+15"
    // becomes "1.5E+15".
    const QChar sign = exponent.startsWith(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('+');
    exponent.remove(QRegularExpression(QStringLiteral("^[+-]")));
    while (exponent.size() < 2) exponent.prepend(QLatin1Char('0'));
    return text.left(e) + QLatin1Char('E') + sign + exponent;
}

QString formatted(double value, const QString& numberFormat, int digits) {
    static const QRegularExpression fixed(QStringLiteral("^0(?:\\.(0+))?$"));
    static const QRegularExpression scientific(QStringLiteral("^0(?:\\.(0+))?E\\+00$"));
    // The zeros after the point are the decimals: "0.00" captures two, while "0" captures nothing,
    // has length 0 and gives no decimals.
    if (const auto m = fixed.match(numberFormat); m.hasMatch())
        return QString::number(value, 'f', int(m.capturedLength(1)));
    if (const auto m = scientific.match(numberFormat); m.hasMatch())
        return QString::number(value, 'E', int(m.capturedLength(1)));
    return general(value, digits);
}

}  // namespace

bool isNumber(const CellValue& value) {
    return std::holds_alternative<int32_t>(value) || std::holds_alternative<double>(value);
}

QString display(const CellValue& value, const QString& numberFormat, int digits) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* whole = std::get_if<int32_t>(&value))
        return formatted(double(*whole), numberFormat, 15);
    if (const auto* number = std::get_if<double>(&value))
        return formatted(*number, numberFormat, digits);
    // Only the empty value gets here, and it shows as no text.
    return {};
}

}  // namespace zeq::CellText
