/*
 * Writes numbers as hexadecimal text by way of a rounded 32-bit value, with negative numbers in
 * two's complement: 255 gives FF, -2 gives FFFFFFFE.
 */
#include "app/console/ConsoleNumbers.h"

#include "common/ValueText.h"

namespace zeq::ConsoleNumbers {

QString hexForm(double value) {
    return QString::number(uint32_t(ValueText::roundToInt32(value)), 16).toUpper();
}

QString hexForm(const QString& text) {
    return hexForm(ValueText::toDouble(text));
}

QString hexFormOrSame(const QString& text) {
    const auto value = ValueText::tryDouble(text);
    return value ? hexForm(*value) : text;
}

}  // namespace zeq::ConsoleNumbers
