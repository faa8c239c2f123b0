/*
 * Looks up meters and series in the calibration database, stores and reads their raw, merged and
 * fitted points, and runs the curve fit over the raw sets. Database work runs inside trapped,
 * which reports an exception and returns a neutral value. Writes of several statements use a
 * CalConnection transaction, which rolls back when the body leaves without a commit.
 * getFittedCurve and determineFittedCurve leave their result in the thread's last series, from
 * which LastMergedArray, LastFittedArray and SetLastFitted read. Test-stand runs are passed on to
 * StandImport.
 */
#include "calibration/RawData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "calibration/CalConnection.h"
#include "calibration/CalibrationSchema.h"
#include "calibration/LibraryState.h"
#include "calibration/MeterLookup.h"
#include "calibration/RawSetMerge.h"
#include "calibration/SeriesPoints.h"
#include "calibration/StandImport.h"
#include "calibration/TablecurveResult.h"
#include "calibration/clsDataFit.h"
#include "calibration/misc.h"
#include "common/AnsiFile.h"
#include "common/FileFault.h"
#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

const QString kCurve = QStringLiteral("curve");
const QString kMerge = QStringLiteral("merge");
const QString kNoFittedData =
    QStringLiteral("No data for fitted curve in the database for series ");
const QString kObtainedFittedData =
    QStringLiteral("Obtained fitted data from database for series ");
const QString kRetrievingRawData =
    QStringLiteral("Retrieving old raw data from database in series ");

// Runs a member's body; an error is shown as "Error in RawData:<name>" and gives `neutral`.
template <typename Result, typename Body>
Result trapped(const char* name, Result neutral, Body&& body) {
    // The caller sees only the neutral value, such as false or an empty record, so an error and a
    // plain miss can look the same to it.
    try {
        return body();
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("RawData:") + QLatin1String(name), e);
        return neutral;
    }
}

// Removes all summary rows of the series; the table has no unique key on seriesID, so without this
// each insertSummary would add one more.
void deleteSummary(CalConnection& c, int32_t seriesID) {
    c.execute(QStringLiteral("DELETE FROM DataFitResults WHERE seriesID = ?"), {seriesID});
}

void insertSummary(CalConnection& c, int32_t seriesID, const QString& summary) {
    c.execute(QStringLiteral("INSERT INTO DataFitResults (seriesID, summary) VALUES (?, ?)"),
              {seriesID, summary});
}

// The curve rows in the form asked for: the points, or a 40-point curve (Strouhal in X for the
// ratio form).
void takeCurve(SeriesRecord& series, Recordset& curve, bool curve40, bool ratioForm) {
    // One of Fitted, Ratio40 and Fitted40 is filled and the other two keep what they held, so a
    // reader must know which form was asked for.
    if (!curve40)
        series.Fitted = misc::RecordsetToArray(curve);
    else if (ratioForm)
        series.Ratio40 = misc::RecordsetToCurve40Ratio(curve);
    else
        series.Fitted40 = misc::RecordsetToCurve40(curve);
}

}  // namespace

RawData::RawData(QObject* parent) : QObject(parent) {
    // The location and the last series belong to the thread, not to this object, so making a
    // RawData resets them for the others on the thread too. A location must therefore be set after
    // construction. One empty series is put in so that series(0) has an element to refer to.
    LibraryState::dbDir() = LibraryState::defaultDbDir();
    LibraryState::LastSeries().Series = {SeriesRecord{}};
}

// Defined here because deleting the object in m_oDF needs the complete type clsDataFit.
RawData::~RawData() = default;

// startFit handles events while it runs, so this can be called in the middle of a fit. The member
// keeps the value for the next fit, and m_oDF is set only while one is running.
void RawData::setBandPercent(float percent) {
    m_BandPercent = percent;
    if (m_oDF) m_oDF->setBandPercent(percent);  // reaches a fit that is running
}

DbPathRecord RawData::dbDir() const {
    return LibraryState::dbDir();
}

void RawData::setDbDir(const DbPathRecord& location) {
    LibraryState::dbDir() = location;
}

DbPathRecord RawData::dbDirSetByString(const QString& sPath) {
    LibraryState::dbDir() = modTVIcommon::SplitPath(sPath);
    return LibraryState::dbDir();
}

QString RawData::Path() const {
    return QCoreApplication::applicationDirPath();
}

// ---- Look-ups

