#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "calibration/RawData.h"
#include "common/DoubleArray2D.h"
#include "common/Notifier.h"
#include "common/SqlConnection.h"

namespace zeq::test {

// A fresh calibration database for each test, a RawData pointed at it, the status texts it
// raises and the messages shown.
class CalibrationFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    QSqlDatabase& db() { return m_connection->db(); }
    qint64 addMeter(const QString& serial, int reCalID, const QVariant& adjusted = QVariant());
    void addMaster(int id, const QString& serial, int reCalID);
    qint64 addSeries(qint64 meterID, const QString& name);
    void addPoints(const QString& table, qint64 seriesID, const DoubleArray2D& points);
    void addSummary(qint64 seriesID, const QVariant& summary);
    void exec(const QString& sql);
    // Rows of a table, all or only of one series.
    int count(const QString& table, qint64 seriesID = -1);
    DoubleArray2D stored(const QString& table, qint64 seriesID);

    QString path;
    std::unique_ptr<RawData> raw;
    QStringList statuses;
    RecordingNotifier notifier;

  private:
    std::unique_ptr<SqlConnection> m_connection;
};

}  // namespace zeq::test
