/*
 * Brings test-stand runs into the calibration database. The full import checks the stand file,
 * attaches it, then in one transaction finds or adds the meter and, for each run, its set-up and
 * points; series are derived only after the commit. A single run can also be copied to a known
 * set-up, and the job IDs already copied can be listed. Statements that touch the attached file or
 * the copied points share one lock retry, and failures are reported through the owner or a box.
 */
#include "calibration/StandImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "calibration/LibraryState.h"
#include "calibration/RawData.h"
#include "calibration/StandSeriesDerivation.h"
#include "calibration/misc.h"
#include "common/FileFault.h"
#include "common/Notifier.h"
#include "common/VbError.h"

namespace zeq {

namespace {

const QString kStand = QStringLiteral("stand");

// Builds "V1, V2, ..., V37". The check of the stand file and both sides of the copy use this same
// list, so the columns tested are the columns copied and their order agrees.
QString valueColumns() {
    QStringList columns;
    for (int v = 1; v <= 37; ++v) columns << QStringLiteral("V%1").arg(v);
    return columns.join(QStringLiteral(", "));
}

bool isLocked(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");  // busy, locked
}

// Handlers that run here may do so while the import's transaction is open and the stand file
// attached.
void letEventsRun() { QCoreApplication::processEvents(); }

// Detaches the stand database attached to a calibration connection under kStand, once it is
// no longer read. A database is attached outside any transaction, so the attachment comes before
// the import's.
class Detach {
public:
    explicit Detach(QSqlDatabase& db) : m_db(db) {}
    // SQLite refuses to detach inside a transaction, so this object must be declared before the
    // transaction and thus be destroyed after it.
    ~Detach() { QSqlQuery(m_db).exec(QStringLiteral("DETACH DATABASE ") + kStand); }
    Detach(const Detach&) = delete;
    Detach& operator=(const Detach&) = delete;

private:
    QSqlDatabase& m_db;
};

}  // namespace

void StandImport::report(const QString& where, const std::exception& e, bool always) {
    const QString text = QStringLiteral("Error in ") + where + QStringLiteral("\r\n") + errorDescription(e);
    // Only an unattended owner gets the status signal, and only when the caller did not insist on
    // a box.
    if (!always && m_owner.Unattended()) {
        emit m_owner.StatusUpdate(text);
    } else {
        Notifier::show(text);
    }
}

SeriesInfoRecord StandImport::importCaldb(const QString& MeterSN, QSqlDatabase& conn_calDB, const Runs& runs,
                                          const std::array<bool, 4>& create, int16_t StandID, int16_t PositionID,
                                          QSqlDatabase* Conn_curveDB, int16_t ReCalID) {
    const int16_t last = misc::SafeUBound(runs.JobID_RawA);
    // The four lists are read in parallel by index, so differing lengths give an empty record,
    // with no message. Four empty lists agree with each other and reach the reported error below.
    if (misc::SafeUBound(runs.JobID_RawB) != last || misc::SafeUBound(runs.FluidName) != last ||
        misc::SafeUBound(runs.OperatorName) != last)
        return {};
    // Declared outside the try and filled only after the commit: a failure before that returns the
    // empty record.
    SeriesInfoRecord result;
    try {
        if (last < 0) throw VbError::service(QStringLiteral("No stand runs to import"));
        // Checked before anything is written: an import from a source that is no stand database
        // leaves the calibration database as it was.
        const QString stand = standFile(conn_calDB);
        CalConnection c(Conn_curveDB);
        SeriesInfoRecord record;
        {
            // The meter, its set-ups and their points are written whole or not at all.
            attach(c.db(), stand);
            // Attach, guard, transaction, in this order: the transaction ends first when the block
            // is left, by return or throw as well, and the detach follows.
            const Detach detach(c.db());
            auto transaction = c.begin();
            record = meterOf(MeterSN, c, ReCalID);
            // Leaving here skips the commit, so a meter added just before is not kept.
            if (record.Kind != SeriesInfoRecord::InMeter) return {};
            // The four named entries are set up whether or not any series is derived later.
            record.Series.assign(4, SeriesRecord{});
            const char* const names[] = {"Rotor A", "Rotor B", "Rotor Sum", "Ratio"};
            for (int s = 0; s < 4; ++s) record.Series[s].Name = QLatin1String(names[s]);
            // A run that fails (told already) takes the import back whole: a set-up's points
            // are replaced, so committing after a failed copy would lose the points it held.
            for (int i = 0; i <= last; ++i) {
                const int32_t setupID = setCalSetup(record.MeterID, StandID, PositionID, runs.OperatorName[i],
                                                    runs.FluidName[i], c);
                letEventsRun();
                // A set-up ID of 0 means that setCalSetup failed and has already shown why;
                // copyRun likewise reports before it returns false.
                if (setupID == 0 || !copyRun(setupID, runs.JobID_RawA[i], runs.JobID_RawB[i], c.db())) return {};
                letEventsRun();
            }
            c.commit(*transaction);
        }
        conn_calDB.close();
        // Stored before the derivation, so if that throws, the caller still gets the imported
        // meter with its four named, underived series.
        result = record;
        if (std::find(create.begin(), create.end(), true) != create.end()) {
            StandSeriesDerivation(m_owner, c).run(record, create);
            result = record;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("modFlow:copyCalData "), e, false);
    }
    return result;
}

// Gives back the path, not the connection, because the copy reads the file through an attachment.
// The connection serves only for the check and is left open on success; the callers close it after
// the copy.
QString StandImport::standFile(QSqlDatabase& conn_calDB) {
    const QString path = conn_calDB.databaseName();
    const auto refused = [&path](const QString& why) { return standRefused(path, why); };
    // A missing file the database engine would make, empty; a named pipe or a device it would
    // open.
    if (const QFileInfo file(path); !file.isFile() || !file.isReadable())
        throw refused(FileFault::whyNotRead(path));
    if (!conn_calDB.isOpen() && !conn_calDB.open())
        throw refused(FileFault::whyNotRead(path, conn_calDB.lastError().databaseText()));
    QSqlQuery query(conn_calDB);
    // LIMIT 0 makes the engine resolve the table and all the columns without reading a row, so a
    // missing DataPoint or V column fails here, before any write.
    if (!query.exec(QStringLiteral("SELECT JobRecordID, %1 FROM DataPoint LIMIT 0").arg(valueColumns())))
        throw refused(QStringLiteral("not a stand database (") + query.lastError().databaseText() + u')');
    return path;
}

// The meter row of the calibration; a meter known only from the master list, or not at all, is
// numbered and added first, within the import's transaction. Anything else but a meter row gives
// the empty record.
SeriesInfoRecord StandImport::meterOf(const QString& MeterSN, CalConnection& c, int16_t ReCalID) {
    SeriesInfoRecord record = m_owner.findMeterInfo(MeterSN, &c.db(), ReCalID);
    if (record.Kind == SeriesInfoRecord::NotFound || record.Kind == SeriesInfoRecord::InMasterList) {
        QString adjusted;
        m_owner.addCalibration(c, MeterSN, adjusted);
        letEventsRun();
        // Looked up again so that the record describes the row just added; if it is still not a
        // meter row, the empty record goes back.
        record = m_owner.findMeterInfo(MeterSN, &c.db(), ReCalID);
    }
    return record.Kind == SeriesInfoRecord::InMeter ? record : SeriesInfoRecord{};
}

// Finds the set-up by meter and fluid alone; stand, position and operator matter only when a new
// row is added. An existing row is returned unchanged. Returns 0 after a failure that has been
// shown.
int32_t StandImport::setCalSetup(int32_t meterID, int16_t stand, int16_t position, const QString& operatorName,
                                 const QString& fluidName, CalConnection& c) {
    try {
        auto setupOf = [&] {
            Recordset rs = c.select(QStringLiteral("SELECT CalSetup.ID AS ID FROM CalSetup INNER JOIN Fluids ON "
                                                   "Fluids.ID = CalSetup.FluidID WHERE Fluids.Name = ? AND "
                                                   "CalSetup.MeterID = ? ORDER BY CalSetup.ID"),
                                    {fluidName, meterID});
            // With several matching set-ups the lowest ID wins, through the ORDER BY and the first
            // row.
            return rs.atEnd() ? 0 : rs.int32Value(QStringLiteral("ID"));
        };
        if (const int32_t found = setupOf()) return found;
        // Fluids and operators by name, added on first use.
        auto idByName = [&](const QString& table, const QString& name) {
            Recordset rs = c.select(QStringLiteral("SELECT ID FROM %1 WHERE Name = ?").arg(table), {name});
            if (!rs.atEnd()) return rs.int32Value(QStringLiteral("ID"));
            // The value returned by the insert is taken as the new row's ID. The table names are
            // the two literals passed below; the name itself is bound.
            return int32_t(c.execute(QStringLiteral("INSERT INTO %1 (Name) VALUES (?)").arg(table), {name}));
        };
        const int32_t fluidID = idByName(QStringLiteral("Fluids"), fluidName);
        const int32_t operatorID =
            idByName(QStringLiteral("Operator"), operatorName.isEmpty() ? QStringLiteral("Unknown") : operatorName);
        c.execute(QStringLiteral("INSERT INTO CalSetup (MeterID, Stand, MeterPosition, OperatorID, FluidID, "
                                 "DateTaken) VALUES (?, ?, ?, ?, ?, ?)"),
                  {meterID, stand, position, operatorID, fluidID, QDate::currentDate().toString(Qt::ISODate)});
        // Asked again with the same query, so a new set-up is chosen by the same rule as one
        // already there.
        return setupOf();
    } catch (const std::exception& e) {
        report(QStringLiteral("RawData:setCalSetup"), e, true);
        return 0;
    }
}

// Copies one run to a set-up that already exists, outside importCaldb. It attaches the stand file
// itself and so must not be called with a transaction open on the calibration connection.
bool StandImport::copyCaldb(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB,
                            QSqlDatabase& conn_calDB, QSqlDatabase& Conn_curveDB) {
    try {
        if (!Conn_curveDB.isOpen() && !Conn_curveDB.open()) throw VbError::service(Conn_curveDB.lastError().text());
        letEventsRun();
        attach(Conn_curveDB, standFile(conn_calDB));
        const Detach detach(Conn_curveDB);
        // copyRun has reported its own failure, so nothing is added here.
        if (!copyRun(CalSetupID, JobID_RawA, JobID_RawB, Conn_curveDB)) return false;
        conn_calDB.close();
        letEventsRun();
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("RawData:copyCaldb"), e, false);
        return false;
    }
}