SeriesInfoRecord RawData::lookUp(CalConnection& c, const QString& MeterSN, int16_t ReCalID,
                                 const QString& SeriesName) {
    // The meter table is searched first, through its series when a name is given, and then the
    // master list. A series name that is missing under the meter therefore still leads to the
    // master list, where the name plays no part.
    SeriesInfoRecord record;
    auto row = SeriesName.isEmpty() ? MeterLookup::meter(c, MeterSN, ReCalID)
                                    : MeterLookup::series(c, MeterSN, SeriesName, ReCalID);
    if (row) {
        record.Kind = SeriesInfoRecord::InMeter;
        record.SerialNumberAdjusted = row->SerialNumberAdjusted;
        // Only a search by name puts a series into the record, so series(0) may be used only after
        // a look-up with a name that gave InMeter.
        if (!SeriesName.isEmpty()) {
            SeriesRecord series;
            series.Name = SeriesName;
            series.SeriesID = row->SeriesID;
            record.Series.push_back(series);
        }
    } else if ((row = MeterLookup::master(c, MeterSN, ReCalID))) {
        record.Kind = SeriesInfoRecord::InMasterList;
    } else {
        record.Kind = SeriesInfoRecord::NotFound;
        // -1 marks the miss here; FindLastCalID turns it into 0 for its callers.
        record.MeterID = -1;
        return record;
    }
    // row is the meter row or the master list row by now, since the condition above assigns it.
    record.MeterID = row->ID;
    record.ReCalID = row->ReCalID;
    record.MeterSN = MeterSN;
    return record;
}

SeriesInfoRecord RawData::findMeterInfo(const QString& MeterSN, QSqlDatabase* conn, int16_t ReCalID,
                                        const QString& SeriesName) {
    // With the caller's connection the look-up also sees rows that its open transaction has not
    // committed yet.
    return trapped("findMeterInfo", SeriesInfoRecord{}, [&] {
        CalConnection c(conn);
        return lookUp(c, MeterSN, ReCalID, SeriesName);
    });
}

SeriesInfoRecord RawData::FindLastCalID(const QString& MeterSN, QSqlDatabase* conn) {
    return trapped("LastCalID", SeriesInfoRecord{}, [&] {
        CalConnection c(conn);
        // -1 asks for the newest calibration, and the empty name keeps series out of the search.
        SeriesInfoRecord record = lookUp(c, MeterSN, -1, {});
        if (record.Kind == SeriesInfoRecord::NotFound) record.MeterID = 0;
        return record;
    });
}

std::vector<QStringList> RawData::Series(const QString& MeterSN, int16_t ReCalID) {
    return trapped("series", std::vector<QStringList>{}, [&] {
        CalConnection c;
        // A negative ReCalID means the newest, so the look-up first settles the exact number that
        // the query below compares with.
        const SeriesInfoRecord meter = findMeterInfo(MeterSN, &c.db(), ReCalID);
        if (meter.Kind != SeriesInfoRecord::InMeter) return std::vector<QStringList>{};
        // Grouping folds equal names into one row, and MIN(series.ID) lists them in the order they
        // were first added. The LEFT JOIN gives a calibration without series one row with a null
        // name.
        Recordset rs = c.select(
            QStringLiteral("SELECT meter.SerialNumber AS SerialNumber, series.name AS name FROM "
                           "meter LEFT JOIN series ON meter.ID = series.meterid WHERE "
                           "meter.SerialNumber = ? AND meter.ReCalID = ? GROUP BY "
                           "meter.SerialNumber, series.name ORDER BY MIN(series.ID)"),
            {MeterSN, int(meter.ReCalID)});
        // One row without a name is a calibration without series.
        if (rs.atEnd() || (rs.RecordCount() == 1 && rs.isNull(QStringLiteral("name"))))
            return std::vector<QStringList>{};
        // Two lists of equal length: entry i of the first is the serial number and entry i of the
        // second the series name.
        std::vector<QStringList> result(2);
        for (; !rs.atEnd(); rs.MoveNext()) {
            result[0] << rs.textValue(QStringLiteral("SerialNumber"));
            result[1] << rs.textValue(QStringLiteral("name"));
        }
        return result;
    });
}

QStringList RawData::MetersAdjusted(const QString& MeterSN, bool& ArrayIsEmpty,
                                    std::vector<int16_t>& ReCalID) {
    // Set before the work, so the flag is right even if something fails on the way.
    ArrayIsEmpty = true;
    const QStringList adjusted = trapped("meters", QStringList{}, [&] {
        CalConnection c;
        Recordset rs =
            c.select(QStringLiteral("SELECT SerialNumberAdjusted, ReCalID FROM meter "
                                    "WHERE SerialNumber = ? ORDER BY ReCalID DESC, ID DESC"),
                     {MeterSN});
        QStringList names;
        std::vector<int16_t> numbers;
        for (; !rs.atEnd(); rs.MoveNext()) {
            names << rs.textValue(QStringLiteral("SerialNumberAdjusted"));
            numbers.push_back(rs.int16Value(QStringLiteral("ReCalID")));
        }
        // The caller's vector is replaced only when rows were found. After a miss or an error it
        // keeps its old content, so ArrayIsEmpty has to be checked first; otherwise number i
        // belongs to name i.
        if (!numbers.empty()) ReCalID = numbers;
        return names;
    });
    ArrayIsEmpty = adjusted.isEmpty();
    return adjusted;
}

