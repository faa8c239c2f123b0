/*
 * Fits a straight line through two measured points, log log of corrected viscosity against log of
 * absolute temperature, and reads viscosities off it. Recalculate derives the coefficients from
 * the inputs. The getters call current() first so that changed inputs are taken in, while
 * viscosityAt uses the stored coefficients and leaves that step to its caller.
 */
#include "app/fluids/ASTM_D_445.h"

#include "app/fluids/ViscosityMath.h"

namespace zeq {

using ViscosityMath::Divide;
using ViscosityMath::Exp;
using ViscosityMath::Log10;
using ViscosityMath::Pow;

double ASTM_D_445::Temperature_1_absolute() {
    current();
    return m_absolute1;
}

double ASTM_D_445::Temperature_2_absolute() {
    current();
    return m_absolute2;
}

double ASTM_D_445::TemperatureCorrection_1() {
    current();
    return m_z1;
}

double ASTM_D_445::TemperatureCorrection_2() {
    current();
    return m_z2;
}

double ASTM_D_445::Slope() {
    current();
    return m_slope;
}

double ASTM_D_445::OffSet() {
    current();
    return m_offset;
}

double ASTM_D_445::correction(double viscosity) {
    return viscosity + 0.7 + Exp(-1.47 - 1.84 * viscosity - 0.51 * Pow(viscosity, 2.0));
}

void ASTM_D_445::Recalculate() {
    m_absolute1 = Temperature_1() + RankineOffset;
    m_absolute2 = Temperature_2() + RankineOffset;
    m_z1 = correction(Viscosity_1());
    m_z2 = correction(Viscosity_2());
    // Positive when viscosity falls as temperature rises, because the line is the offset minus the
    // slope times log T.
    m_slope =
        Divide(Log10(Divide(Log10(m_z1), Log10(m_z2))), Log10(Divide(m_absolute2, m_absolute1)));
    m_offset = Log10(m_absolute1) * m_slope + Log10(Log10(m_z1));
}

double ASTM_D_445::viscosityAt(double temperature) const {
    const double z = Pow(10, Pow(10, m_offset - m_slope * Log10(temperature + RankineOffset)));
    const double c = z - 0.7;
    return c - Exp(-0.7487 - 3.295 * c + 0.6119 * Pow(c, 2.0) - 0.3193 * Pow(c, 3.0));
}

}  // namespace zeq
