/*
 * Replays the steps of a write-all onto the profile itself, storing each value under its parameter
 * and meter.
 */
#include "app/base/DeviceForm.h"

#include "link/WriteStream.h"

namespace zeq::DeviceForm {

void take(Profile& profile) {
    const auto steps = WriteStream::all(profile);
    if (!steps) return;
    for (const WriteStream::Step& step : *steps)
        WriteStream::store(profile, step.ipid, step.meterID, step.value);
}

}  // namespace zeq::DeviceForm