// Replaces the set-up's points by those of one or two jobs. It opens no transaction itself; in
// importCaldb the surrounding one restores the deleted points if a copy fails.
bool StandImport::copyRun(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB,
                          QSqlDatabase& curve) {
    try {
        // An empty B, "0" or a repeat of A means a single job. With A and B both "12", a second
        // copy would store each point twice.
        const bool twoJobs = !JobID_RawB.isEmpty() && JobID_RawB != QLatin1String("0") && JobID_RawB != JobID_RawA;
        // Deleted once, before both copies, so a repeated import does not pile up points and job B
        // does not remove those of job A.
        runRetried(curve, QStringLiteral("DELETE FROM CalDataPoint WHERE CalSetupID = ?"), {CalSetupID});
        letEventsRun();
        copyJob(CalSetupID, JobID_RawA, curve);
        letEventsRun();
        if (twoJobs) copyJob(CalSetupID, JobID_RawB, curve);
        letEventsRun();
        return true;
    } catch (const std::exception& e) {
        report(QStringLiteral("RawData:copyCaldb"), e, false);
        return false;
    }
}

VbError StandImport::standRefused(const QString& path, const QString& why) {
    return VbError::service(FileFault::named(QStringLiteral("Stand database"), path, why));
}

void StandImport::attach(QSqlDatabase& curve, const QString& stand) {
    // The stand file is opened again by its name: what stands there may have changed since it
    // was looked at.
    try {
        // The path is bound, so quotes or spaces in it need no escaping.
        runRetried(curve, QStringLiteral("ATTACH DATABASE ? AS ") + kStand, {stand});
    } catch (const VbError& e) {
        throw standRefused(stand, FileFault::whyNotRead(stand, e.description()));
    }
}

