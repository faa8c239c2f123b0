#include "app/base/DeviceForm.h"

#include "link/WriteStream.h"

namespace zeq::DeviceForm {

bool take(Profile& profile) {
    const auto steps = WriteStream::all(profile);
    if (!steps) return false;
    for (const WriteStream::Step& step : *steps)
        WriteStream::store(profile, step.ipid, step.meterID, step.value);
    return true;
}

}  // namespace zeq::DeviceForm
