/*
 * Turns the copied stand points of one meter into rows of X and Y for up to four series in up to
 * four raw tables. Control goes from run, which pairs set-ups with tables and collects their job
 * ids, to derive, which handles errors and storage for one series, and on to points, which does
 * the arithmetic. The number of jobs in a set-up decides where rotor B comes from: V20 and V21 of
 * the same row with one job, V3 and V4 of the second job's rows with two.
 */
#include "calibration/StandSeriesDerivation.h"

#include "calibration/CalibrationSchema.h"
#include "calibration/RawData.h"
#include "calibration/SeriesPoints.h"
#include "common/Notifier.h"
#include "common/VbError.h"

namespace zeq {

namespace {

// The values of one stand point that the formulas use.
struct StandPoint {
    double V1, V2, V3, V4, V5, V12, V20, V21;
};

// Throws where floating-point division would give infinity or NaN, so that derive can abandon the
// series before it touches stored rows.
double quotient(double a, double b) {
    if (b == 0) throw VbError(11, QStringLiteral("Division by zero"));
    return a / b;
}

// V3 and V4 hold rotor A when a set-up has one job, but the rotor of that job when it has two;
// termB is used only with one job.
double termA(const StandPoint& p) { return quotient(p.V4, p.V3); }
double termB(const StandPoint& p) { return quotient(p.V21, p.V20); }
// The correction factor is 1 at V12 = 70 and grows with V12: at 170 it is 1 + 1.92E-05 * 100 =
// 1.00192.
double roshkoOf(double term, const StandPoint& p) { return quotient(term, p.V5) * (1 + 1.92E-05 * (p.V12 - 70)); }
double strouhalOf(double term, const StandPoint& p) {
    // A zero V1 fails in the inner quotient, and a zero V2 makes that quotient 0 and fails in the
    // outer one.
    return quotient(term, quotient(p.V2, p.V1)) * (1 + 2.88E-05 * (p.V12 - 70));
}

// An invalid job means no job filter, so the set-up's points are all returned.
std::vector<StandPoint> standPoints(CalConnection& c, int32_t setupID, const QVariant& job) {
    QString sql = QStringLiteral("SELECT V1, V2, V3, V4, V5, V12, V20, V21 FROM CalDataPoint WHERE CalSetupID = ?");
    QVariantList values = {setupID};
    if (job.isValid()) {
        sql += QStringLiteral(" AND JobRecordID = ?");
        values << job;
    }
    // A fixed row order matters because points pairs the rows of two jobs by their index.
    Recordset rs = c.select(sql + QStringLiteral(" ORDER BY rowid"), values);
    std::vector<StandPoint> points;
    for (; !rs.atEnd(); rs.MoveNext()) {
        points.push_back({rs.doubleValue(QStringLiteral("V1")), rs.doubleValue(QStringLiteral("V2")),
                          rs.doubleValue(QStringLiteral("V3")), rs.doubleValue(QStringLiteral("V4")),
                          rs.doubleValue(QStringLiteral("V5")), rs.doubleValue(QStringLiteral("V12")),
                          rs.doubleValue(QStringLiteral("V20")), rs.doubleValue(QStringLiteral("V21"))});
    }
    return points;
}

// Indexed by Series, so the order must follow that enum.
const char* const kMemberNames[] = {"SeriesViaCaldb_RotorA", "SeriesViaCaldb_RotorB", "SeriesViaCaldb_SumAB",
                                    "SeriesViaCaldb_Ratio"};

}  // namespace

void StandSeriesDerivation::run(SeriesInfoRecord& record, const std::array<bool, 4>& create) {
    Recordset setups = m_c.select(QStringLiteral("SELECT ID FROM CalSetup WHERE MeterID = ? ORDER BY Stand, ID"),
                                  {record.MeterID});
    // The position advances past a set-up without points too: if the second has none, the third
    // still goes to the third table.
    for (int position = 1; position <= 4 && !setups.atEnd(); ++position, setups.MoveNext()) {
        const int32_t setupID = setups.int32Value(QStringLiteral("ID"));
        // Ascending order matters: points takes jobs[0] as rotor A and jobs[1] as rotor B.
        Recordset jobRows = m_c.select(QStringLiteral("SELECT DISTINCT JobRecordID FROM CalDataPoint WHERE "
                                                      "CalSetupID = ? ORDER BY JobRecordID"),
                                       {setupID});
        QVariantList jobs;
        for (; !jobRows.atEnd(); jobRows.MoveNext()) jobs << jobRows.value(QStringLiteral("JobRecordID"));
        if (jobs.isEmpty()) continue;  // a set-up without points fills no table
        for (int s = RotorA; s <= Ratio; ++s) {
            if (create[s]) derive(Series(s), CalibrationSchema::rawTable(position), setupID, jobs, record);
        }
    }
}

void StandSeriesDerivation::derive(Series series, const QString& table, int32_t setupID, const QVariantList& jobs,
                                   SeriesInfoRecord& record) {
    // The catch sits around one series, so a failure here doesn't stop run from deriving the
    // remaining ones.
    try {
        SeriesRecord& entry = record.series(std::size_t(series));
        if (entry.SeriesID == 0) entry.SeriesID = seriesID(entry.Name, record.MeterID);
        // Computed before anything is deleted, so a bad point leaves the table as it was.
        const DoubleArray2D derived = points(series, setupID, jobs);
        // Delete and insert belong to one transaction, so the old rows and their replacements
        // change together at the commit.
        auto transaction = m_c.begin();
        SeriesPoints::remove(m_c, table, entry.SeriesID);
        SeriesPoints::insert(m_c, table, entry.SeriesID, derived);
        m_c.commit(*transaction);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Error in RawData:") + QLatin1String(kMemberNames[series]) +
                             QStringLiteral("\r\n") + errorDescription(e);
        // Rotor A always shows its box; the others tell an unattended caller by status text.
        if (series != RotorA && m_owner.Unattended()) {
            emit m_owner.StatusUpdate(text);
        } else {
            Notifier::show(text);
        }
    }
}

DoubleArray2D StandSeriesDerivation::points(Series series, int32_t setupID, const QVariantList& jobs) {
    DoubleArray2D rows;
    const bool twoJobs = jobs.size() > 1;
    if (series == RotorA || series == RotorB) {
        // Two jobs: rotor A from the lower job id, rotor B from the higher, both in V3 and V4.
        const QVariant job = twoJobs ? jobs[series == RotorA ? 0 : 1] : (series == RotorA ? jobs[0] : QVariant());
        for (const StandPoint& p : standPoints(m_c, setupID, job)) {
            const double term = series == RotorB && !twoJobs ? termB(p) : termA(p);
            rows.push_back({roshkoOf(term, p), strouhalOf(term, p)});
        }
        return rows;
    }
    // X adds the corrected values of both rotors, while Y divides the uncorrected terms. With a =
    // 2, b = 3, V5 = 2 and V12 = 70 on both sides, X is 1 + 1.5 = 2.5, and Y is 2/3 for Rotor Sum
    // and 1.5 for Ratio.
    auto add = [&](double a, const StandPoint& pa, double b, const StandPoint& pb) {
        rows.push_back({roshkoOf(a, pa) + roshkoOf(b, pb), series == RotorSum ? quotient(a, b) : quotient(b, a)});
    };
    if (!twoJobs) {
        for (const StandPoint& p : standPoints(m_c, setupID, {})) add(termA(p), p, termB(p), p);
        return rows;
    }
    // Two jobs taken in step: a pair at the same V2 (the same flow) gives one point; the walk ends
    // with the shorter job.
    const std::vector<StandPoint> a = standPoints(m_c, setupID, jobs[0]);
    const std::vector<StandPoint> b = standPoints(m_c, setupID, jobs[1]);
    // Rows are compared only at equal indexes and V2 must match exactly: 10, 20, 30 against 10,
    // 25, 30 gives points from the first and third rows.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].V2 == b[i].V2) add(termA(a[i]), a[i], termA(b[i]), b[i]);
    }
    return rows;
}

// Finds the meter's series by name or creates it, so a repeated import reuses the same id and
// replaces that series' rows.
int32_t StandSeriesDerivation::seriesID(const QString& name, int32_t meterID) {
    Recordset found = m_c.select(QStringLiteral("SELECT id FROM series WHERE name = ? AND meterid = ?"), {name, meterID});
    if (!found.atEnd()) return found.int32Value(QStringLiteral("id"));
    return int32_t(m_c.execute(QStringLiteral("INSERT INTO series (name, meterid) VALUES (?, ?)"), {name, meterID}));
}

}  // namespace zeq
