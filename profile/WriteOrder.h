#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// The order in which a whole profile is written to a device: the header; then meter by meter
// the meter's own section, the board tables (first meter only), the meter's temperature table,
// the device's channel section (first meter only) and the end of the meter (254); after the
// last meter, the checksum (255). A step reads only the id just written, the meter's position
// and the cursors that rendering moves.
class WriteOrder {
public:
    // What a write-all sends next: the id, the id of the meter it belongs to, its value text.
    struct Item {
        ProfileParameterID id{0};
        QString meterId;
        QString value;
    };

    // The item after `id`, just written for the meter at `position` (from 1, as the profile's
    // meters stand), starting from 0, the Erase All. After a meter's 254 the next meter begins
    // at 10 and `position` moves on to it; after the last meter's 254 comes 255, and after 255
    // an item of id -1 with no value. Nothing, with `position` kept, when no meter stands at
    // `position` or when the step fails (the profile reports that failure).
    static std::optional<Item> step(Profile& p, int16_t& position, ProfileParameterID id);
    // The id after `id` in the walk of the meter `meterId` taken on its own, as
    // Profile::ParameterIDNext steps it (no moves between meters, nothing in place of a step): 0
    // for an id outside the order, -1 after the checksum. Raises when a table or meter that the
    // step reads is missing.
    static int32_t next(Profile& p, int32_t id, const QString& meterId);
    // Whether `id` adds a row to a table (a point, a Kestrix display or report row), so a device
    // that takes its frame twice holds that row twice.
    static bool isRowId(int32_t id);
    // Whether `id` is a table's count, which empties the table its rows (id + 1) then fill.
    static bool isCountId(int32_t id);

private:
    // The step of a table's count id or XY id; nothing for other ids.
    static std::optional<int32_t> tableStep(Profile& p, int32_t id, const QString& meterId);
    static int32_t afterMeter(const Profile& p, const QString& meterId);
};

}  // namespace zeq
