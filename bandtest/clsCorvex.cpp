/*
 * Holds one straight line and tests whether points lie within a band proportional to the line's
 * own value. LinebyXY or setLine must supply the line and setBandPercentage the band before
 * testing. The array test filters rows by X and passes the rest to the single-point test, which
 * takes the line's Y from findYatX and emits its verdict.
 */
#include "bandtest/clsCorvex.h"

#include <algorithm>
#include <cmath>

#include "common/ValueText.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// The original arithmetic raised Overflow where doubles would quietly become infinite.
double finite(double value) {
    if (!std::isfinite(value)) throw VbError::overflow();
    return value;
}

double at(const std::vector<double>& row, std::size_t column) {
    if (column >= row.size()) throw VbError::subscriptOutOfRange();
    return row[column];
}

}  // namespace

bool clsCorvex::isInBand_Points(const DoubleArray2D& arPoints) {
    bool result = false;
    for (const auto& row : arPoints) {
        const double x = at(row, 0);
        const double Y = at(row, 1);
        // Relies on Point1.x not exceeding Point2.x; with the ends reversed no X passes and the
        // result stays false.
        if (x < m_line.Point1.x || x > m_line.Point2.x) continue;
        result = isInBand_Point(x, Y);
        if (!result) break;
    }
    return result;
}

bool clsCorvex::isInBand_Point(double x, double Y) {
    const double yl = findYatX(x);
    // A negative yl swaps the bounds, hence min and max below: -10 with fraction 0.1 gives hi near
    // -11, lo near -9.
    const double hi = finite(yl + double(m_fraction) * yl);
    const double lo = finite(yl - double(m_fraction) * yl);
    const bool inBand = std::min(lo, hi) <= Y && Y <= std::max(lo, hi);
    emit StatusUpdate(QStringLiteral("Checked point ") + ValueText::fromDouble(x) +
                      QStringLiteral(", ") + ValueText::fromDouble(Y) +
                      QStringLiteral(" in band = ") + ValueText::fromBool(inBand));
    return inBand;
}

double clsCorvex::findYatX(double x) const {
    return finite(m_line.Slope * x + m_line.Yintercept);
}

float clsCorvex::BandPercentage() const {
    return float(double(m_fraction) * 100);
}

void clsCorvex::setBandPercentage(float percent) {
    m_fraction = float(double(percent) / 100);
}

cvxLine clsCorvex::LinebyXY(double X1, double Y1, double X2, double Y2) {
    m_line.Point1 = {X1, Y1};
    m_line.Point2 = {X2, Y2};
    const double run = finite(X2 - X1);
    m_line.Slope = run == 0 ? 0 : finite((Y2 - Y1) / run);
    m_line.Yintercept = finite(Y1 - m_line.Slope * X1);
    return m_line;
}

cvxLine clsCorvex::LinebyPoints(const cvxPoint& P1, const cvxPoint& P2) {
    return LinebyXY(P1.x, P1.Y, P2.x, P2.Y);
}

}  // namespace zeq