QStringList RawData::Meters(bool& ArrayIsEmpty) {
    ArrayIsEmpty = true;
    const QStringList serials = trapped("meters", QStringList{}, [&] {
        CalConnection c;
        // One row for each serial number, placed by its first stored calibration. The column
        // ignores letter case, so "ab1" and "AB1" form one group.
        Recordset rs = c.select(QStringLiteral(
            "SELECT SerialNumber FROM meter GROUP BY SerialNumber ORDER BY MIN(ID)"));
        QStringList out;
        for (; !rs.atEnd(); rs.MoveNext()) out << rs.textValue(QStringLiteral("SerialNumber"));
        return out;
    });
    ArrayIsEmpty = serials.isEmpty();
    return serials;
}

bool RawData::DeleteSeries(const QString& MeterSN, const QString& Series, int16_t ReCalID) {
    return trapped("series", false, [&] {
        CalConnection c;
        // With a negative ReCalID this finds the newest calibration that has a series of this
        // name, which need not be the newest one of the meter.
        const SeriesInfoRecord found = findMeterInfo(MeterSN, &c.db(), ReCalID, Series);
        if (found.Kind != SeriesInfoRecord::InMeter) return false;
        // Only the series row goes. Its points and summary stay behind under an id that is not
        // given out again.
        c.execute(QStringLiteral("DELETE FROM series WHERE ID = ?"), {found.series(0).SeriesID});
        return true;
    });
}

// ---- The last series

DoubleArray2D RawData::LastMergedArray() const {
    return LibraryState::LastSeries().series(0).Merged;
}

DoubleArray2D RawData::LastFittedArray() const {
    return LibraryState::LastSeries().series(0).Fitted;
}

bool RawData::LastFittedRatioSort() {
    DoubleArray2D& fitted = LibraryState::LastSeries().series(0).Fitted;
    // There is no trap around this member, so the error reaches the caller.
    if (fitted.empty()) throw VbError::subscriptOutOfRange();
    // Reorders the shared last series itself, so LastFittedArray and SetLastFitted work with the
    // new order afterwards.
    modTVIcommon::QuickSort(fitted, 1, 1, 0, int(fitted.size()) - 1, false);
    return true;
}

// ---- Storing series

int32_t RawData::setMeterSN(const QString& MeterSerialNumber) {
    // Starting empty makes addCalibration use the serial number itself as the adjusted one.
    QString adjusted;
    return setMeterSN(MeterSerialNumber, adjusted);
}

int32_t RawData::setMeterSN(const QString& MeterSerialNumber, QString& MeterSNAdjusted) {
    return trapped("setMeterSN", int32_t(0), [&] {
        CalConnection c;
        // Begun before the newest number is read, so that the read and the insert belong to one
        // transaction.
        auto transaction = c.begin();
        const int32_t id = addCalibration(c, MeterSerialNumber, MeterSNAdjusted);
        // 0 means that the newest calibration could not be read; the transaction then ends without
        // a commit.
        if (id != 0) c.commit(*transaction);
        return id;
    });
}

int32_t RawData::addCalibration(CalConnection& c, const QString& MeterSerialNumber,
                                QString& MeterSNAdjusted) {
    emit StatusUpdate(QStringLiteral("Saving meter serial number ") + MeterSerialNumber);
    // Uses the same connection, so the read takes part in the transaction of setMeterSN.
    const SeriesInfoRecord last = FindLastCalID(MeterSerialNumber, &c.db());
    // Without the newest number there is nothing safe to count from.
    if (last.Kind == SeriesInfoRecord::Empty) return 0;
    // ReCalID has 16 bits: after 32767 the next number would turn negative, which the look-ups
    // take as a request for the newest.
    if (last.Kind != SeriesInfoRecord::NotFound &&
        last.ReCalID == std::numeric_limits<int16_t>::max())
        throw VbError::overflow();
    // An unknown serial number starts at 0, and after 4 comes 5. A serial number found only in the
    // master list goes on from its number there.
    const int16_t reCalID = last.Kind == SeriesInfoRecord::NotFound ? 0 : int16_t(last.ReCalID + 1);
    // Written through the reference, so the caller learns which adjusted number was stored.
    if (MeterSNAdjusted.isEmpty()) MeterSNAdjusted = MeterSerialNumber;
    const qint64 id =
        c.execute(QStringLiteral("INSERT INTO meter (SerialNumber, SerialNumberAdjusted, "
                                 "ReCalID) VALUES (?, ?, ?)"),
                  {MeterSerialNumber, MeterSNAdjusted, int(reCalID)});
    return int32_t(id);
}

