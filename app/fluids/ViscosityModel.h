#pragma once

#include <cstdint>

#include "common/DoubleArray2D.h"

namespace zeq {

// A viscosity-temperature curve through two measured points, temperatures in degrees Fahrenheit
// (degrees Rankine inside). The coefficients are derived lazily: every input set marks them
// stale and the next evaluation derives them once. Inputs outside the model's domain derive
// nothing: a point is then NaN and a range holds no points, never values of older or made-up
// coefficients.
class ViscosityModel {
public:
    static constexpr double RankineOffset = 459.67;

    virtual ~ViscosityModel() = default;

    double Temperature_1() const { return m_temperature1; }
    void setTemperature_1(double value) { set(m_temperature1, value); }
    double Temperature_2() const { return m_temperature2; }
    void setTemperature_2(double value) { set(m_temperature2, value); }
    double Viscosity_1() const { return m_viscosity1; }
    void setViscosity_1(double value) { set(m_viscosity1, value); }
    double Viscosity_2() const { return m_viscosity2; }
    void setViscosity_2(double value) { set(m_viscosity2, value); }

    // The viscosity at `Temperature`; NaN when the inputs derive no curve. An arithmetic error
    // of the evaluation itself (a temperature at absolute zero) raises VbError.
    double ViscosityByTemperaturePoint(double Temperature);

    // Rows 0 to Points of (temperature, viscosity), from LowTemp in steps of
    // (HighTemp - LowTemp) / Points, the temperature advanced by repeated addition while it has
    // not passed HighTemp (downwards for a negative step); a row the walk does not reach by
    // rounding stays (0, 0). No rows when the step is 0 or the inputs derive no curve. Points 0
    // raises Division by zero, a negative Points Invalid procedure call.
    DoubleArray2D ViscosityByTemperatureRange(double LowTemp, double HighTemp, int32_t Points);

protected:
    // Derives the coefficients when stale; false (still stale) when they cannot be derived.
    bool current();
    // Derives the coefficients from the inputs; raises VbError on an arithmetic error, after
    // storing what it derived before the error.
    virtual void Recalculate() = 0;
    // The viscosity at `temperature` with the current coefficients; raises on an arithmetic error.
    virtual double viscosityAt(double temperature) const = 0;

private:
    void set(double& field, double value) {
        field = value;
        m_stale = true;
    }

    double m_temperature1 = 0;
    double m_temperature2 = 0;
    double m_viscosity1 = 0;
    double m_viscosity2 = 0;
    bool m_stale = true;
};

}  // namespace zeq
