#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstdint>

#include "calibration/CalConnection.h"
#include "calibration/SeriesInfoRecord.h"

namespace zeq {

class RawData;

// The import of a meter's test-stand runs: a set-up row per meter and fluid, the run's points
// copied from the stand database's "DataPoint" into "CalDataPoint", then, on request, the rotor
// series derived from them. The stand database is attached by a bound path; every value is bound.
class StandImport {
public:
    explicit StandImport(RawData& owner) : m_owner(owner) {}

    struct Runs {
        QStringList JobID_RawA;
        QStringList JobID_RawB;
        QStringList FluidName;
        QStringList OperatorName;
    };

    SeriesInfoRecord importCaldb(const QString& MeterSN, QSqlDatabase& conn_calDB, const Runs& runs,
                                 const std::array<bool, 4>& create, int16_t StandID, int16_t PositionID,
                                 QSqlDatabase* Conn_curveDB, int16_t ReCalID);
    bool copyCaldb(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB,
                   QSqlDatabase& conn_calDB, QSqlDatabase& Conn_curveDB);
    QStringList getJobID(const QString& MeterSN, int16_t ReCalID);

    // The lock retry of the copy: tries, and the pause between them.
    static constexpr int kLockTries = 20;
    static constexpr int kLockPauseMs = 250;

private:
    SeriesInfoRecord meterOf(const QString& MeterSN, CalConnection& c, int16_t ReCalID);
    int32_t setCalSetup(int32_t meterID, int16_t stand, int16_t position, const QString& operatorName,
                        const QString& fluidName, CalConnection& c);
    void copyJob(int32_t CalSetupID, const QString& job, QSqlDatabase& conn_calDB);
    // Runs a statement, repeating it while the database is locked.
    void runRetried(QSqlDatabase& db, const QString& sql, const QVariantList& values);
    // A box, or for an unattended caller a status text, unless `always`.
    void report(const QString& where, const std::exception& e, bool always);

    RawData& m_owner;
};

}  // namespace zeq
