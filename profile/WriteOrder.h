#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zeq {

class Profile;

// The order in which a whole profile is written to a device: the header, each meter's own
// section, the board tables, the meter's temperature table, the device's channel section after
// the first meter only, the end of the meter (254) and, after the last meter, the checksum
// (255). A step reads only the id just written and the cursors that rendering moves.
class WriteOrder {
public:
    // The id after `id` for the meter `meterId`: 0 for an id outside the order, -1 after the
    // checksum. Raises when a table or meter that the step reads is missing.
    static int32_t next(Profile& p, int32_t id, const QString& meterId);
    // Whether `id` adds a row to a table (a point, a Kestrix display or report row), so a device
    // that takes its frame twice holds that row twice.
    static bool isRowId(int32_t id);

private:
    // The step of a table's count id or XY id; nothing for other ids.
    static std::optional<int32_t> tableStep(Profile& p, int32_t id, const QString& meterId);
    static int32_t afterMeter(const Profile& p, const QString& meterId);
};

}  // namespace zeq
