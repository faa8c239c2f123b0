#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "profile/DeviceTable.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class MeterInfo;
class Profile;

// The value text of every device parameter of a profile and back (Profile::ParameterID and
// setParameterID, which trap and report what these raise). Header values are read and written
// on the profile's stored members: no padding, no GUID check, no Dirty.
class ProfileCodec {
public:
    static QString get(Profile& p, ProfileParameterID id, const QString& meterId);
    static void let(Profile& p, ProfileParameterID id, const QString& meterId,
                    const QString& value);

    // The meter a call addresses: the one keyed `meterId`, else for "00" the first meter. A
    // missing one shows the collection's message and gives null; a profile without a collection
    // raises.
    static std::shared_ptr<MeterInfo> selectMeter(const Profile& p, const QString& meterId);
    // The ids of a meter's tables (61 to 101, 130 and 131) against the profile's own.
    static bool isMeterTable(int32_t countId);
    // The table whose count id is `countId`: the profile's own tables and, for a meter's tables,
    // those of `meter` (raising when it is null). Nothing for any other id.
    static std::optional<DeviceTable> tableFor(Profile& p, int32_t countId,
                                               const std::shared_ptr<MeterInfo>& meter);

private:
    // The device-level ids: the profile's own values, report rows and channel settings.
    static std::optional<QString> deviceText(Profile& p, int32_t id);
    // False for an id that is not device-level.
    static bool setDeviceValue(Profile& p, int32_t id, const QString& meterId,
                               const QString& value);
};

}  // namespace zeq
