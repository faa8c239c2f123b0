#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calibration/SeriesInfoRecord.h"
#include "common/DbPathRecord.h"
#include "common/DoubleArray2D.h"

namespace zeq {

class CalConnection;
class clsDataFit;

// The calibration library's class: meters' calibration series in the calibration database
// (look-ups, stored raw, merged and fitted points and fit reports). The database location and
// the last series are held once per thread for every RawData (LibraryState). A connection
// argument left absent (nullptr) makes the member open its own to that location and close it
// before returning. A negative ReCalID means the newest calibration of the serial number.
// Every public database member traps its errors, shows "Error in RawData:<name>" and returns
// its neutral result.
class RawData : public QObject {
    Q_OBJECT
  public:
    explicit RawData(QObject* parent = nullptr);
    ~RawData() override;

    QString DataFitResultDetails() const { return m_DataFitResultDetails; }
    void setDataFitResultDetails(const QString& text) { m_DataFitResultDetails = text; }
    int16_t NumberOfFittedPoints() const { return m_NumberOfFittedPoints; }
    void setNumberOfFittedPoints(int16_t n) { m_NumberOfFittedPoints = n; }
    QString ExternalID() const { return m_ExternalID; }
    void setExternalID(const QString& id) { m_ExternalID = id; }
    bool Unattended() const { return m_Unattended; }
    void setUnattended(bool unattended) { m_Unattended = unattended; }
    bool RatioCurve() const { return m_RatioCurve; }
    void setRatioCurve(bool ratioCurve) { m_RatioCurve = ratioCurve; }
    bool IgnoreResiduals() const { return m_IgnoreResiduals; }
    void setIgnoreResiduals(bool ignore) { m_IgnoreResiduals = ignore; }
    float BandPercent() const { return m_BandPercent; }
    void setBandPercent(float percent);

    // The library's database location (a copy), and its replacement.
    DbPathRecord dbDir() const;
    void setDbDir(const DbPathRecord& location);
    DbPathRecord dbDirSetByString(const QString& sPath);
    // The folder that holds the program and its library.
    QString Path() const;

    // Look-ups.
    SeriesInfoRecord findMeterInfo(const QString& MeterSN, QSqlDatabase* conn = nullptr,
                                   int16_t ReCalID = -1, const QString& SeriesName = {});
    SeriesInfoRecord FindLastCalID(const QString& MeterSN, QSqlDatabase* conn = nullptr);
    // Serial number (column 0) and series name (column 1) of every series of one calibration:
    // result[column][row]; empty when there is nothing to list.
    std::vector<QStringList> Series(const QString& MeterSN, int16_t ReCalID = -1);
    // Every calibration of a serial number, newest first: the adjusted serial numbers, with
    // their re-calibration numbers in ReCalID (left as it was when there is none).
    QStringList MetersAdjusted(const QString& MeterSN, bool& ArrayIsEmpty,
                               std::vector<int16_t>& ReCalID);
    QStringList Meters(bool& ArrayIsEmpty);
    // Deletes the "series" row alone; its points and report rows stay behind.
    bool DeleteSeries(const QString& MeterSN, const QString& Series, int16_t ReCalID = -1);

    // The last series. These trap nothing: without a series entry (or, for the sort, without
    // fitted points) they raise Subscript out of range.
    DoubleArray2D LastMergedArray() const;
    DoubleArray2D LastFittedArray() const;
    // Orders the last fitted points by Strouhal, largest first.
    bool LastFittedRatioSort();

    // Storing series. Each write runs in one transaction: a failure leaves the stored series as
    // it was.
    int32_t setMeterSN(const QString& MeterSerialNumber);
    int32_t setMeterSN(const QString& MeterSerialNumber, QString& MeterSNAdjusted);
    bool SetRaw(const QString& SeriesName, const QString& MeterSerialNumber,
                const DoubleArray2D& Table, int16_t dataSet, bool cleardb, int16_t ReCalID = -1);
    bool SetFitted(const QString& SeriesName, const QString& MeterSerialNumber,
                   const DoubleArray2D& arMerged, const DoubleArray2D& arFitted,
                   const QString& Details, bool cleardb, int16_t ReCalID = -1);
    bool SetLastFitted(bool cleardb);

    // Reading stored series.
    SeriesInfoRecord getFittedCurve(const QString& SeriesName, const QString& MeterSN,
                                    QSqlDatabase* conn = nullptr, int16_t ReCalID = -1,
                                    bool bPellinorFormat = false);
    SeriesInfoRecord GetRaw(const QString& SeriesName, const QString& MeterSN, int16_t dataSet,
                            QSqlDatabase* conn = nullptr, int16_t ReCalID = -1);
    SeriesInfoRecord GetAllInfo(const QString& SeriesName, const QString& MeterSN,
                                QSqlDatabase* conn = nullptr, int16_t ReCalID = -1,
                                bool bPellinorFormat = false);

