// Curve-fit result files: any bytes either parse or raise VbError.
#include <cstddef>
#include <cstdint>

#include "calibration/TablecurveResult.h"
#include "common/Cp1252.h"
#include "common/VbError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = zeq::Cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        zeq::TablecurveResult::parse(text);
    } catch (const zeq::VbError&) {
    }
    return 0;
}
