#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstdint>

#include "calibration/CalConnection.h"
#include "calibration/SeriesInfoRecord.h"
#include "common/VbError.h"

namespace zeq {

class RawData;

// The import of a meter's test-stand runs: a set-up row per meter and fluid, the run's points
// copied from the stand database's "DataPoint" into "CalDataPoint", then, on request, the rotor
// series derived from them. The stand database is checked first (a file holding "DataPoint")
// and attached to the calibration connection by a bound path; the meter, its set-ups and their
// points are written in one transaction, so a failed import writes nothing. Every value is bound.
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
    // The stand database's file, once it is known to be a file holding the stand's points; raises
    // naming it and why otherwise.
    static QString standFile(QSqlDatabase& conn_calDB);
    SeriesInfoRecord meterOf(const QString& MeterSN, CalConnection& c, int16_t ReCalID);
    int32_t setCalSetup(int32_t meterID, int16_t stand, int16_t position, const QString& operatorName,
                        const QString& fluidName, CalConnection& c);
    // Attaches the stand database to the calibration connection, waiting out a lock; a stand
    // file that cannot be attached is named with why.
    void attach(QSqlDatabase& curve, const QString& stand);
    // "Stand database <path>: <why>".
    static VbError standRefused(const QString& path, const QString& why);
    // One run's points, its set-up's earlier ones removed, on the calibration connection `curve`
    // with the stand database attached; false after a reported failure.
    bool copyRun(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB, QSqlDatabase& curve);
    void copyJob(int32_t CalSetupID, const QString& job, QSqlDatabase& curve);
    // Runs a statement, repeating it while the database is locked.
    void runRetried(QSqlDatabase& db, const QString& sql, const QVariantList& values);
    // A box, or for an unattended caller a status text, unless `always`.
    void report(const QString& where, const std::exception& e, bool always);

    RawData& m_owner;
};

}  // namespace zeq
