#include "tools/zeqsim/SimDevice.h"

#include "common/Cp1252.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq::sim {

namespace {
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

bool meterLevel(int id) {
    return (id >= 10 && id <= 95) || (id >= 128 && id <= 131);
}

// The "D" items of one stored record, as the device streams it.
QList<QByteArray> recordItems(const SimDevice::CalRecord& record) {
    QList<QByteArray> items{SimCodec::item('D', 16, QByteArray::number(record.tags.size()))};
    for (const QByteArray& tag : record.tags) items.append(SimCodec::item('D', 17, tag));
    if (record.columns == 0) return items << SimCodec::item('D', 18, EndMark);
    items.append(SimCodec::item('D', 18, QByteArray::number(record.columns)));
    items.append(SimCodec::item('D', 19, QByteArray::number(record.cells.size())));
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

QString SimDevice::meterKey(const QByteArray& meter) const {
    const auto first = m_profile->Meters()->find(1);
    return meter == "00" && first ? first->IDinZEQ() : text(meter);
}

void SimDevice::setValue(int id, const QByteArray& meter, const QByteArray& value) {
    const auto meters = m_profile->Meters();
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
        return readAll();
    }
    QList<QPair<QByteArray, QByteArray>> items;
    for (const SimCodec::Item& item : request.items) {
        QList<QByteArray> answers;
        switch (item.letter) {
            case 'P':
                answers.append(profileItem(item, request.meter));
                break;
            case 'R':
                answers = runItems(item);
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
        const bool runPoll = item.letter == 'R' && item.id == 0 && oldReportStyle;
        const QByteArray& meter = runPoll && !statusMeter.isEmpty() ? statusMeter : request.meter;
        for (const QByteArray& answer : answers) items.append({meter, answer});
    }
    return framed(items);
}

QList<SimDevice::Reply> SimDevice::readAll() const {
    QList<QPair<QByteArray, QByteArray>> items;
    const auto meters = m_profile->Meters();
    const auto add = [&](const QString& meter, int id, const QString& value) {
        items.append({bytes(meter), SimCodec::item('P', id, bytes(value))});
    };
    QString meterId = QStringLiteral("00");
    for (int index = 1; index <= meters->Count(); ++index) {
        meterId = meters->find(index)->IDinZEQ();
        ProfileParameterID id = pid(index == 1 ? 0 : 10);
        if (index > 1) add(meterId, 10, m_profile->ParameterID(id, meterId));
        for (;;) {
            auto value = m_profile->ParameterIDNext(id, meterId);
            if (!value) return {};
            int n = int(id);
            if (index > 1 && n == 112) {
                id = pid(n = 128);
                value = m_profile->ParameterID(id, meterId);
            }
            if (index > 1 && n == 192) n = 254;
            add(index == 1 && !meterLevel(n) ? QStringLiteral("00") : meterId, n,
                n == 254 ? m_profile->ParameterID(pid(254), meterId) : *value);
            if (n == 254 || n == 255 || n < 0) break;
        }
    }
    if (meters->Count() <= 1) meterId = QStringLiteral("00");
    add(meterId, 255, m_profile->CheckSumOfAllValues());
    return framed(items);
}

QByteArray SimDevice::profileItem(const SimCodec::Item& item, const QByteArray& meter) {
    if (item.value.startsWith("?")) return SimCodec::item('P', item.id, value(item.id, meter));
    if (item.id == 0 && item.value.startsWith("Erase All")) {
        m_profile = std::make_shared<Profile>();
        m_profile->setBusID(text(m_bus));
    } else {
        setValue(item.id, meter, item.value);
    }
    return SimCodec::item('P', item.id, "OK");
}

QList<QByteArray> SimDevice::runItems(const SimCodec::Item& item) const {
    if (item.id == 0)
        return oldReportStyle ? statusItems : QList<QByteArray>{SimCodec::item('R', 0, "OK")};
    if (item.id != 47) return {};
    if (oldReportStyle) return {SimCodec::item('R', 47, "OK")};
    if (item.value == "00000000:00008000") {
        return {
            SimCodec::item('R', 2, bytes(m_profile->FirmwareProgramChecksum()) + ":hex:0:8000")};
    }
    if (item.value == "00000000:00010000") {
        return {SimCodec::item('R', 2, bytes(m_profile->FirmwareTableChecksum()) + ":hex:0:10000")};
    }
    return reportItems;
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
            if (held) calRecords.removeAt(index);
            return {SimCodec::item('D', 3, "OK")};
        case 4:
            // The tags stay; the record then has no data table at all.
            if (held) {
                calRecords[index].cells.clear();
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
