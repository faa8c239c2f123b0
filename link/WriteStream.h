#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// The frames of a write-all after its Erase All, in the order a device takes them and streams
// them back for a read-all: meter by meter, each parameter's id with the meter id on its frame
// and its value text, ending with the checksum (255).
class WriteStream {
public:
    struct Step {
        ProfileParameterID ipid{0};
        QString meterID;
        QString value;
    };

    // The frame after the one of `acked` for the meter at `meterIndex` (from 1), which moves on
    // to the next meter after its 254; nothing when the profile cannot render it.
    static std::optional<Step> next(Profile& profile, int16_t& meterIndex,
                                    ProfileParameterID acked);
    // The count frame of the table `countId` of the meter at `meterIndex`, its rows to follow
    // from the first again; nothing when the meter is not held.
    static std::optional<Step> tableStart(Profile& profile, int16_t meterIndex,
                                          ProfileParameterID countId);
    // Every frame, the checksum's included; nothing when one cannot be rendered.
    static std::optional<QList<Step>> all(Profile& profile);
    // One item of a read-all stored into `profile`: a meter id not held yet adds that meter.
    // Raises when the profile cannot take it.
    static void store(Profile& profile, ProfileParameterID ipid, const QString& meterID,
                      const QString& value);
    // Whether the items of `meterID` have a meter to go to: the device level's once a meter is
    // held (its device-level items need none), another's only under a meter id the frames can
    // carry back, held under it, with an id item that names it too.
    static bool holds(const Profile& profile, const QString& meterID);
    // Whether `id` is one of a meter's own parameters, which go with the meter's id on every
    // frame; the others are the device's, which the first meter's frames carry with "00".
    static bool isMeterLevel(ProfileParameterID id);
    // The meter an item's meter id names: "00" stands for the first meter.
    static QString meterOf(const Profile& profile, const QString& meterID);

private:
    // The frame of `id` with the meter id it goes with: the first meter's device-level ids go
    // with "00".
    static Step framed(int16_t meterIndex, ProfileParameterID id, const QString& meterId,
                       const QString& value);
};

}  // namespace zeq
