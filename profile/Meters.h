#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace zeq {

class MeterInfo;

// The ordered meters of a profile, keyed by each meter's id in the device ("01", "0A", ...).
// Keys are compared without regard to case; positions count from 1; a replaced meter keeps the
// place of the one it replaces. Meters handed out stay valid after they leave the collection.
class Meters {
public:
    using const_iterator = std::vector<std::shared_ptr<MeterInfo>>::const_iterator;

    // Adds the meter under its IDinZEQ, or replaces the meter held under that key in place. A
    // meter without an id gets the next number as hexadecimal ("01", ..., "0A", ...), written
    // back into it. A null meter is ignored.
    void AddMeter(const std::shared_ptr<MeterInfo>& oMeter);

    // The meter under that key, or at that position. A missing one shows "Error in Meters : get
    // Item" and gives null.
    std::shared_ptr<MeterInfo> Item(const QString& key) const;
    std::shared_ptr<MeterInfo> Item(int32_t position) const;
    // The same look-ups without a message, for callers that test for the meter themselves.
    std::shared_ptr<MeterInfo> find(const QString& key) const;
    std::shared_ptr<MeterInfo> find(int32_t position) const;
    // Members are replaced only through AddMeter: always raises, and changes nothing.
    void setItem(const QString& key, const std::shared_ptr<MeterInfo>& oMeter);

    int32_t Count() const { return int32_t(m_meters.size()); }

    // A key not held or a position out of range raises to the caller.
    void Remove(const QString& key);
    void Remove(int32_t position);

    // The meters in collection order.
    const_iterator begin() const { return m_meters.begin(); }
    const_iterator end() const { return m_meters.end(); }

private:
    qsizetype indexOf(const QString& key) const;

    QStringList m_keys;
    std::vector<std::shared_ptr<MeterInfo>> m_meters;
};

}  // namespace zeq
