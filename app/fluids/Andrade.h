#pragma once

#include "app/fluids/ViscosityModel.h"

namespace zeq {

// The Andrade equation: viscosity = A e^(B / T), T in degrees Rankine. The two viscosities must
// be non-zero and of one sign, the two temperatures apart.
class Andrade : public ViscosityModel {
protected:
    void Recalculate() override;
    double viscosityAt(double temperature) const override;

private:
    double m_a = 0;
    double m_b = 0;
};

}  // namespace zeq
