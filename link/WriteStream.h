#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// The frames of a write-all after its Erase All: the items of WriteOrder, in the order a device
// takes them and streams them back for a read-all, each with the meter id its frame carries.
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
    // Why no write-all of `profile` may start (it holds no meter, and a device takes none
    // without one), in the words the link refuses it with; empty when one may.
    static QString unwritable(Profile& profile);
    // Every frame, the checksum's included; nothing when one cannot be rendered.
    static std::optional<QList<Step>> all(Profile& profile);
    // Every frame of a write-all of `written` stored into `into` as a read-all stores it, so
    // `into` holds what a device gives back once written (a value within the range the device
    // holds it to, the report masks each meter is sent, the report style those masks bring).
    // `into` may be `written` itself: what no frame carries (names, report values) stays as
    // `into` held it. A profile whose write-all cannot be rendered leaves `into` as it is.
    static void storeAll(Profile& written, Profile& into);
    // One item of a read-all stored into `profile`: a meter id not held yet adds that meter.
    // False when the profile did not take the value (told through the Notifier).
    static bool store(Profile& profile, ProfileParameterID ipid, const QString& meterID,
                      const QString& value);
    // Whether the items of `meterID` have a meter to go to: the device level's once a meter is
    // held (its device-level items need none), another's only under a meter id the frames can
    // carry back, held under it, with an id item that names it too.
    static bool holds(const Profile& profile, const QString& meterID);
    // Whether the first meter's frame of `id` carries the meter's id rather than "00" (a later
    // meter's frames all carry its id): 10 to 95 and 128 to 131, as the device addresses them.
    // Not the rule of where the profile keeps a value: the device takes the meter's 96 to 101
    // under "00", and a report flag under the meter's id wherever the profile keeps it.
    static bool carriesMeterId(ProfileParameterID id);
    // The meter an item's meter id names: "00" stands for the first meter.
    static QString meterOf(const Profile& profile, const QString& meterID);

private:
    // The frame of `id` with the meter id it goes with: the first meter's device-level ids go
    // with "00".
    static Step framed(int16_t meterIndex, ProfileParameterID id, const QString& meterId,
                       const QString& value);
};

}  // namespace zeq