bool RawData::SetRaw(const QString& SeriesName, const QString& MeterSerialNumber,
                     const DoubleArray2D& Table, int16_t dataSet, bool cleardb, int16_t ReCalID) {
    return trapped("SetRaw", false, [&] {
        // dataSet counts from 0 here: 0 stores into raw1 and 3 into raw4, whereas GetRaw takes 1
        // to 4. Another number raises before a connection is opened.
        const QString table = CalibrationSchema::rawTable(dataSet + 1);
        CalConnection c;
        const SeriesInfoRecord meter = findMeterInfo(MeterSerialNumber, &c.db(), ReCalID);
        // A serial number that stands only in the master list has no meter row to hang a series
        // on.
        if (meter.Kind != SeriesInfoRecord::InMeter) return false;
        auto transaction = c.begin();
        emit StatusUpdate(QStringLiteral("Querying series name in series ") + SeriesName);
        // Adds the series when it is missing, also when the call is only to clear.
        const int32_t seriesID = MeterLookup::seriesOfMeter(c, meter.MeterID, SeriesName);
        emit StatusUpdate(QStringLiteral("Removing old raw data in series ") + SeriesName);
        SeriesPoints::remove(c, table, seriesID);
        // The deletion is kept although the result is false, so false does not tell the caller
        // that nothing changed.
        if (cleardb) {
            c.commit(*transaction);
            return false;
        }
        emit StatusUpdate(QStringLiteral("Inserting new raw data in series ") + SeriesName);
        // Raising here leaves the transaction open, and its rollback brings back the old points
        // and takes away a series added above.
        if (Table.empty()) throw VbError::subscriptOutOfRange();  // nothing to store
        SeriesPoints::insert(c, table, seriesID, Table);
        c.commit(*transaction);
        return true;
    });
}

bool RawData::SetFitted(const QString& SeriesName, const QString& MeterSerialNumber,
                        const DoubleArray2D& arMerged, const DoubleArray2D& arFitted,
                        const QString& Details, bool cleardb, int16_t ReCalID) {
    return trapped("SetRaw", false, [&] {
        CalConnection c;
        // The series must exist already; unlike SetRaw, this call adds none.
        const SeriesInfoRecord found =
            findMeterInfo(MeterSerialNumber, &c.db(), ReCalID, SeriesName);
        if (found.Kind != SeriesInfoRecord::InMeter) return false;
        const int32_t seriesID = found.series(0).SeriesID;
        // Curve, summary and merged points are replaced together, so a failure halfway leaves the
        // old three as they were.
        auto transaction = c.begin();
        emit StatusUpdate(QStringLiteral("Removing old fitted data from database in series ") +
                          SeriesName);
        SeriesPoints::remove(c, kCurve, seriesID);
        emit StatusUpdate(
            QStringLiteral("Removing old DataFitResult summary from database in series ") +
            SeriesName);
        deleteSummary(c, seriesID);
        emit StatusUpdate(QStringLiteral("Removing old merged data from database in series ") +
                          SeriesName);
        SeriesPoints::remove(c, kMerge, seriesID);
        const QString summaryText =
            QStringLiteral("Inserting new DataFitResult summary into database in series ") +
            SeriesName;
        // Clearing still stores the summary when Details has text; curve and merged points stay
        // removed.
        if (cleardb) {
            if (!Details.isEmpty()) {
                emit StatusUpdate(summaryText);
                insertSummary(c, seriesID, Details);
            }
            c.commit(*transaction);
            return true;
        }
        // getFittedCurve refuses a stored curve of exactly one point, so none is written. The old
        // curve is gone by then in either case.
        if (arFitted.size() >= 2) {
            emit StatusUpdate(QStringLiteral("Inserting new fitted data into database in series ") +
                              SeriesName);
            SeriesPoints::insert(c, kCurve, seriesID, arFitted);
        }
        emit StatusUpdate(summaryText);
        // On this path a summary row is written even when Details is empty.
        insertSummary(c, seriesID, Details);
        if (arMerged.size() >= 2) {
            emit StatusUpdate(QStringLiteral("Inserting new merged data into database in series ") +
                              SeriesName);
            SeriesPoints::insert(c, kMerge, seriesID, arMerged);
        }
        c.commit(*transaction);
        return true;
    });
}

bool RawData::SetLastFitted(bool cleardb) {
    return trapped("SetLastRaw", false, [&] {
        // A copy: a status handler may replace the last series while it is stored.
        const SeriesInfoRecord last = LibraryState::LastSeries();
        // After a 40-point read the fitted points are not the stored curve: storing them would
        // delete the curve and write none.
        if (last.Kind != SeriesInfoRecord::InMeter || LibraryState::lastSeriesIsCurve40())
            return false;
        const SeriesRecord& series = last.series(0);
        // last.ReCalID is the exact number the look-up found, so a newer calibration added since
        // is not touched. SetFitted traps its own errors, and they arrive here as false.
        return SetFitted(series.Name, last.MeterSN, series.Merged, series.Fitted, series.Summary,
                         cleardb, last.ReCalID);
    });
}

// ---- Reading stored series

