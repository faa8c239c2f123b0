/*
 * Derives a model's coefficients when first needed and evaluates its curve at one temperature or
 * over a range. Without a curve, a single point gives NaN and a range gives no rows; an error
 * raised by viscosityAt itself goes through to the caller.
 */
#include "app/fluids/ViscosityModel.h"

#include <limits>

#include "app/fluids/ViscosityMath.h"
#include "common/VbError.h"

namespace zeq {

bool ViscosityModel::current() {
    if (!m_stale) return true;
    try {
        Recalculate();
    } catch (const VbError&) {
        return false;
    }
    // Cleared only after success, so a failed derivation is tried again at the next call.
    m_stale = false;
    return true;
}

double ViscosityModel::ViscosityByTemperaturePoint(double Temperature) {
    if (!current()) return std::numeric_limits<double>::quiet_NaN();
    return viscosityAt(Temperature);
}

DoubleArray2D ViscosityModel::ViscosityByTemperatureRange(double LowTemp, double HighTemp,
                                                          int32_t Points) {
    if (Points < 0) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
    const double step = ViscosityMath::Divide(HighTemp - LowTemp, Points);
    if (step == 0 || !current()) return {};
    DoubleArray2D result(std::size_t(Points) + 1, std::vector<double>(2, 0.0));
    // A range may run downwards, so the end test follows the sign of the step.
    const auto notPassed = [&](double t) { return step > 0 ? t <= HighTemp : t >= HighTemp; };
    double temperature = LowTemp;
    // Bounded by the rows too: a step lost in the rounding of a large temperature adds nothing.
    for (auto& row : result) {
        if (!notPassed(temperature)) break;
        row[0] = temperature;
        row[1] = viscosityAt(temperature);
        temperature += step;
    }
    return result;
}

}  // namespace zeq
