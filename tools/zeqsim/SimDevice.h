#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>
#include <optional>

#include "tools/zeqsim/SimCodec.h"

namespace zeq {
class Profile;
}

namespace zeq::sim {

// One simulated device on the bus. It holds a profile, which it streams for a read-all in the
// write order, replaces on "Erase All" and fills from write steps; it answers single reads,
// run polls and status requests in either report style with live values, calibration values
// and its stored calibration records. Meter-level ids sent with meter "00" mean the first meter.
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
        // The count of cells announced when it is not the cells sent (a record that stops
        // short, or announces more than a device holds); -1: the cells sent.
        qint64 announcedCells = -1;
    };

    explicit SimDevice(QByteArray bus);

    const QByteArray& bus() const { return m_bus; }
    const std::shared_ptr<Profile>& profile() const { return m_profile; }
    void setProfile(std::shared_ptr<Profile> profile) { m_profile = std::move(profile); }
    // Holds what a write-all of `profile` leaves: only what its frames carry, decoded here, with
    // the checksum of what it then holds, so that a read of it matches.
    void holdWritten(const std::shared_ptr<Profile>& profile);
    // A parameter of the held profile, through its codec.
    void setValue(int id, const QByteArray& meter, const QByteArray& value);
    QByteArray value(int id, const QByteArray& meter) const;

    int itemsPerFrame = 4;
    // Takes the bus id written to it (parameter 5) once a write's last step (255) is answered,
    // as a device given a new address does; else it keeps the one it was hosted at.
    bool takesWrittenBus = false;
    // Old style: a run poll reports every row whose report flag the profile sets, and a status
    // request is answered "OK". New style: a status request reports the rows of the mask asked,
    // and a run poll is answered "OK".
    bool oldReportStyle = false;
    quint64 seed = 1;  // of the live values (SimLiveValues)
    // Scripted "R" items: when set, every run poll (old style) or status request (new style) is
    // answered with them instead of the device's own reports.
    QList<QByteArray> statusItems;
    QList<QByteArray> reportItems;
    QList<CalRecord> calRecords;
    // A device that answers "OK" to what it is written but keeps other than that: in place of a
    // parameter's value (by its id, on every meter) the text its read-alls and single reads give
    // back, or nothing at all; and of the rows written to each table since its count, only the
    // first rowsKept (-1: all).
    QHash<int, std::optional<QByteArray>> keeps;
    int rowsKept = -1;

    // A value changed on the device (at its keypad) between streams: as the read-all after its
    // `afterRead`-th (from 1) is asked, parameter `id` of `meter` becomes `value`.
    struct Change {
        int afterRead = 0;
        int id = 0;
        QByteArray meter;
        QByteArray value;
    };
    QList<Change> changes;
    // Texts the device sends for these parameter ids whatever it holds: in single reads' answers
    // ("ERR", nothing), and in read-all answers.
    QHash<int, QByteArray> singleReadText;
    QHash<int, QByteArray> streamText;
    // The first meter's items of these ids streamed under this meter id; a single read of one
    // is answered only when asked under it (a device that keys them so).
    QHash<int, QByteArray> streamMeterOf;

    // Status answers of live values given so far: the sample number of the next one.
    qint64 polls() const { return m_polls; }

    // The reply frames to one request; none when the device stays silent.
    QList<Reply> answer(const SimCodec::Request& request);

private:
    QString meterKey(const QByteArray& meter) const;
    QList<Reply> readAll() const;
    // The value the device gives back for parameter `id` that holds `value`; nothing when it
    // keeps none.
    std::optional<QByteArray> kept(int id, const QByteArray& value) const;
    // The answer to one "P" item; nothing when the device gives none.
    std::optional<QByteArray> profileItem(const SimCodec::Item& item, const QByteArray& meter);
    QList<QByteArray> runItems(const SimCodec::Item& item, const QByteArray& meter);
    QList<QByteArray> maskReports(const QByteArray& maskText, const QByteArray& meter) const;
    QList<QByteArray> flaggedReports(const QByteArray& meter) const;
    QByteArray reportText(int item, const QByteArray& meter) const;
    QList<QByteArray> livePoll(QList<QByteArray> items);
    QList<QByteArray> calRecordItems(const SimCodec::Item& item);
    QList<Reply> framed(const QList<QPair<QByteArray, QByteArray>>& items) const;

    QByteArray m_bus;
    std::shared_ptr<Profile> m_profile;
    qint64 m_polls = 0;
    int m_reads = 0;  // read-all answers given
    // Rows written to each table, by meter id and row id, since its count.
    QHash<QPair<QByteArray, int>, int> m_rowsTaken;
};

}  // namespace zeq::sim
