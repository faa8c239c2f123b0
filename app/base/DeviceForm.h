#pragma once

namespace zeq {

class Profile;

// A profile as a device holds it once it was written: every value a write-all sends is stored
// back into the profile as a read stores it, so the profile holds what the next read gives (a
// value the device holds within its range, the report masks every meter is sent, the report
// style those masks bring). What no frame carries (names, report values) stays as it was.
namespace DeviceForm {

// A profile whose write-all cannot be rendered stays as it is (the write then says why).
void take(Profile& profile);

}  // namespace DeviceForm

}  // namespace zeq
