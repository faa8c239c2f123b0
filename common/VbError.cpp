/*
 * Pairs each runtime error number with its description in named factories, and turns a caught
 * exception back into text for display.
 */
#include "common/VbError.h"

namespace zeq {

// The text for what() is made from the member, since the parameter has been moved from by then;
// this relies on m_description being declared before m_what.
VbError::VbError(int number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(m_description.toStdString()) {}

VbError VbError::overflow() { return {Overflow, QStringLiteral("Overflow")}; }
VbError VbError::subscriptOutOfRange() {
    return {SubscriptOutOfRange, QStringLiteral("Subscript out of range")};
}
VbError VbError::typeMismatch() { return {TypeMismatch, QStringLiteral("Type mismatch")}; }
VbError VbError::objectNotSet() {
    return {ObjectNotSet, QStringLiteral("Object variable or With block variable not set")};
}
VbError VbError::invalidUseOfNull() {
    return {InvalidUseOfNull, QStringLiteral("Invalid use of Null")};
}
VbError VbError::service(const QString& description) { return {ServiceFailure, description}; }

QString errorDescription(const std::exception& e) {
    // Tested first because what() holds UTF-8, which fromLocal8Bit could misread under another
    // local encoding.
    if (const auto* vb = dynamic_cast<const VbError*>(&e)) return vb->description();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Out of memory");
    return QString::fromLocal8Bit(e.what());
}

}  // namespace zeq
