#include "link/WriteStream.h"

#include "link/LinkFrame.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq {

std::optional<WriteStream::Step> WriteStream::next(Profile& profile, int16_t& meterIndex,
                                                   ProfileParameterID acked) {
    const auto meters = profile.Meters();
    const auto meter = meters->find(int32_t(meterIndex));
    if (!meter) return std::nullopt;
    QString meterId = meter->IDinZEQ();
    ProfileParameterID id = acked;
    std::optional<QString> value;
    if (id == ProfileParameterID(254) && meters->Count() >= meterIndex + 1) {
        meterId = meters->find(int32_t(++meterIndex))->IDinZEQ();
        id = ProfileParameterID(10);
        value = profile.ParameterID(id, meterId);
    } else {
        value = profile.ParameterIDNext(id, meterId);
    }
    if (!value) return std::nullopt;
    const int32_t n = int32_t(id);
    if (meterIndex > 1 && (n == 112 || n == 192)) {
        // Later meters skip the board table and end before the device's channel tables.
        id = ProfileParameterID(n == 112 ? 128 : 254);
        value = profile.ParameterID(id, meterId);
    }
    return framed(meterIndex, id, meterId, *value);
}

std::optional<WriteStream::Step> WriteStream::tableStart(Profile& profile, int16_t meterIndex,
                                                         ProfileParameterID countId) {
    const auto meter = profile.Meters()->find(int32_t(meterIndex));
    if (!meter) return std::nullopt;
    // Rendering the count sets the table's cursor back to its first row.
    return framed(meterIndex, countId, meter->IDinZEQ(),
                  profile.ParameterID(countId, meter->IDinZEQ()));
}

WriteStream::Step WriteStream::framed(int16_t meterIndex, ProfileParameterID id,
                                      const QString& meterId, const QString& value) {
    return Step{id, meterIndex == 1 && !isMeterLevel(id) ? QStringLiteral("00") : meterId, value};
}

bool WriteStream::isMeterLevel(ProfileParameterID id) {
    const int32_t n = int32_t(id);
    return (n >= 10 && n <= 95) || (n >= 128 && n <= 131);
}

std::optional<QList<WriteStream::Step>> WriteStream::all(Profile& profile) {
    QList<Step> steps;
    int16_t meterIndex = 1;
    for (auto step = next(profile, meterIndex, ProfileParameterID(0)); step;
         step = next(profile, meterIndex, step->ipid)) {
        if (int32_t(step->ipid) <= 0) break;  // an id outside the order: the walk is lost
        steps.append(*step);
        if (step->ipid == ProfileParameterID(255)) return steps;
    }
    return std::nullopt;
}

void WriteStream::store(Profile& profile, ProfileParameterID ipid, const QString& meterID,
                        const QString& value) {
    const auto meters = profile.Meters();
    if (meterID != QStringLiteral("00") && !meters->find(meterID)) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setIDinZEQ(meterID);
        meters->AddMeter(meter);
    }
    profile.setParameterID(ipid, meterID, value);
}

bool WriteStream::holds(const Profile& profile, const QString& meterID) {
    const auto meters = profile.mvarMeters();
    if (!meters) return false;
    if (meterID == QStringLiteral("00")) return meters->Count() > 0;
    const auto meter = LinkFrame::isMeterId(meterID) ? meters->find(meterID) : nullptr;
    return meter && meter->IDinZEQ() == meterID;
}

QString WriteStream::meterOf(const Profile& profile, const QString& meterID) {
    if (meterID != QStringLiteral("00")) return meterID;
    const auto first = profile.mvarMeters() ? profile.mvarMeters()->find(1) : nullptr;
    return first ? first->IDinZEQ() : meterID;
}

}  // namespace zeq
