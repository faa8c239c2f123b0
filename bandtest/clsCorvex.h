#pragma once

#include <QObject>
#include <QString>

#include "bandtest/cvxLine.h"
#include "common/DoubleArray2D.h"

namespace zeq {

// One straight line and a tolerance band of plus or minus a percentage around it: tells whether
// points lie within the band at their X. Nothing is trapped; an overflow or a missing column
// raises VbError to the caller.
class clsCorvex : public QObject {
    Q_OBJECT
  public:
    explicit clsCorvex(QObject* parent = nullptr) : QObject(parent) {}

    // Tests the rows (column 0 X, column 1 Y) that lie within the line's X range, up to the first
    // one out of band; the result of the last test, False when no row was tested.
    bool isInBand_Points(const DoubleArray2D& arPoints);
    // In band when Y lies between the line value minus and plus the band, bounds included.
    // Raises StatusUpdate once per call.
    bool isInBand_Point(double x, double Y);
    double findYatX(double x) const;

    // The band in percent; held as a single-precision fraction.
    float BandPercentage() const;
    void setBandPercentage(float percent);

    cvxLine Line() const { return m_line; }
    void setLine(const cvxLine& line) { m_line = line; }

    // Makes the line through the two points the current line and returns it; equal X gives the
    // horizontal line through the first point.
    cvxLine LinebyXY(double X1, double Y1, double X2, double Y2);
    cvxLine LinebyPoints(const cvxPoint& P1, const cvxPoint& P2);

    // Kept for the verifier; the tests here do not read it.
    bool RatioCurve() const { return m_ratioCurve; }
    void setRatioCurve(bool ratioCurve) { m_ratioCurve = ratioCurve; }

  signals:
    void StatusUpdate(const QString& sMessage);

  private:
    cvxLine m_line;
    float m_fraction = 0;
    bool m_ratioCurve = false;
};

}  // namespace zeq