void RawData::readMergedAndSummary(CalConnection& c, SeriesRecord& series) {
    emit StatusUpdate(QStringLiteral("Retrieving old merged data from database in series ") +
                      series.Name);
    Recordset merged = SeriesPoints::select(c, kMerge, series.SeriesID);
    series.Merged = misc::RecordsetToArray(merged);
    emit StatusUpdate(QStringLiteral("Retrieving old Fitted Details from database in series ") +
                      series.Name);
    Recordset summary = c.select(QStringLiteral("SELECT summary FROM DataFitResults WHERE seriesID "
                                                "= ? ORDER BY rowid LIMIT 1"),
                                 {series.SeriesID});
    // Without a summary row the text stays as it was.
    if (!summary.atEnd()) series.Summary = summary.textValue(QStringLiteral("summary"));
}

// The common frame of the readers: it opens the connection, finds the series and lets read fill it
// in place. A miss, a false from read and a trapped error all give an empty record, so callers
// have to test Kind.
SeriesInfoRecord RawData::readStored(
    const char* errorName, const QString& SeriesName, const QString& MeterSN, QSqlDatabase* conn,
    int16_t ReCalID, const std::function<bool(CalConnection&, SeriesRecord&)>& read) {
    return trapped(errorName, SeriesInfoRecord{}, [&] {
        CalConnection c(conn);
        SeriesInfoRecord record = findMeterInfo(MeterSN, &c.db(), ReCalID, SeriesName);
        if (record.Kind != SeriesInfoRecord::InMeter) return SeriesInfoRecord{};
        return read(c, record.series(0)) ? record : SeriesInfoRecord{};
    });
}

SeriesInfoRecord RawData::getFittedCurve(const QString& SeriesName, const QString& MeterSN,
                                         QSqlDatabase* conn, int16_t ReCalID,
                                         bool bPellinorFormat) {
    // A name such as "Rotor Ratio" counts as well, but only when the 40-point form is asked for.
    const bool ratio =
        bPellinorFormat && SeriesName.contains(QStringLiteral("ratio"), Qt::CaseInsensitive);
    const SeriesInfoRecord record =
        readStored("getFittedCurve", SeriesName, MeterSN, conn, ReCalID,
                   [&](CalConnection& c, SeriesRecord& series) {
                       // The ratio form puts Strouhal into X, so its rows are read in Strouhal
                       // order.
                       Recordset curve = SeriesPoints::select(
                           c, kCurve, series.SeriesID,
                           ratio ? SeriesPoints::Order::Strouhal : SeriesPoints::Order::Stored);
                       // A single stored point is no curve; no points at all still delivers the
                       // series.
                       if (curve.RecordCount() == 1) {
                           // Returning false drops the whole record, and the last series then
                           // stays what it was.
                           emit StatusUpdate(kNoFittedData + SeriesName);
                           return false;
                       }
                       takeCurve(series, curve, bPellinorFormat, ratio);
                       emit StatusUpdate(kObtainedFittedData + SeriesName);
                       readMergedAndSummary(c, series);
                       return true;
                   });
    // The flag goes along because SetLastFitted refuses to store after a 40-point read.
    if (record.Kind == SeriesInfoRecord::InMeter)
        LibraryState::replaceLastSeries(record, bPellinorFormat);
    return record;
}

SeriesInfoRecord RawData::GetRaw(const QString& SeriesName, const QString& MeterSN, int16_t dataSet,
                                 QSqlDatabase* conn, int16_t ReCalID) {
    return readStored("GetRaw", SeriesName, MeterSN, conn, ReCalID,
                      [&](CalConnection& c, SeriesRecord& series) {
                          // Takes 1 to 4; another number raises inside the trap and so ends in an
                          // empty record. Only this one set is read, and the last series is not
                          // touched.
                          const QString table = CalibrationSchema::rawTable(dataSet);
                          emit StatusUpdate(kRetrievingRawData + SeriesName);
                          Recordset rs = SeriesPoints::select(c, table, series.SeriesID);
                          series.Raw(dataSet).Points = misc::RecordsetToArray(rs);
                          return true;
                      });
}

SeriesInfoRecord RawData::GetAllInfo(const QString& SeriesName, const QString& MeterSN,
                                     QSqlDatabase* conn, int16_t ReCalID, bool bPellinorFormat) {
    // Only the whole name "ratio" orders the curve by Strouhal here.
    const bool ratio =
        bPellinorFormat && SeriesName.compare(QStringLiteral("ratio"), Qt::CaseInsensitive) == 0;
    return readStored(
        "GetRaw", SeriesName, MeterSN, conn, ReCalID, [&](CalConnection& c, SeriesRecord& series) {
            // Each set fills either Curve40 or Points, and the other keeps its default.
            for (int k = 1; k <= 4; ++k) {
                emit StatusUpdate(kRetrievingRawData + SeriesName);
                Recordset rs =
                    SeriesPoints::select(c, CalibrationSchema::rawTable(k), series.SeriesID);
                if (bPellinorFormat)
                    series.Raw(k).Curve40 = misc::RecordsetToCurve40(rs);
                else
                    series.Raw(k).Points = misc::RecordsetToArray(rs);
            }
            // Apart from the ratio case the curve comes in Roshko order, where getFittedCurve uses
            // the stored order.
            Recordset curve = SeriesPoints::select(
                c, kCurve, series.SeriesID,
                ratio ? SeriesPoints::Order::Strouhal : SeriesPoints::Order::Roshko);
            // A single point leaves out only the curve; the raw sets, merged points and summary
            // are still delivered, whereas getFittedCurve gives up the whole record.
            if (curve.RecordCount() == 1) {
                emit StatusUpdate(kNoFittedData + SeriesName);
            } else {
                // The ratio form is switched off, so a 40-point curve goes into Fitted40 even for
                // the ratio series; only its row order differs.
                takeCurve(series, curve, bPellinorFormat, false);
                emit StatusUpdate(kObtainedFittedData + SeriesName);
            }
            readMergedAndSummary(c, series);
            return true;
        });
}

