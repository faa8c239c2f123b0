#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

#include "tools/zeqsim/SimCodec.h"

namespace zeq::sim {

// One simulated device on the bus: a parameter store it reads and writes by (id, meter id).
class SimDevice {
public:
    // One reply frame: the meter id it names and its items.
    struct Reply {
        QByteArray meter;
        QByteArray items;
    };

    explicit SimDevice(QByteArray bus) : m_bus(std::move(bus)) {}

    const QByteArray& bus() const { return m_bus; }
    void setValue(int id, const QByteArray& meter, const QByteArray& value) {
        m_values[{id, meter}] = value;
    }
    QByteArray value(int id, const QByteArray& meter) const { return m_values.value({id, meter}); }

    // The reply frames to one request; none when the device stays silent.
    QList<Reply> answer(const SimCodec::Request& request);

private:
    QByteArray answerProfileItem(const SimCodec::Item& item, const QByteArray& meter);

    QByteArray m_bus;
    QMap<QPair<int, QByteArray>, QByteArray> m_values;
};

}  // namespace zeq::sim
