#pragma once

#include "app/fluids/ViscosityModel.h"

namespace zeq {

// The ASTM D341 viscosity-temperature relation: log log of the corrected viscosity
// Z = v + 0.7 + e^(-1.47 - 1.84 v - 0.51 v^2) is a straight line in log of the absolute
// temperature. The correction terms are the standard's for kinematic viscosity in centistokes;
// both measured viscosities must give Z above 1 (a viscosity above about 0.1153).
class ASTM_D_445 : public ViscosityModel {
public:
    // Derived values; each read derives the coefficients first when an input changed.
    double Temperature_1_absolute();
    double Temperature_2_absolute();
    double TemperatureCorrection_1();
    double TemperatureCorrection_2();
    double Slope();
    double OffSet();

protected:
    void Recalculate() override;
    double viscosityAt(double temperature) const override;

private:
    static double correction(double viscosity);

    double m_absolute1 = 0;
    double m_absolute2 = 0;
    double m_z1 = 0;
    double m_z2 = 0;
    double m_offset = 0;  // A
    double m_slope = 0;   // B
};

}  // namespace zeq
