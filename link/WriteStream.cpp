/*
 * Turns a profile into the ordered steps of a write, and stores such steps back into a profile.
 * next takes one step of WriteOrder and framed chooses its meter id; all repeats this up to the
 * checksum, and storeAll replays the result into another profile. The id "00" stands for the first
 * meter, and meterOf turns it back into that meter's own id.
 */
#include "link/WriteStream.h"

#include "link/LinkFrame.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"

namespace zeq {

using P = ProfileParameterID;

std::optional<WriteStream::Step> WriteStream::next(Profile& profile, int16_t& meterIndex,
                                                   ProfileParameterID acked) {
    const std::optional<WriteOrder::Item> item = WriteOrder::step(profile, meterIndex, acked);
    if (!item) return std::nullopt;
    return framed(meterIndex, item->id, item->meterId, item->value);
}

WriteStream::Step WriteStream::framed(int16_t meterIndex, ProfileParameterID id,
                                      const QString& meterId, const QString& value) {
    // With a first meter "M1", an id outside the ranges of carriesMeterId goes out under "00" and
    // one inside them under "M1". Later meters always use their own id.
    return Step{id, meterIndex == 1 && !carriesMeterId(id) ? QStringLiteral("00") : meterId, value};
}

bool WriteStream::carriesMeterId(ProfileParameterID id) {
    return (id >= P::pid_Meter_Model_Number && id <= P::pid_Fluid_Comp_Const_D_XY) ||
           (id >= P::pid_Temperature_Type && id <= P::pid_Temperature_XY);
}

QString WriteStream::unwritable(Profile& profile) {
    return profile.Meters()->Count() == 0
               ? QStringLiteral("Profile has no meters: nothing was written.")
               : QString();
}

std::optional<QList<WriteStream::Step>> WriteStream::all(Profile& profile) {
    QList<Step> steps;
    int16_t meterIndex = 1;
    for (auto step = next(profile, meterIndex, P::pid_Erase_All); step;
         step = next(profile, meterIndex, step->ipid)) {
        if (int32_t(step->ipid) <= 0) break;  // an id outside the order: the walk is lost
        steps.append(*step);
        // Only a walk that reaches the checksum is returned; one that ends sooner yields nullopt,
        // not a partial list.
        if (step->ipid == P::pid_Checksum) return steps;
    }
    return std::nullopt;
}

void WriteStream::storeAll(Profile& written, Profile& into) {
    const auto steps = all(written);
    if (!steps) return;
    for (const Step& step : *steps) store(into, step.ipid, step.meterID, step.value);
}

bool WriteStream::store(Profile& profile, ProfileParameterID ipid, const QString& meterID,
                        const QString& value) {
    const auto meters = profile.Meters();
    // An unknown meter is added before the value is stored, so steps can fill an empty profile;
    // "00" never adds one.
    if (meterID != QStringLiteral("00") && !meters->find(meterID)) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setIDinZEQ(meterID);
        meters->AddMeter(meter);
    }
    return profile.setParameterID(ipid, meterID, value);
}

bool WriteStream::holds(const Profile& profile, const QString& meterID) {
    const auto meters = profile.mvarMeters();
    if (!meters) return false;
    if (meterID == QStringLiteral("00")) return meters->Count() > 0;
    const auto meter = LinkFrame::isMeterId(meterID) ? meters->find(meterID) : nullptr;
    return meter && meter->IDinZEQ() == meterID;
}

// Without a first meter, "00" is returned unchanged.
QString WriteStream::meterOf(const Profile& profile, const QString& meterID) {
    if (meterID != QStringLiteral("00")) return meterID;
    const auto first = profile.mvarMeters() ? profile.mvarMeters()->find(1) : nullptr;
    return first ? first->IDinZEQ() : meterID;
}

}  // namespace zeq
