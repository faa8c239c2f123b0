/*
 * Checks a fitted curve against raw points, and separately checks that x never rises with Y. The
 * band check walks raw segments and fitted points in step, re-aiming one clsCorvex at each segment
 * and relaying its status messages. Both checks record a failed result through fail. Neither
 * resets an earlier error on success, so errClear must come first if errNumber is to describe the
 * latest check.
 */
#include "bandtest/clsFittedCurve.h"

#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The highest index; an array without elements has none to read.
int upperBound(const std::vector<double>& values) {
    if (values.empty()) throw VbError::subscriptOutOfRange();
    return int(values.size()) - 1;
}

double at(const std::vector<double>& values, int i) {
    if (i < 0 || i >= int(values.size())) throw VbError::subscriptOutOfRange();
    return values[std::size_t(i)];
}

// An exception that is not a VbError carries no number of its own and is given ServiceFailure.
int32_t numberOf(const std::exception& e) {
    const auto* vb = dynamic_cast<const VbError*>(&e);
    return vb ? vb->number() : int32_t(VbError::ServiceFailure);
}

}  // namespace

clsFittedCurve::clsFittedCurve(QObject* parent) : QObject(parent) {}

clsFittedCurve::~clsFittedCurve() = default;

void clsFittedCurve::errClear() {
    m_errNumber = 0;
    m_errDescription.clear();
}

void clsFittedCurve::fail(const QString& description) {
    m_errNumber = FailedCheck;
    m_errDescription = description;
}

bool clsFittedCurve::VerifyFitted(const std::vector<double>& RawX, const std::vector<double>& RawY,
                                  const std::vector<double>& FittedX,
                                  const std::vector<double>& FittedY, float BandPercent) {
    bool result = false;
    try {
        result = verify(RawX, RawY, FittedX, FittedY, BandPercent);
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("clsFittedCurve:SetFittedData"), e);
        m_errNumber = numberOf(e);
        m_errDescription = errorDescription(e);
    }
    // Reached on the normal and the trapped path alike, so the tester and its signal connection
    // end with the call.
    oCVX.reset();
    return result;
}

bool clsFittedCurve::verify(const std::vector<double>& RawX, const std::vector<double>& RawY,
                            const std::vector<double>& FittedX, const std::vector<double>& FittedY,
                            float BandPercent) {
    // An empty array throws here and reaches VerifyFitted's handler, whereas one or two points end
    // in the FailedCheck below.
    const int lastRaw = upperBound(RawX);
    const int lastRawY = upperBound(RawY);
    const int lastFitted = upperBound(FittedX);
    const int lastFittedY = upperBound(FittedY);
    if (lastRaw < 2 || lastRawY < 2 || lastFitted < 2 || lastFittedY < 2) {
        fail(QStringLiteral("Insufficiant points in arrays."));
        return false;
    }
    oCVX = std::make_unique<clsCorvex>();
    oCVX->setBandPercentage(BandPercent);
    oCVX->setRatioCurve(m_ratioCurve);
    connect(oCVX.get(), &clsCorvex::StatusUpdate, this, &clsFittedCurve::StatusUpdate);

    // Every fitted point is tested once, the last one included, against the first segment whose
    // right end is at or beyond its X.
    int k = 0;
    // Because k carries over between segments, both X arrays must ascend. With raw X 0, 10, 20 and
    // fitted X 5, 10, 15, 25, the first segment tests 5 and 10, the second tests 15, and 25 stays
    // untested.
    for (int i = 0; i < lastRaw; ++i) {
        // Replaces the line but keeps the band set above. A Y array shorter than its X array
        // throws once the missing element is read.
        oCVX->LinebyXY(at(RawX, i), at(RawY, i), at(RawX, i + 1), at(RawY, i + 1));
        for (; k <= lastFitted; ++k) {
            const double x = at(FittedX, k);
            if (x > at(RawX, i + 1)) break;
            if (!oCVX->isInBand_Point(x, at(FittedY, k))) {
                const double yl = oCVX->findYatX(x);
                const double band = double(BandPercent);
                // These limits use the percentage in double precision while the tester holds a
                // single-precision fraction, so the last digits may differ from the bounds
                // applied.
                fail(QStringLiteral("Fitted point(") + QString::number(k) +
                     QStringLiteral(") is not in band.") + kCrLf + QStringLiteral("X = ") +
                     ValueText::fromDouble(x) + QStringLiteral("\trawY = ") +
                     ValueText::fromDouble(at(FittedY, k)) + QStringLiteral("\tprojY = ") +
                     ValueText::fromDouble(yl) + kCrLf + QStringLiteral("Ymax = ") +
                     ValueText::fromDouble(yl + band * yl / 100) + kCrLf +
                     QStringLiteral("Ymin = ") + ValueText::fromDouble(yl - yl * band / 100) +
                     kCrLf);
                emit StatusUpdate(m_errDescription);
                return false;
            }
        }
    }
    return true;
}

std::optional<clsFittedCurve::RisingX> clsFittedCurve::firstRisingX(const std::vector<double>& x,
                                                                    const std::vector<double>& Y) {
    DoubleArray2D pairs;
    for (int i = 0; i < int(x.size()); ++i) pairs.push_back({x[std::size_t(i)], at(Y, i)});
    modTVIcommon::QuickSort(pairs, 1, 1, 0, int(pairs.size()) - 1, true);
    // The row is a position in the sorted pairs, not in the caller's arrays, and equal x values
    // are no rise. For x 4, 9, 6 with Y 20, 10, 30 the sorted x are 9, 4, 6, giving row 2 and x 6.
    for (std::size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i][0] > pairs[i - 1][0]) return RisingX{int(i), pairs[i][0]};
    return std::nullopt;
}

bool clsFittedCurve::RatioSumRoshkoDescCheck(const std::vector<double>& x,
                                             const std::vector<double>& Y) {
    // Called only for its exception: without it an empty x would have no rise and pass.
    upperBound(x);
    const auto rise = firstRisingX(x, Y);
    if (!rise) return true;
    fail(QStringLiteral("Failed Ratio Sum Roshko Check at ") + QString::number(rise->row) +
         QStringLiteral("  X: ") + ValueText::fromDouble(rise->x) + kCrLf);
    return false;
}

}  // namespace zeq