// ---- Merge and fit

void RawData::setRangeQuestion(std::function<int(const QString&)> question) {
    // With no question set, rangeAccepted just shows its text and treats the answer as Abort.
    m_rangeQuestion = std::move(question);
}

DoubleArray2D RawData::determineFittedCurve(const QString& SeriesName, const QString& MeterSN,
                                            bool& ArrayIsEmpty, double& Predicted_Xmin,
                                            double& Predicted_Xmax, const QString& Label_Xaxis,
                                            const QString& Label_Yaxis, bool bInverted,
                                            int16_t ReCalID) {
    ArrayIsEmpty = true;
    return trapped("determineFittedCurve", DoubleArray2D{}, [&] {
        CalConnection c;
        const SeriesInfoRecord found = misc::getSeriesID(SeriesName, MeterSN, &c.db(), ReCalID);
        // Must come before mergedRawSets and startFit, which take the series name and meter number
        // from the last series. It also happens on a miss, so an earlier result cannot pass for
        // this one.
        LibraryState::replaceLastSeries(found);
        if (found.Kind != SeriesInfoRecord::InMeter) return DoubleArray2D{};
        // Works on a copy, because handlers that run during the fit may replace the last series.
        SeriesInfoRecord working = found;
        emit StatusUpdate(QStringLiteral("Determining fitted data from saved raw data in series ") +
                          SeriesName);
        const DoubleArray2D merged = mergedRawSets(c, working.series(0), bInverted);
        // A refused range gives an empty result with ArrayIsEmpty still true. After Retry the
        // limits have changed, and the fit below uses the new ones.
        if (merged.empty() || !rangeAccepted(merged, Predicted_Xmin, Predicted_Xmax))
            return DoubleArray2D{};
        const DoubleArray2D fitted = startFit(merged, ArrayIsEmpty, Predicted_Xmin,
                                              Predicted_Xmax, Label_Xaxis, Label_Yaxis);
        // The copy already holds the four raw sets. It now gets the curve, the merged points and
        // the summary that startFit left in the last series, and then replaces it, which also
        // clears the 40-point flag.
        working.series(0).Fitted = fitted;
        working.series(0).Merged = merged;
        working.series(0).Summary = LibraryState::LastSeries().series(0).Summary;
        LibraryState::replaceLastSeries(working);
        return fitted;
    });
}

// Raw sets 1 to 4 read into `series`; every one of two or more points sorted and merged, the
// first such set starting. Empty when a merge failed (it has been reported); no set of two
// points raises Subscript out of range.
DoubleArray2D RawData::mergedRawSets(CalConnection& c, SeriesRecord& series, bool bInverted) {
    static const char* const sorting[] = {"Sorting raw1 data in series ",
                                          "Sorting Raw2 data in series ",
                                          "Sorting Raw3 data in series ",
                                          "Sorting Raw4 data in series "};
    const QString name = LibraryState::LastSeries().series(0).Name;
    DoubleArray2D merged;
    for (int k = 1; k <= 4; ++k) {
        DoubleArray2D& set = series.Raw(k).Points;
        // Written into the caller's series even when the set is too short to merge, so the last
        // series shows it afterwards.
        set = misc::getRSvalues(CalibrationSchema::rawTable(k), series.SeriesID, &c.db());
        // One point has upper bound 0 and is passed over; two points have 1 and take part.
        if (misc::SafeUBound(set) < 1) continue;
        emit StatusUpdate(QLatin1String(sorting[k - 1]) + series.Name);
        // rangeAccepted reads the first and last merged rows as the lowest and highest X, so it
        // depends on this sorting.
        modTVIcommon::QuickSort(set, 0, 1, 0, misc::SafeUBound(set), true);
        if (merged.empty()) {
            merged = set;
            continue;
        }
        // With sets 1, 2 and 4 usable, 2 is merged into 1 and then 4 into that result. The flag
        // starts as true, so a merge counts only if it clears it.
        bool failed = true;
        merged = RawSetMerge::consolidateRaw(merged, set, failed, bInverted, m_RatioCurve, name,
                                             [this](const QString& s) { emit StatusUpdate(s); });
        if (failed) return {};
    }
    if (merged.empty()) throw VbError::subscriptOutOfRange();
    return merged;
}