void StandImport::copyJob(int32_t CalSetupID, const QString& job, QSqlDatabase& curve) {
    const QString columns = valueColumns();
    // The rows go from file to file inside the engine in one statement. The first bound value
    // fills the set-up column of each row, the second selects the job; a job without points copies
    // nothing and raises no error.
    runRetried(curve,
               QStringLiteral("INSERT INTO CalDataPoint (CalSetupID, JobRecordID, %2) SELECT ?, JobRecordID, %2 "
                              "FROM %1.DataPoint WHERE JobRecordID = ?")
                   .arg(kStand, columns),
               {CalSetupID, job});
}

void StandImport::runRetried(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    for (int attempt = 1;; ++attempt) {
        QSqlQuery query(db);
        if (query.prepare(sql)) {  // preparing reads the schema: it meets the lock too
            for (const QVariant& v : values) query.addBindValue(v);
            if (query.exec()) return;
        }
        if (!isLocked(query.lastError()) || attempt == kLockTries) throw VbError::service(query.lastError().text());
        letEventsRun();
        emit m_owner.StatusUpdate(QStringLiteral("Waiting for database to unlock for copy of caldata (") +
                                  LibraryState::dbDir().FileName + QStringLiteral(")"));
        // Lets the status text be shown before the sleep blocks this thread.
        letEventsRun();
        QThread::msleep(kLockPauseMs);
    }
}

