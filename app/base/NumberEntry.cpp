#include "app/base/NumberEntry.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "app/base/modCommonRoutines.h"
#include "app/services/MessageStyle.h"
#include "common/ValueText.h"
#include "common/modGUID.h"
#include "common/modTVIcommon.h"

namespace zeq::cCrypto {

namespace {

constexpr int16_t kEsc = 27;

// Key codes between commas, so that a code matches whole.
const QString kDecimalKeys =
    QStringLiteral(",8,9,44,45,46,48,49,50,51,52,53,54,55,56,57,58,69,101,127,");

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
    return kDecimalKeys.contains(u',' + QString::number(code) + u',');
}

// The hexadecimal key set is the character set of IsHex: digits, A-F, a-f and backspace.
bool isHexKey(int16_t code) {
    return code > 0 && modTVIcommon::IsHex(QString(QChar(code)));
}

// A text that is no number (a lone "-", "1e") counts as out of range.
bool validRange(const QString& text, double low, double high, DialogService& dialogs) {
    if (text.isEmpty()) return true;
    const auto value = modCommonRoutines::NumericValue(text);
    if (value && *value >= low && *value <= high) return true;
    dialogs.MsgBox(QStringLiteral("Values entered must be between %1 and %2.")
                       .arg(ValueText::fromDouble(low), ValueText::fromDouble(high)),
                   MessageStyle::vbExclamation, QString());
    return false;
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

bool ValidUnsigned16(const QString& text, DialogService& dialogs) {
    return validRange(text, 0, 65535, dialogs);
}

bool ValidCarrierFrequency(const QString& text, DialogService& dialogs) {
    return validRange(text, 25000, 65000, dialogs);
}

std::optional<QString> DecimalText(const QString& text) {
    QString kept = text.trimmed();
    // A "," beside a "." is a thousands separator, never a second decimal point.
    if (!kept.contains(u'.')) kept.replace(u',', u'.');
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
    return u'"' + text + QStringLiteral("\" is not one number, ") + keeps(field, kept) +
           QStringLiteral(". ") + kOneNumber;
}

QString NotAWholeNumber(const QString& field, const QString& text, const QString& kept) {
    return u'"' + text + QStringLiteral("\" is not a whole number, ") + keeps(field, kept) +
           QStringLiteral(
               ". It takes digits only: no decimal point, exponent or thousands "
               "separator.");
}

QString PadTo2(QString& text) {
    return modGUID::PadID(text);
}

}  // namespace zeq::cCrypto
