#pragma once

// The arithmetic of the viscosity models with the runtime's checks: a logarithm of a value that
// is not positive, a division by zero and a result beyond a double raise VbError (5, 11 and 6),
// so a model tells a failed derivation from a result.
namespace zeq::ViscosityMath {

double Ln(double x);
// ln(x) / ln(10).
double Log10(double x);
double Exp(double x);
double Pow(double base, double exponent);
double Divide(double numerator, double denominator);

}  // namespace zeq::ViscosityMath
