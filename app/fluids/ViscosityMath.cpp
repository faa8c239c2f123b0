/*
 * Wraps the standard math functions so that a bad argument or a result that is not finite raises
 * an error instead of passing on as NaN or infinity.
 */
#include "app/fluids/ViscosityMath.h"

#include <cmath>

#include "common/VbError.h"

namespace zeq::ViscosityMath {

namespace {

constexpr int kInvalidArgument = 5;
constexpr int kDivisionByZero = 11;

double finite(double value) {
    if (!std::isfinite(value)) throw VbError::overflow();
    return value;
}

}  // namespace

double Ln(double x) {
    // Written as a negation so that NaN is turned away too.
    if (!(x > 0))
        throw VbError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return finite(std::log(x));
}

double Log10(double x) {
    return Ln(x) / std::log(10.0);
}

double Exp(double x) {
    return finite(std::exp(x));
}

double Pow(double base, double exponent) {
    const double value = std::pow(base, exponent);
    // NaN comes from a negative base with a fractional exponent, for instance.
    if (std::isnan(value))
        throw VbError(kInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return finite(value);
}

double Divide(double numerator, double denominator) {
    if (denominator == 0) {
        // Zero by zero raises overflow, not division by zero.
        if (numerator == 0) throw VbError::overflow();
        throw VbError(kDivisionByZero, QStringLiteral("Division by zero"));
    }
    return finite(numerator / denominator);
}

}  // namespace zeq::ViscosityMath
