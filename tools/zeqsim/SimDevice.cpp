/*
 * Plays one device: answer() takes a parsed request and gives back reply frames, changing the held
 * profile where the request writes to it. A lone read-all goes to readAll(); other requests go
 * item by item to profileItem(), runItems() or calRecordItems(), and framed() packs the results.
 * The profile, the row counts, the calibration records and the read and poll counters last between
 * requests, so the same request can get a different answer later. The report tables are built once
 * and shared by all devices.
 */
#include "tools/zeqsim/SimDevice.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/Cp1252.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"
#include "tools/zeqsim/SimLiveValues.h"

namespace zeq::sim {

namespace {
// Closes a streamed calibration record, and is the answer when the index asked has no record.
const QByteArray EndMark("\x17");

QByteArray bytes(const QString& text) {
    return Cp1252::encode(text);
}
QString text(const QByteArray& bytes) {
    return Cp1252::decode(bytes);
}
ProfileParameterID pid(int id) {
    return ProfileParameterID(id);
}

// Decides which of the first meter's ids readAll() streams under its own meter id; the others go
// out under "00". With a first meter "01", id 16 is sent under "01" and id 5 under "00".
bool meterLevel(int id) {
    return (id >= 10 && id <= 95) || (id >= 128 && id <= 131);
}

// One report row as the device knows it, whatever the style of the profile it holds: its
// status item, its report block (1 or 2) and bit, and its report-flag pid (-1: none).
struct ReportBit {
    int item = 0;
    int block = 1;
    quint32 bit = 0;
    int pid = -1;
};
// reportRows() numbers the meter's rows from here. Lower items are the profile's own rows: they
// are reported even when the meter is not held, and take meter number 0 for their live values.
constexpr int kFirstMeterItem = 16;
constexpr int kProgramChecksumItem = 11;
constexpr int kTableChecksumItem = 12;

// Takes the rows from a throwaway Profile and MeterInfo set to the new style, so that they do not
// depend on what a device holds. The meter's rows must be added with the offset, since both tables
// count from 0.
QList<ReportBit> reportRows() {
    QList<ReportBit> rows;
    Profile profile;
    profile.setOldReportStyle(false);
    MeterInfo meter;
    meter.setOldReportStyle(false);
    const auto add = [&rows](const ReportRows& table, int firstItem) {
        // The bound is inclusive: ReportItemCount() is used as the last index, not as the number
        // of rows.
        for (int16_t i = 0; i <= table.ReportItemCount(); ++i) {
            const udtReportItem& row = table.ReportItem(i);
            // Going through int32_t to quint32 keeps the bits of a mask whose top bit is set:
            // -2147483648 becomes 0x80000000 and so sorts after the lower bits of its block.
            const auto bit1 = quint32(int32_t(row.BitMask1));
            const auto bit2 = quint32(int32_t(row.BitMask2));
            rows.append({firstItem + i, bit1 ? 1 : 2, bit1 ? bit1 : bit2, int(row.PID)});
        }
    };
    add(profile, 0);
    add(meter, kFirstMeterItem);
    return rows;
}

// The order of a mask's reports: block 1 before block 2, each from its lowest bit up.
const QList<ReportBit>& maskOrder() {
    static const QList<ReportBit> rows = [] {
        QList<ReportBit> sorted = reportRows();
        std::sort(sorted.begin(), sorted.end(), [](const ReportBit& a, const ReportBit& b) {
            return std::pair(a.block, a.bit) < std::pair(b.block, b.bit);
        });
        return sorted;
    }();
    return rows;
}

// The order of a run poll's reports: the rows that have a report flag, by its pid.
const QList<ReportBit>& pidOrder() {
    static const QList<ReportBit> rows = [] {
        QList<ReportBit> flagged;
        for (const ReportBit& row : reportRows()) {
            if (row.pid > 0) flagged.append(row);
        }
        std::sort(flagged.begin(), flagged.end(),
                  [](const ReportBit& a, const ReportBit& b) { return a.pid < b.pid; });
        return flagged;
    }();
    return rows;
}

// Mask 1 and mask 2 of a mask text "XXXXXXXX:XXXXXXXX"; nothing when it does not read so.
std::optional<std::pair<quint32, quint32>> masksOf(const QByteArray& text) {
    const QList<QByteArray> halves = text.split(':');
    bool ok1 = false;
    bool ok2 = false;
    if (halves.size() != 2) return std::nullopt;
    // toUInt() fails on an empty half and on one that needs more than 32 bits. The digits are not
    // counted, so "1:0" reads as well.
    const std::pair masks(halves[0].toUInt(&ok1, 16), halves[1].toUInt(&ok2, 16));
    if (!ok1 || !ok2) return std::nullopt;
    return masks;
}

// A run poll or a status request with a report mask.
bool isStatusRequest(const SimCodec::Request& request) {
    return request.items.size() == 1 && request.items[0].letter == 'R' &&
           (request.items[0].id == 0 || request.items[0].id == 47);
}

// The "D" items of one stored record, as the device streams it.
QList<QByteArray> recordItems(const SimDevice::CalRecord& record) {
    // The order is tag count (16), tags (17), column count (18), cell count (19), cells (20) and
    // the end mark as a last 20. Two tags and four cells make 1 + 2 + 1 + 1 + 4 + 1 = 10 items.
    QList<QByteArray> items{SimCodec::item('D', 16, QByteArray::number(record.tags.size()))};
    for (const QByteArray& tag : record.tags) items.append(SimCodec::item('D', 17, tag));
    // Without columns the end mark takes the place of the column count, and no cell items follow.
    if (record.columns == 0) return items << SimCodec::item('D', 18, EndMark);
    items.append(SimCodec::item('D', 18, QByteArray::number(record.columns)));
    const qint64 announced =
        record.announcedCells < 0 ? record.cells.size() : record.announcedCells;
    items.append(SimCodec::item('D', 19, QByteArray::number(announced)));
    for (const QByteArray& cell : record.cells) items.append(SimCodec::item('D', 20, cell));
    return items << SimCodec::item('D', 20, EndMark);
}
}  // namespace

SimDevice::SimDevice(QByteArray bus)
    : m_bus(std::move(bus)), m_profile(std::make_shared<Profile>()) {
    m_profile->setBusID(text(m_bus));
    auto meter = std::make_shared<MeterInfo>();  // a device has at least one meter
    meter->setIDinZEQ(QStringLiteral("01"));
    m_profile->Meters()->AddMeter(meter);
}

void SimDevice::holdWritten(const std::shared_ptr<Profile>& profile) {
    // A second device with default settings streams the profile, and each item it sends is written
    // here through answer(). That way only what survives the encoding arrives, and this device's
    // own rowsKept applies to it as to any other write.
    SimDevice source(m_bus);
    source.setProfile(profile);
    answer({m_bus, "00", {{'P', 0, "Erase All"}}});
    for (const Reply& reply : source.readAll()) {
        for (const QByteArray& piece : reply.items.split('}')) {
            if (piece.isEmpty()) continue;
            // Cuts the item by position, which relies on ids of two hexadecimal digits: "P1F=abc"
            // gives id 31 and value "abc".
            answer({m_bus, reply.meter, {{'P', piece.mid(1, 2).toInt(nullptr, 16), piece.mid(4)}}});
        }
    }
    // Has to come last: the stream ends with the source's checksum, and writing that would replace
    // this one.
    m_profile->setCheckSumOfAllValues(m_profile->ChecksumActual());
}

QString SimDevice::meterKey(const QByteArray& meter) const {
    // Without any meter "00" stays as it is.
    const auto first = m_profile->Meters()->find(1);
    return meter == "00" && first ? first->IDinZEQ() : text(meter);
}

void SimDevice::setValue(int id, const QByteArray& meter, const QByteArray& value) {
    const auto meters = m_profile->Meters();
    // A write to an unknown meter id creates that meter, which is how meters come back after an
    // Erase All. "00" creates none.
    if (meter != "00" && !meters->find(text(meter))) {
        auto added = std::make_shared<MeterInfo>();
        added->setIDinZEQ(text(meter));
        meters->AddMeter(added);
    }
    m_profile->setParameterID(pid(id), meterKey(meter), text(value));
}

QByteArray SimDevice::value(int id, const QByteArray& meter) const {
    return bytes(m_profile->ParameterID(pid(id), meterKey(meter)));
}

QList<SimDevice::Reply> SimDevice::answer(const SimCodec::Request& request) {
    if (request.items.size() == 1 && request.items[0].letter == 'P' && request.items[0].id == 0 &&
        request.items[0].value.startsWith("?")) {
        // Compared before the count goes up: with afterRead 1 the first read-all sees m_reads 0
        // and the second sees 1, so the change shows from the second on. As m_reads only grows, a
        // change is applied once.
        for (const Change& change : changes)
            if (change.afterRead == m_reads) setValue(change.id, change.meter, change.value);
        ++m_reads;
        return readAll();
    }
    QList<QPair<QByteArray, QByteArray>> items;
    for (const SimCodec::Item& item : request.items) {
        QList<QByteArray> answers;
        switch (item.letter) {
            case 'P':
                if (auto answer = profileItem(item, request.meter)) answers.append(*answer);
                break;
            case 'R':
                answers = runItems(item, request.meter);
                break;
            case 'C':
                answers.append(SimCodec::item('C', item.id, "OK"));
                break;
            case 'D':
                answers = calRecordItems(item);
                break;
            default:
                break;
        }
        // A run poll's reports name the meter whose rows they are: the first for "00".
        const bool runPoll = item.letter == 'R' && item.id == 0 && oldReportStyle;
        const QByteArray meter = runPoll ? bytes(meterKey(request.meter)) : request.meter;
        for (const QByteArray& answer : answers)
            if (!answer.isEmpty()) items.append({meter, answer});
    }
    // A status request with nothing to report is still answered, by a frame without items.
    if (items.isEmpty() && isStatusRequest(request)) return {{request.meter, {}}};
    return framed(items);
}

QList<SimDevice::Reply> SimDevice::readAll() const {
    QList<QPair<QByteArray, QByteArray>> items;
    const auto meters = m_profile->Meters();
    const auto first = meters->find(1);
    const QString firstId = first ? first->IDinZEQ() : QString();
    const auto add = [&](const QString& meter, int id, const QString& value) {
        // Only items added under the first meter's own id can be moved by streamMeterOf, not those
        // added under "00". For the value, keeps wins over streamText, which wins over what the
        // profile holds; a kept nothing leaves the item out.
        const QByteArray named =
            meter == firstId ? streamMeterOf.value(id, bytes(meter)) : bytes(meter);
        if (const auto held = kept(id, streamText.value(id, bytes(value))))
            items.append({named, SimCodec::item('P', id, *held)});
    };
    QString meterId = QStringLiteral("00");
    for (int index = 1; index <= meters->Count(); ++index) {
        meterId = meters->find(index)->IDinZEQ();
        // ParameterIDNext() moves id on to the parameter after it. The first meter's walk starts
        // at 0 and so also covers the general parameters; a later meter's starts at 10, which has
        // to be added by hand because the walk begins behind it.
        ProfileParameterID id = pid(index == 1 ? 0 : 10);
        if (index > 1) add(meterId, 10, m_profile->ParameterID(id, meterId));
        for (;;) {
            auto value = m_profile->ParameterIDNext(id, meterId);
            // A walk that breaks off gives no stream at all rather than part of one.
            if (!value) return {};
            int n = int(id);
            // Later meters leave out 112 to 127 and go on from 128; at 192 they jump to 254, their
            // last item.
            if (index > 1 && n == 112) {
                id = pid(n = 128);
                value = m_profile->ParameterID(id, meterId);
            }
            if (index > 1 && n == 192) n = 254;
            // After the jump from 192, *value still belongs to 192, so the value of 254 is read
            // afresh.
            add(index == 1 && !meterLevel(n) ? QStringLiteral("00") : meterId, n,
                n == 254 ? m_profile->ParameterID(pid(254), meterId) : *value);
            if (n == 254 || n == 255 || n < 0) break;
        }
    }
    // The checksum closes the stream under the last meter's id, "02" for meters "01" and "02", but
    // under "00" when there is only one meter.
    if (meters->Count() <= 1) meterId = QStringLiteral("00");
    add(meterId, 255, m_profile->CheckSumOfAllValues());
    return framed(items);
}

std::optional<QByteArray> SimDevice::kept(int id, const QByteArray& value) const {
    // Three cases: an id not in keeps gives its value back, an entry with text gives that text,
    // and an entry without one gives nothing.
    const auto instead = keeps.constFind(id);
    return instead == keeps.cend() ? value : *instead;
}

std::optional<QByteArray> SimDevice::profileItem(const SimCodec::Item& item,
                                                 const QByteArray& meter) {
    // A value the device keeps none of is not answered, nor one asked under another meter id
    // than the device keys it by.
    if (item.value.startsWith("?")) {
        const auto keyed = streamMeterOf.constFind(item.id);
        if (keyed != streamMeterOf.constEnd() && *keyed != meter) return std::nullopt;
        const auto held = kept(item.id, singleReadText.value(item.id, value(item.id, meter)));
        return held ? std::optional(SimCodec::item('P', item.id, *held)) : std::nullopt;
    }
    if (item.id == 0 && item.value.startsWith("Erase All")) {
        // A new object rather than a cleared one, so a profile handed in by setProfile() or still
        // held by a caller keeps its values. The bus id must be set again, while the scripted
        // settings stay.
        m_profile = std::make_shared<Profile>();
        m_profile->setBusID(text(m_bus));
        m_rowsTaken.clear();
        return SimCodec::item('P', item.id, "OK");
    }
    // A count empties its table; a row past those the device keeps is acknowledged only.
    const QPair<QByteArray, int> table{meter, WriteOrder::isRowId(item.id) ? item.id : item.id + 1};
    if (WriteOrder::isCountId(item.id)) m_rowsTaken.remove(table);
    // The order of the tests matters, as the tally goes up only for a row id with a limit set.
    // With rowsKept 2, the third row makes it 3 and is not stored, yet is answered "OK" below.
    if (!WriteOrder::isRowId(item.id) || rowsKept < 0 || ++m_rowsTaken[table] <= rowsKept)
        setValue(item.id, meter, item.value);
    // Waits for the last step, so that the steps before it still find the device under its old bus
    // id.
    if (item.id == 255 && takesWrittenBus) m_bus = bytes(m_profile->BusID()).toUpper();
    return SimCodec::item('P', item.id, "OK");
}

QList<QByteArray> SimDevice::runItems(const SimCodec::Item& item, const QByteArray& meter) {
    if (item.id == 0) {
        if (!oldReportStyle) return {SimCodec::item('R', 0, "OK")};
        // Scripted items bypass livePoll(), so they do not use up a sample number.
        return statusItems.isEmpty() ? livePoll(flaggedReports(meter)) : statusItems;
    }
    if (item.id != 47) return {};
    if (oldReportStyle) return {SimCodec::item('R', 47, "OK")};
    return reportItems.isEmpty() ? livePoll(maskReports(item.value, meter)) : reportItems;
}

QList<QByteArray> SimDevice::maskReports(const QByteArray& maskText,
                                         const QByteArray& meter) const {
    const auto masks = masksOf(maskText);
    // No reports here still means a reply: answer() sends a frame without items for a lone status
    // request.
    if (!masks) return {};
    const bool meterHeld = m_profile->Meters()->find(meterKey(meter)) != nullptr;
    QList<QByteArray> items;
    for (const ReportBit& row : maskOrder()) {
        const quint32 asked = row.block == 1 ? masks->first : masks->second;
        if (!(asked & row.bit) || (row.item >= kFirstMeterItem && !meterHeld)) continue;
        const QByteArray bit = QByteArray::number(row.bit, 16).toUpper();
        // The block number serves as the item id and the bit follows the text: bit 0x10 of block 2
        // is sent as "R02=value:EU:counts:10".
        items.append(SimCodec::item('R', row.block, reportText(row.item, meter) + ':' + bit));
    }
    return items;
}

QList<QByteArray> SimDevice::flaggedReports(const QByteArray& meter) const {
    const QString key = meterKey(meter);
    const bool meterHeld = m_profile->Meters()->find(key) != nullptr;
    QList<QByteArray> items;
    for (const ReportBit& row : pidOrder()) {
        if (row.item >= kFirstMeterItem && !meterHeld) continue;
        // Only the exact text "1" counts as set. The item is then sent under the flag's own
        // parameter id, without a bit.
        if (m_profile->ParameterID(pid(row.pid), key) != QLatin1String("1")) continue;
        items.append(SimCodec::item('R', row.pid, reportText(row.item, meter)));
    }
    return items;
}

// "value:EU:counts" of an item in the next poll answer; the firmware checksums as held.
QByteArray SimDevice::reportText(int item, const QByteArray& meter) const {
    if (item == kProgramChecksumItem || item == kTableChecksumItem) {
        const QString& checksum = item == kProgramChecksumItem
                                      ? m_profile->FirmwareProgramChecksum()
                                      : m_profile->FirmwareTableChecksum();
        return bytes(checksum) + ":hex:0";
    }
    // The meter id is read as hexadecimal, so "0A" is meter number 10. All rows of one answer use
    // the same m_polls and so belong to one sample.
    const int meterNumber = item < kFirstMeterItem ? 0 : meterKey(meter).toInt(nullptr, 16);
    const SimLiveValues::Reading r = SimLiveValues::reading(seed, meterNumber, item, m_polls);
    return r.value + ':' + r.eu + ':' + r.counts;
}

QList<QByteArray> SimDevice::livePoll(QList<QByteArray> items) {
    // The items are already built when this runs, so the first answer carries sample 0 and the
    // next one sample 1. An answer without reports does not advance the count.
    if (!items.isEmpty()) ++m_polls;
    return items;
}

QList<QByteArray> SimDevice::calRecordItems(const SimCodec::Item& item) {
    const int index = item.value.toInt();
    const bool held = index >= 0 && index < calRecords.size();
    switch (item.id) {
        case 1:
            return {SimCodec::item('D', 1,
                                   held ? calRecords[index].id.leftJustified(15, ' ') : EndMark)};
        case 2:
            return held ? recordItems(calRecords[index])
                        : QList<QByteArray>{SimCodec::item('D', 2, EndMark)};
        case 3:
            // Later records move down by one, so index 1 means another record after 0 is deleted.
            // An index with no record is answered "OK" too.
            if (held) calRecords.removeAt(index);
            return {SimCodec::item('D', 3, "OK")};
        case 4:
            // The tags stay; the record then has no data table at all.
            if (held) {
                calRecords[index].cells.clear();
                // Zero columns make recordItems() stop after the tags, so announcedCells no longer
                // matters.
                calRecords[index].columns = 0;
            }
            return {SimCodec::item('D', 4, "OK")};
        default:
            return {};
    }
}

QList<SimDevice::Reply> SimDevice::framed(const QList<QPair<QByteArray, QByteArray>>& items) const {
    QList<Reply> replies;
    int inFrame = 0;
    for (const auto& [meter, itemText] : items) {
        // Items stay in order, and a frame is closed by a change of meter, by itemsPerFrame or by
        // 3500 bytes of item text: five short items of one meter at 4 per frame give frames of 4
        // and 1. The empty test must come first, since back() needs an element. An item longer
        // than the limit is not cut but gets a frame to itself.
        if (replies.isEmpty() || replies.back().meter != meter || inFrame >= itemsPerFrame ||
            replies.back().items.size() + itemText.size() > 3500) {
            replies.append({meter, {}});
            inFrame = 0;
        }
        replies.back().items += itemText;
        ++inFrame;
    }
    return replies;
}

}  // namespace zeq::sim