    // Merge and fit: the series' raw sets 1 to 4, each sorted by X, merged pairwise (the first
    // set of two or more points starts), the requested range checked against the merged data
    // and the fitter run. The merged and fitted points and the report stay in the last series
    // and in DataFitResultDetails; nothing is written. ArrayIsEmpty is True unless points come
    // back.
    DoubleArray2D determineFittedCurve(const QString& SeriesName, const QString& MeterSN,
                                       bool& ArrayIsEmpty, double& Predicted_Xmin,
                                       double& Predicted_Xmax, const QString& Label_Xaxis,
                                       const QString& Label_Yaxis, bool bInverted,
                                       int16_t ReCalID = -1);
    // The answer to the range question: the Abort, Retry and Ignore buttons' numbers.
    enum RangeAnswer : int { Abort = 3, Retry = 4, Ignore = 5 };
    // Asks the range question of determineFittedCurve (the program shows a box). Without one
    // the text is shown and the answer is Abort.
    void setRangeQuestion(std::function<int(const QString&)> question);

    // Curve-fit result files: the points of one (the file is then renamed to its path + ".sav"),
    // and their import as the fitted curve of a stored series.
    DoubleArray2D readTCresults(const QString& sResultPath, bool& ArrayIsEmpty);
    DoubleArray2D ImportCurvedData(const QString& sFilepath, const QString& SeriesName,
                                   const QString& MeterSN, bool& ArrayIsEmpty,
                                   int16_t ReCalID = -1);

    // Test-stand runs of a meter (parallel arrays, one run per index) copied into the calibration
    // database under their set-ups, and on request the rotor series derived from them. With
    // Unattended set, a failure is told by StatusUpdate instead of a box.
    SeriesInfoRecord importCaldb(const QString& MeterSN, QSqlDatabase& conn_calDB,
                                 const QStringList& JobID_RawA, const QStringList& JobID_RawB,
                                 const QStringList& FluidName, const QStringList& OperatorName,
                                 bool Create_RotorA_SumSeries = false,
                                 bool Create_RotorB_SumSeries = false,
                                 bool Create_RotorAB_SumSeries = false,
                                 bool Create_Ratio_Series = false, int16_t StandID = -1,
                                 int16_t PositionID = -1, QSqlDatabase* Conn_curveDB = nullptr,
                                 int16_t ReCalID = -1);
    // One run's jobs copied under a set-up (its earlier points removed first).
    bool copyCaldb(int32_t CalSetupID, const QString& JobID_RawA, const QString& JobID_RawB,
                   QSqlDatabase& conn_calDB, QSqlDatabase& Conn_curveDB);
    // The stand job id of every stored point of the calibration.
    QStringList getJobID(const QString& MeterSN, int16_t ReCalID = -1);

  signals:
    void FittingProgress(int16_t finishedStep, int16_t maxSteps);
    void StatusUpdate(const QString& sMessage);

  private:
    // The import writes the meter's row in its own transaction.
    friend class StandImport;

    SeriesInfoRecord lookUp(CalConnection& c, const QString& MeterSN, int16_t ReCalID,
                            const QString& SeriesName);
    // The meter's next calibration row, written on `c` within the caller's transaction (the
    // status line says so); 0 when there is nothing safe to count from.
    int32_t addCalibration(CalConnection& c, const QString& MeterSerialNumber,
                           QString& MeterSNAdjusted);
    void readMergedAndSummary(CalConnection& c, SeriesRecord& series);
    // The readers' common start: the series looked up on the given or our own connection, then
    // `read` fills it (False gives the empty record). Not found: the empty record, silently.
    SeriesInfoRecord readStored(const char* errorName, const QString& SeriesName,
                                const QString& MeterSN, QSqlDatabase* conn, int16_t ReCalID,
                                const std::function<bool(CalConnection&, SeriesRecord&)>& read);

    DoubleArray2D startFit(const DoubleArray2D& merged, bool& ArrayIsEmpty, double& Predicted_Xmin,
                           double& Predicted_Xmax, const QString& Label_Xaxis,
                           const QString& Label_Yaxis);
    DoubleArray2D mergedRawSets(CalConnection& c, SeriesRecord& series, bool bInverted);
    // False when the fit is not to run; Retry moves the range to the merged data's.
    bool rangeAccepted(const DoubleArray2D& merged, double& Predicted_Xmin, double& Predicted_Xmax);

    // The fitter while a fit runs.
    std::unique_ptr<clsDataFit> m_oDF;
    std::function<int(const QString&)> m_rangeQuestion;
    QString m_DataFitResultDetails;
    int16_t m_NumberOfFittedPoints = 40;
    QString m_ExternalID;
    bool m_Unattended = false;
    bool m_RatioCurve = false;
    bool m_IgnoreResiduals = false;
    float m_BandPercent = 0;
};

}  // namespace zeq
