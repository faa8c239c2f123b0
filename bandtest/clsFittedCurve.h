#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bandtest/clsCorvex.h"

namespace zeq {

// Judges a fitted calibration curve: every fitted point against a tolerance band around the
// polyline of the raw points, and the monotony of a ratio curve. A failed check leaves its number
// and report text in errNumber and errDescription until errClear or the next failure.
class clsFittedCurve : public QObject {
    Q_OBJECT
  public:
    // The number of every failed check: the base of interface errors plus 1.
    static constexpr int32_t FailedCheck = int32_t(0x80040001u);

    // A row of the Y-ordered pairs whose x rises above the x of the row before it.
    struct RisingX {
        int row;
        double x;
    };
    // Orders the pairs (x(i), Y(i)) by Y ascending and finds the first rise in x, if any.
    // A Y shorter than x raises Subscript out of range.
    static std::optional<RisingX> firstRisingX(const std::vector<double>& x,
                                               const std::vector<double>& Y);

    explicit clsFittedCurve(QObject* parent = nullptr);
    ~clsFittedCurve() override;

    int32_t errNumber() const { return m_errNumber; }
    void setErrNumber(int32_t number) { m_errNumber = number; }
    QString errDescription() const { return m_errDescription; }
    void setErrDescription(const QString& text) { m_errDescription = text; }
    void errClear();

    bool RatioCurve() const { return m_ratioCurve; }
    void setRatioCurve(bool ratioCurve) { m_ratioCurve = ratioCurve; }

    // True when every fitted point up to the last raw X lies in the band around the raw segment
    // it falls on (a point on an inner raw X belongs to the segment on its left; points left of
    // the first raw X are judged by the first segment). Every error is trapped and shown.
    bool VerifyFitted(const std::vector<double>& RawX, const std::vector<double>& RawY,
                      const std::vector<double>& FittedX, const std::vector<double>& FittedY,
                      float BandPercent);

    // True when x never rises as Y rises. Errors reach the caller.
    bool RatioSumRoshkoDescCheck(const std::vector<double>& x, const std::vector<double>& Y);

  signals:
    void StatusUpdate(const QString& sMessage);

  private:
    bool verify(const std::vector<double>& RawX, const std::vector<double>& RawY,
                const std::vector<double>& FittedX, const std::vector<double>& FittedY,
                float BandPercent);
    void fail(const QString& description);

    int32_t m_errNumber = 0;
    QString m_errDescription;
    bool m_ratioCurve = false;
    // The tester while VerifyFitted runs.
    std::unique_ptr<clsCorvex> oCVX;
};

}  // namespace zeq
