#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

#include "tools/zeqsim/SimCodec.h"

namespace zeq {
class Profile;
}

namespace zeq::sim {

// One simulated device on the bus. It holds a profile, which it streams for a read-all in the
// write order, replaces on "Erase All" and fills from write steps; it answers single reads,
// run polls and status requests in either report style, calibration values and its stored
// calibration records. Meter-level ids sent with meter "00" mean the first meter.
class SimDevice {
public:
    // One reply frame: the meter id it names and its items.
    struct Reply {
        QByteArray meter;
        QByteArray items;
    };
    // A stored calibration record: identifier, "name:data" tags, columns and the cells (the
    // column headers first, then the values row by row).
    struct CalRecord {
        QByteArray id;
        QList<QByteArray> tags;
        int columns = 0;
        QList<QByteArray> cells;
    };

    explicit SimDevice(QByteArray bus);

    const QByteArray& bus() const { return m_bus; }
    const std::shared_ptr<Profile>& profile() const { return m_profile; }
    void setProfile(std::shared_ptr<Profile> profile) { m_profile = std::move(profile); }
    // A parameter of the held profile, through its codec.
    void setValue(int id, const QByteArray& meter, const QByteArray& value);
    QByteArray value(int id, const QByteArray& meter) const;

    int itemsPerFrame = 4;
    bool oldReportStyle = false;
    QList<QByteArray> statusItems;  // "R" items of a run poll in the old style
    QByteArray statusMeter;         // the meter id its answer names; the request's when empty
    QList<QByteArray> reportItems;  // "R" items of a status request with a report mask
    QList<CalRecord> calRecords;

    // The reply frames to one request; none when the device stays silent.
    QList<Reply> answer(const SimCodec::Request& request);

private:
    QString meterKey(const QByteArray& meter) const;
    QList<Reply> readAll() const;
    QByteArray profileItem(const SimCodec::Item& item, const QByteArray& meter);
    QList<QByteArray> runItems(const SimCodec::Item& item) const;
    QList<QByteArray> calRecordItems(const SimCodec::Item& item);
    QList<Reply> framed(const QList<QPair<QByteArray, QByteArray>>& items) const;

    QByteArray m_bus;
    std::shared_ptr<Profile> m_profile;
};

}  // namespace zeq::sim
