/*
 * Keeps the keys and the meters in two parallel lists, where one index stands for the same meter
 * in both, so every add, replacement or removal has to touch both. Key look-ups go through
 * indexOf, a linear search, while positions are checked against Count() and lowered by 1. A miss
 * gives null silently in find, null with a message in Item, and an exception in Remove.
 */
#include "profile/Meters.h"

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/modGUID.h"
#include "profile/MeterInfo.h"

namespace zeq {

namespace {
VbError keyNotFound() {
    return VbError(5, QStringLiteral("Invalid procedure call or argument"));
}
}  // namespace

qsizetype Meters::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void Meters::AddMeter(const std::shared_ptr<MeterInfo>& oMeter) {
    if (!oMeter) return;
    QString key = oMeter->IDinZEQ();
    if (key.isEmpty()) key = modGUID::HexEvenDigits(Count() + 1);
    oMeter->setIDinZEQ(key);
    // Read back because a one-character id gets a leading "0": a meter given "5" must be listed
    // under "05", or a later search for its id would miss it.
    key = oMeter->IDinZEQ();
    const qsizetype at = indexOf(key);
    if (at < 0) {
        m_keys.append(key);
        m_meters.push_back(oMeter);
        return;
    }
    // The match ignores case, so the stored spelling can differ from the new meter's; taking the
    // new one keeps key and meter in step.
    m_keys[at] = key;
    m_meters[size_t(at)] = oMeter;
}

std::shared_ptr<MeterInfo> Meters::find(const QString& key) const {
    const qsizetype at = indexOf(key);
    return at < 0 ? nullptr : m_meters[size_t(at)];
}

std::shared_ptr<MeterInfo> Meters::find(int32_t position) const {
    if (position < 1 || position > Count()) return nullptr;
    return m_meters[size_t(position - 1)];
}

std::shared_ptr<MeterInfo> Meters::Item(const QString& key) const {
    std::shared_ptr<MeterInfo> meter = find(key);
    if (!meter) Notifier::reportError(QStringLiteral("Meters : get Item"), keyNotFound());
    return meter;
}

std::shared_ptr<MeterInfo> Meters::Item(int32_t position) const {
    std::shared_ptr<MeterInfo> meter = find(position);
    if (!meter)
        Notifier::reportError(QStringLiteral("Meters : get Item"), VbError::subscriptOutOfRange());
    return meter;
}

void Meters::setItem(const QString&, const std::shared_ptr<MeterInfo>&) {
    throw VbError(438, QStringLiteral("Object doesn't support this property or method"));
}

void Meters::Remove(const QString& key) {
    const qsizetype at = indexOf(key);
    if (at < 0) throw keyNotFound();
    // Both lists drop the same index, and each later meter moves down one position.
    m_keys.removeAt(at);
    m_meters.erase(m_meters.begin() + at);
}

void Meters::Remove(int32_t position) {
    if (position < 1 || position > Count()) throw VbError::subscriptOutOfRange();
    m_keys.removeAt(position - 1);
    m_meters.erase(m_meters.begin() + (position - 1));
}

}  // namespace zeq
