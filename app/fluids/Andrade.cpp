/*
 * Fits an exponential in reciprocal absolute temperature through two measured points, which
 * viscosityAt then evaluates.
 */
#include "app/fluids/Andrade.h"

#include "app/fluids/ViscosityMath.h"

namespace zeq {

using ViscosityMath::Divide;
using ViscosityMath::Exp;
using ViscosityMath::Ln;

void Andrade::Recalculate() {
    const double t1 = Temperature_1() + RankineOffset;
    const double t2 = Temperature_2() + RankineOffset;
    // Dividing one point's equation by the other's cancels m_a, so m_b comes first.
    m_b = Divide(t1 * t2 * Ln(Divide(Viscosity_1(), Viscosity_2())), t2 - t1);
    m_a = Divide(Viscosity_1(), Exp(Divide(m_b, t1)));
}

double Andrade::viscosityAt(double temperature) const {
    return m_a * Exp(Divide(m_b, temperature + RankineOffset));
}

}  // namespace zeq
