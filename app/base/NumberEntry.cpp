/*
 * Guards number boxes in three stages. The key filters drop unwanted characters while typing,
 * DecimalText tidies an entered text or rejects it, and the Fault functions judge whether a text
 * can be stored, returning an empty text when it can. A fault is worded as the end of a sentence,
 * so it can be passed as the why of NotTaken, ShownAsHeld or NotStored, which put the field and
 * its text around it. Nothing is kept between calls.
 */
#include "app/base/NumberEntry.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modGUID.h"
#include "common/modTVIcommon.h"

namespace zeq::cCrypto {

namespace {

constexpr int16_t kEsc = 27;

// Key codes between commas, so that a code matches whole.
const QString kDecimalKeys =
    QStringLiteral(",8,9,44,45,46,48,49,50,51,52,53,54,55,56,57,58,69,101,127,");

// Shared by both filters, which differ only in inSet. The result is returned and also left in
// KeyAscii, where 0 means that the key is dropped.
int16_t filterKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText,
                  bool (*inSet)(int16_t)) {
    if (KeyAscii == kEsc) {
        KeyAscii = 0;
        activeControl.setText(focusText);
    } else if (!inSet(KeyAscii)) {
        KeyAscii = 0;
    }
    return KeyAscii;
}

bool isDecimalKey(int16_t code) {
    // The commas around the code stop partial matches: 4 is looked up as ",4,", which is not found
    // in ",44,".
    return kDecimalKeys.contains(u',' + QString::number(code) + u',');
}

// The hexadecimal key set is the character set of IsHex: digits, A-F, a-f and backspace.
bool isHexKey(int16_t code) {
    // The test for a positive code comes first, so 0 and negative codes are refused before a
    // character is made of them.
    return code > 0 && modTVIcommon::IsHex(QString(QChar(code)));
}

const QString kOneNumber =
    QStringLiteral("A number takes one decimal point (\".\" or \",\") and no thousands separator.");

// "so St Pres Ref keeps 7", or that it stays empty.
QString keeps(const QString& field, const QString& kept) {
    return QStringLiteral("so ") + field +
           (kept.isEmpty() ? QStringLiteral(" stays empty") : QStringLiteral(" keeps ") + kept);
}

}  // namespace

int16_t FilterNumericKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText) {
    return filterKey(KeyAscii, activeControl, focusText, isDecimalKey);
}

int16_t FilterHexKey(int16_t& KeyAscii, QLineEdit& activeControl, const QString& focusText) {
    return filterKey(KeyAscii, activeControl, focusText, isHexKey);
}

QString NotBetween(double low, double high) {
    return QStringLiteral("is not between %1 and %2")
        .arg(ValueText::fromDouble(low), ValueText::fromDouble(high));
}

QString NumberFault(const QString& text, bool emptyAllowed) {
    if (text.trimmed().isEmpty())
        return emptyAllowed ? QString() : QStringLiteral("is not a number");
    try {
        // Two failures are told apart: a text that is no number gives an empty result, while one
        // that raises a VbError is reported as too large.
        if (!ValueText::tryDouble(text)) return QStringLiteral("is not a number");
    } catch (const VbError&) {
        return QStringLiteral("is beyond any number the ZEQ holds");
    }
    return {};
}

QString RangeFault(const QString& text, double low, double high, bool emptyAllowed) {
    if (const QString fault = NumberFault(text, emptyAllowed); !fault.isEmpty()) return fault;
    // NumberFault has already refused an empty text where none is allowed, so one that gets here
    // is accepted before the conversion.
    if (text.trimmed().isEmpty()) return {};
    const double value = ValueText::toDouble(text);
    // Both limits belong to the range: with 0 and 999, "999" passes and "999.5" does not.
    return value >= low && value <= high ? QString() : NotBetween(low, high);
}

QString WholeNumberFault(const QString& text, double low, double high) {
    static const QRegularExpression digits(QStringLiteral(R"(^\s*[+-]?[0-9]+\s*$)"));
    // An empty text fails here too, as at least one digit is needed; so do "12.0" and "1e3",
    // although their values are whole.
    if (!digits.match(text).hasMatch()) return QStringLiteral("is not a whole number");
    const std::optional<double> value = ValueText::tryFiniteDouble(text);
    // Digits that give no finite value are reported as out of range, since their form was already
    // accepted.
    return value && *value >= low && *value <= high ? QString() : NotBetween(low, high);
}

QString BusIdFault(const QString& text) {
    static const QRegularExpression busId(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    return busId.match(text).hasMatch()
               ? QString()
               : QStringLiteral("is not a bus id: one or two hexadecimal digits (0-9, A-F)");
}

std::optional<QString> DecimalText(const QString& text) {
    QString kept = text.trimmed();
    // A "," beside a "." is a thousands separator, never a second decimal point.
    if (!kept.contains(u'.')) kept.replace(u',', u'.');
    // The part after the sign is optional, so "" and "-" match as beginnings. The exponent's
    // digits may be absent as in "2.5E-", but it needs a number before it, which rules out "e5".
    static const QRegularExpression numberStart(
        QStringLiteral(R"(^[+-]?(?:(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]*)?|\.)?$)"));
    if (!numberStart.match(kept).hasMatch()) return std::nullopt;
    return kept;
}

QString NotOneNumber(const QString& field, const QString& text) {
    return field + QStringLiteral(": \"") + text +
           QStringLiteral("\" is not one number, so it was not put in. ") + kOneNumber;
}

QString NotOneNumber(const QString& field, const QString& text, const QString& kept) {
    return NotTaken(field, text, QStringLiteral("is not one number"), kept, kOneNumber);
}

QString NotAWholeNumber(const QString& field, const QString& text, const QString& kept) {
    return NotTaken(
        field, text, QStringLiteral("is not a whole number"), kept,
        QStringLiteral(
            "It takes digits only: no decimal point, exponent or thousands separator."));
}

QString NotTaken(const QString& field, const QString& text, const QString& why,
                 const QString& kept, const QString& rule) {
    // An empty text is named in words, because a pair of quotation marks with nothing between them
    // would be hard to read.
    const QString entered = text.isEmpty() ? QStringLiteral("An empty box") : u'"' + text + u'"';
    return entered + u' ' + why + QStringLiteral(", ") + keeps(field, kept) + u'.' +
           (rule.isEmpty() ? QString() : u' ' + rule);
}

QString ShownAsHeld(const QString& field, const QString& text, const QString& why) {
    return field + QStringLiteral(" shows \"") + text +
           QStringLiteral("\" as the profile holds it, which ") + why +
           QStringLiteral(". It is saved and written so until it is changed.");
}

QString NotStored(const QString& field, const QString& text, const QString& why) {
    // All three texts go into one arg call, so a "%1" or "%2" inside the entered text is shown as
    // it is and not filled in.
    return QStringLiteral("%1 holds \"%2\", which %3").arg(field, text, why);
}

QString PadTo2(QString& text) {
    return modGUID::PadID(text);
}

}  // namespace zeq::cCrypto
