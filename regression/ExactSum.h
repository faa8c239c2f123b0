#pragma once

#include <cmath>

namespace zeq {

// A sum kept to about twice double precision by error-free sums and products: residuals and
// model values where the terms cancel.
class ExactSum {
public:
    void add(double a) {
        const double s = m_high + a;
        const double b = s - m_high;
        m_low += (m_high - (s - b)) + (a - b);
        m_high = s;
    }
    void addProduct(double a, double b) {
        const double product = a * b;
        add(product);
        m_low += std::fma(a, b, -product);
    }
    double value() const { return m_high + m_low; }

private:
    double m_high = 0;
    double m_low = 0;
};

}  // namespace zeq