// Lists the job ID of each stored point of one calibration, so a job with 30 points appears 30
// times. A negative ReCalID selects the meter's highest one.
QStringList StandImport::getJobID(const QString& MeterSN, int16_t ReCalID) {
    try {
        CalConnection c;
        // Both forms hold exactly one placeholder, so two values are bound either way: the serial
        // number twice, or the serial number and then the ReCalID.
        const QString calibration = ReCalID < 0 ? QStringLiteral("(SELECT MAX(ReCalID) FROM meter WHERE SerialNumber = ?)")
                                                : QStringLiteral("?");
        Recordset rs = c.select(
            QStringLiteral("SELECT CalDataPoint.JobRecordID AS JobRecordID FROM meter LEFT JOIN CalSetup ON meter.ID = "
                           "CalSetup.MeterID LEFT JOIN CalDataPoint ON CalSetup.ID = CalDataPoint.CalSetupID WHERE "
                           "meter.SerialNumber = ? AND meter.ReCalID = %1 ORDER BY meter.ReCalID DESC, CalSetup.ID, "
                           "CalDataPoint.rowid")
                .arg(calibration),
            {MeterSN, ReCalID < 0 ? QVariant(MeterSN) : QVariant(ReCalID)});
        QStringList jobs;
        for (; !rs.atEnd(); rs.MoveNext()) {
            // The left joins give a row with a Null job for a meter without set-ups or a set-up
            // without points; such rows are skipped.
            if (!rs.isNull(QStringLiteral("JobRecordID"))) jobs << rs.textValue(QStringLiteral("JobRecordID"));
        }
        return jobs;
    } catch (const std::exception& e) {
        report(QStringLiteral("RawData:getJobID"), e, true);
        return {};
    }
}

}  // namespace zeq