bool RawData::rangeAccepted(const DoubleArray2D& merged, double& Predicted_Xmin,
                            double& Predicted_Xmax) {
    // Needs at least one row; determineFittedCurve turns an empty merge away before the call.
    const double lo = merged.front()[0];
    const double hi = merged.back()[0];
    // The raw data has to cover the whole predicted range: raw 2 to 10 accepts 3 to 9, but 1 to 9
    // falls through to the question.
    if (lo <= Predicted_Xmin && hi >= Predicted_Xmax) return true;
    // Abort stands unless an answer replaces it, so an unattended run stops here without showing a
    // message.
    int answer = Abort;
    if (!m_Unattended) {
        const QString text =
            QStringLiteral("Min/Max values are out of range of raw data\r\nMin X : ") +
            ValueText::fromDouble(Predicted_Xmin) + QStringLiteral("\t\tMin Raw : ") +
            ValueText::fromDouble(lo) + QStringLiteral("\r\nMax X : ") +
            ValueText::fromDouble(Predicted_Xmax) + QStringLiteral("\tMax Raw : ") +
            ValueText::fromDouble(hi) +
            QStringLiteral("\r\n\r\nPress 'Abort' to cancel, 'Retry' to set Min/Max to Raw "
                           "min/max or 'Ignore' to continue.");
        if (m_rangeQuestion)
            answer = m_rangeQuestion(text);
        else
            Notifier::show(text);
    }
    // Retry replaces both limits through the references, also the one that was in range: 1 to 9
    // over raw data from 2 to 10 becomes 2 to 10. Ignore leaves them alone.
    if (answer == Retry) {
        Predicted_Xmin = lo;
        Predicted_Xmax = hi;
    } else if (answer != Ignore) {
        emit StatusUpdate(QStringLiteral("Aborted CurveFit MIN/MAX out of Raw range"));
        return false;
    }
    return true;
}

DoubleArray2D RawData::startFit(const DoubleArray2D& merged, bool& ArrayIsEmpty,
                                double& Predicted_Xmin, double& Predicted_Xmax,
                                const QString& Label_Xaxis, const QString& Label_Yaxis) {
    ArrayIsEmpty = true;
    // replaceLastSeries assigns into this same record, so the reference stays valid even if a
    // handler replaces the series while the fit runs.
    SeriesInfoRecord& last = LibraryState::LastSeries();
    try {
        // Held in the member rather than in a local, so that setBandPercent can reach the running
        // fit.
        m_oDF = std::make_unique<clsDataFit>(Path());
        connect(m_oDF.get(), &clsDataFit::Progress, this, &RawData::FittingProgress);
        connect(m_oDF.get(), &clsDataFit::StatusUpdate, this, [this](const QString& s) {
            emit StatusUpdate(s);
            // Keeps the program responsive during a long fit, at the price that other members of
            // this object can be called before fitCurve has returned.
            QCoreApplication::processEvents();
        });
        m_oDF->setRatioCurve(m_RatioCurve);
        m_oDF->LoadEquations();
        m_oDF->setBandPercent(m_BandPercent);
        m_oDF->setNumberOfFittedPoints(m_NumberOfFittedPoints);
        m_oDF->setIgnoreResiduals(m_IgnoreResiduals);
        m_oDF->setMeterSN(last.MeterSN);
        m_oDF->setSeriesName(last.series(0).Name);
        // Stored before the fit, so the merged points are there even when the fit throws.
        last.series(0).Merged = merged;
        last.series(0).Fitted = m_oDF->fitCurve(merged, ArrayIsEmpty, Predicted_Xmin,
                                                Predicted_Xmax, Label_Xaxis, Label_Yaxis);
        // The details have to be fetched before the reset below destroys the fit object.
        m_DataFitResultDetails = m_oDF->ResultDetails();
        last.series(0).Summary = m_DataFitResultDetails;
        m_oDF.reset();
        return last.series(0).Fitted;
    } catch (const std::exception& e) {
        // Released before the message, so that a setBandPercent call arriving meanwhile finds no
        // finished fit.
        m_oDF.reset();
        Notifier::reportError(QStringLiteral("RawData:startFit"), e);
        // The error ends here, so determineFittedCurve carries on with an empty curve.
        return {};
    }
}

// ---- Curve-fit result files

DoubleArray2D RawData::readTCresults(const QString& sResultPath, bool& ArrayIsEmpty) {
    ArrayIsEmpty = true;
    return trapped("readTCresults", DoubleArray2D{}, [&] {
        if (!QFileInfo::exists(sResultPath)) {
            emit StatusUpdate(QStringLiteral("Missing file to read fitted data: ") + sResultPath);
            // A missing file is shown to the user and gives an empty result; it does not go
            // through the error report of trapped.
            Notifier::show(QStringLiteral("File not found"));
            return DoubleArray2D{};
        }
        emit StatusUpdate(QStringLiteral("Reading file: ") + sResultPath);
        QString error;
        const std::optional<QString> text = AnsiFile::read(sResultPath, &error);
        if (!text)
            throw VbError::service(
                FileFault::named(QStringLiteral("Fit results"), sResultPath, error));
        // Moved aside before it is examined, so no file is read twice.
        const QString saved = sResultPath + QStringLiteral(".sav");
        // QFile::rename does not overwrite, so an earlier .sav has to go first; only the latest
        // one is kept.
        if (QFileInfo::exists(saved)) {
            // Windows refuses to delete a read-only file, so write permission is added before the
            // removal.
            QFile::setPermissions(saved, QFile::permissions(saved) | QFileDevice::WriteOwner);
            if (!QFile::remove(saved)) throw VbError::service(QStringLiteral("Cannot delete ") + saved);
        }
        // From here on the points exist only in memory and in the .sav file; a later failure in
        // the caller does not bring the original back.
        if (!QFile::rename(sResultPath, saved))
            throw VbError::service(QStringLiteral("Cannot rename ") + sResultPath);
        // An empty file has been moved aside too, and ArrayIsEmpty stays true.
        if (text->isEmpty()) return DoubleArray2D{};
        emit StatusUpdate(QStringLiteral("Cleaning data from Tablecurve format"));
        DoubleArray2D points = TablecurveResult::parse(*text);
        if (points.empty()) return points;
        emit StatusUpdate(QStringLiteral("Sorting fitted data"));
        modTVIcommon::QuickSort(points, 0, 1, 0, misc::SafeUBound(points), true);
        ArrayIsEmpty = false;
        return points;
    });
}

DoubleArray2D RawData::ImportCurvedData(const QString& sFilepath, const QString& SeriesName,
                                        const QString& MeterSN, bool& ArrayIsEmpty,
                                        int16_t ReCalID) {
    ArrayIsEmpty = true;
    return trapped("ImportCurvedData", DoubleArray2D{}, [&] {
        CalConnection c;
        // The series is checked before the file is read, because reading renames it: with an
        // unknown series the file stays in place.
        const SeriesInfoRecord found = findMeterInfo(MeterSN, &c.db(), ReCalID, SeriesName);
        if (found.Kind != SeriesInfoRecord::InMeter) return DoubleArray2D{};
        bool unread = true;
        DoubleArray2D points = readTCresults(sFilepath, unread);
        // The number of points decides here and not the flag, since a single point is not stored
        // as a curve.
        if (misc::SafeUBound(points) < 1) return DoubleArray2D{};
        const int32_t seriesID = found.series(0).SeriesID;
        auto transaction = c.begin();  // the old curve stays unless the new one is stored whole
        emit StatusUpdate(QStringLiteral("Removing old fitted data from databasse for series ") +
                          SeriesName);
        // Only the curve is replaced; merged points and summary of the series stay as stored.
        SeriesPoints::remove(c, kCurve, seriesID);
        emit StatusUpdate(
            QStringLiteral("Inserting new fitted data into database for series ") + SeriesName);
        SeriesPoints::insert(c, kCurve, seriesID, points);
        c.commit(*transaction);
        // Cleared only after the commit, so a failure while storing leaves it true.
        ArrayIsEmpty = false;
        return points;
    });
}

// ---- Test-stand runs

SeriesInfoRecord RawData::importCaldb(const QString& MeterSN, QSqlDatabase& conn_calDB,
                                      const QStringList& JobID_RawA, const QStringList& JobID_RawB,
                                      const QStringList& FluidName, const QStringList& OperatorName,
                                      bool Create_RotorA_SumSeries, bool Create_RotorB_SumSeries,
                                      bool Create_RotorAB_SumSeries, bool Create_Ratio_Series,
                                      int16_t StandID, int16_t PositionID,
                                      QSqlDatabase* Conn_curveDB, int16_t ReCalID) {
    // The braces pack the arguments by position into one group of lists and one of flags. Two
    // swapped entries of the same type would still compile, so the order here must match the
    // fields they fill.
    return StandImport(*this).importCaldb(
        MeterSN, conn_calDB, {JobID_RawA, JobID_RawB, FluidName, OperatorName},
        {Create_RotorA_SumSeries, Create_RotorB_SumSeries, Create_RotorAB_SumSeries,
         Create_Ratio_Series},
        StandID, PositionID, Conn_curveDB, ReCalID);
}

bool RawData::copyCaldb(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB,
                        QSqlDatabase& conn_calDB, QSqlDatabase& Conn_curveDB) {
    // Needs both databases from the caller, as references, whereas importCaldb takes the curve
    // database as an optional pointer.
    return StandImport(*this).copyCaldb(CalSetupID, JobID_RawA, JobID_RawB, conn_calDB,
                                        Conn_curveDB);
}

QStringList RawData::getJobID(const QString& MeterSN, int16_t ReCalID) {
    return StandImport(*this).getJobID(MeterSN, ReCalID);
}

}  // namespace zeq
