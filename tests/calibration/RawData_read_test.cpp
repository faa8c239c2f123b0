/*
 * Checks what RawData reads back for a meter and series: the fitted and merged points, raw sets
 * and summary, as full lists or as 40-point records. SetUp fills two calibrations of one meter,
 * and the tests compare whole records, a default-constructed SeriesInfoRecord meaning that nothing
 * was delivered. getFittedCurve and GetAllInfo take the same arguments but differ in the order of
 * the points, in how they treat a curve of one row and in whether they replace the library's last
 * series.
 */
#include <gtest/gtest.h>

#include "calibration/LibraryState.h"
#include "calibration/RawData.h"
#include "common/modTVIcommon.h"
#include "tests/calibration/CalibrationFixture.h"

using namespace zeq;

namespace {

// Roshko rises in steps of 0.1, most of which a float cannot hold exactly, so the narrowing to
// single precision shows in a comparison.
DoubleArray2D rising(int n) {
    DoubleArray2D points;
    for (int i = 0; i < n; ++i) points.push_back({1000.0 + i * 0.1, 0.5 - i * 0.001});
    return points;
}

// Meter A100 with calibrations 0 and 1; "Rotor A" in both (the newer one fitted), "Ratio" and
// "Sum-Ratio" in calibration 1 with curves stored out of order.
class Read : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        cal0 = addMeter("A100", 0, "A100");
        cal1 = addMeter("A100", 1, "A100-R1");
        oldRotorA = addSeries(cal0, "Rotor A");
        rotorA = addSeries(cal1, "Rotor A");
        ratio = addSeries(cal1, "Ratio");
        sumRatio = addSeries(cal1, "Sum-Ratio");
        // Values unlike those of the newer calibration, so that a read from the wrong one shows at
        // once.
        addPoints("curve", oldRotorA, {{9, 9}, {8, 8}});
        addPoints("curve", rotorA, kCurve);
        addPoints("merge", rotorA, {{1, 0.51}, {2, 0.41}});
        addPoints("raw1", rotorA, {{1, 0.5}, {1.5, 0.45}});
        // A raw set of one point is delivered as it is, unlike a curve of one row.
        addPoints("raw4", rotorA, {{4, 0.2}});
        addSummary(rotorA, "fit report");
        // A second summary for the same series: the reads must deliver the first one.
        addSummary(rotorA, "second report");
        for (qint64 s : {ratio, sumRatio}) addPoints("curve", s, kRatioCurve);
    }
    // Stored as 3, 1, 2 to tell the stored order from an order by Roshko.
    const DoubleArray2D kCurve = {{3, 0.3}, {1, 0.5}, {2, 0.4}};
    // Strouhal falls as Roshko rises, so the expected ratio order 3, 2, 1 by Roshko is also 0.1,
    // 0.2, 0.3 by Strouhal.
    const DoubleArray2D kRatioCurve = {{1, 0.3}, {3, 0.1}, {2, 0.2}};
    qint64 cal0 = 0, cal1 = 0, oldRotorA = 0, rotorA = 0, ratio = 0, sumRatio = 0;
};

// Builds the expected 40-point record: values narrow to float, points past the fortieth are
// dropped and unused places keep their default. With swap, Strouhal goes into X and Roshko into Y.
Curve40Record curve40(const DoubleArray2D& points, bool swap = false) {
    Curve40Record c;
    for (std::size_t i = 0; i < points.size() && i < 40; ++i) {
        c.X[i] = float(points[i][swap ? 1 : 0]);
        c.Y[i] = float(points[i][swap ? 0 : 1]);
    }
    return c;
}

}  // namespace

TEST_F(Read, RotorTableLoad) {
    // As the program's rotor-table load calls it: location set from a split path, no connection.
    RawData load;
    load.setDbDir(modTVIcommon::SplitPath(path));
    const SeriesInfoRecord r = load.getFittedCurve("Rotor A", "A100", nullptr, int16_t(1));
    ASSERT_EQ(r.Kind, 1);
    EXPECT_EQ(r.MeterID, cal1);
    EXPECT_EQ(r.ReCalID, 1);
    EXPECT_EQ(r.MeterSN, "A100");
    EXPECT_EQ(r.SerialNumberAdjusted, "A100-R1");
    ASSERT_EQ(r.Series.size(), 1u);
    EXPECT_EQ(r.series(0).Name, "Rotor A");
    EXPECT_EQ(r.series(0).SeriesID, rotorA);
    EXPECT_EQ(r.series(0).Fitted, kCurve);  // as stored
    EXPECT_EQ(r.series(0).Merged, (DoubleArray2D{{1, 0.51}, {2, 0.41}}));
    EXPECT_EQ(r.series(0).Summary, "fit report");
    // Raw sets are not part of this read, although raw1 holds two points for the series.
    EXPECT_TRUE(r.series(0).Raw(1).Points.empty());
    // The 40-point form was not asked for, so it stays at its default while the points are in
    // Fitted.
    EXPECT_EQ(r.series(0).Fitted40, Curve40Record{});
    EXPECT_EQ(LibraryState::LastSeries(), r);
    EXPECT_EQ(load.LastFittedArray(), kCurve);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Read, FittedCurveStatusTexts) {
    raw->getFittedCurve("Rotor A", "A100");
    EXPECT_EQ(statuses,
              QStringList({"Obtained fitted data from database for series Rotor A",
                           "Retrieving old merged data from database in series Rotor A",
                           "Retrieving old Fitted Details from database in series Rotor A"}));
}

TEST_F(Read, NewestCalibrationWithTheSeries) {
    // Without a calibration number the newest one is taken.
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100").series(0).SeriesID, rotorA);
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100", nullptr, 0).series(0).Fitted,
              (DoubleArray2D{{9, 9}, {8, 8}}));
    // The search must now step back from calibration 2 to calibration 1, the newest one that has
    // the series.
    addMeter("A100", 2);  // newest, without series
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100").series(0).SeriesID, rotorA);
    // A calibration named outright gets no such fallback: 5 does not exist, so the record is
    // empty.
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100", nullptr, 5), SeriesInfoRecord{});
    EXPECT_EQ(raw->getFittedCurve("Rotor B", "A100"), SeriesInfoRecord{});
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "Z999"), SeriesInfoRecord{});
    // Finding nothing is an ordinary outcome here, not an error to show.
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Read, SeriesNeverFitted) {
    const qint64 unfitted = addSeries(cal1, "Rotor B");
    addPoints("merge", unfitted, {{1, 1}, {2, 2}});
    // With no curve row at all the read still succeeds: the curve is empty, the merged points come
    // along and the last series is replaced.
    const SeriesInfoRecord r = raw->getFittedCurve("Rotor B", "A100");
    ASSERT_EQ(r.Kind, 1);
    EXPECT_EQ(r.series(0).SeriesID, unfitted);
    EXPECT_TRUE(r.series(0).Fitted.empty());
    EXPECT_EQ(r.series(0).Merged, (DoubleArray2D{{1, 1}, {2, 2}}));
    EXPECT_EQ(r.series(0).Summary, "");
    EXPECT_TRUE(statuses.contains("Obtained fitted data from database for series Rotor B"));
    EXPECT_EQ(LibraryState::LastSeries(), r);
}

TEST_F(Read, OneCurveRowIsNoCurve) {
    // One curve row is treated differently from none: getFittedCurve delivers nothing, not even
    // the merged points.
    const qint64 single = addSeries(cal1, "Rotor B");
    addPoints("curve", single, {{1, 1}});
    addPoints("raw2", single, {{5, 5}, {6, 6}});
    addPoints("merge", single, {{1, 1}, {2, 2}});
    // Puts a known record into the last series, so that the check below can show the failed read
    // left it alone.
    raw->getFittedCurve("Rotor A", "A100");
    const SeriesInfoRecord before = LibraryState::LastSeries();

    statuses.clear();
    EXPECT_EQ(raw->getFittedCurve("Rotor B", "A100"), SeriesInfoRecord{});
    EXPECT_EQ(statuses,
              QStringList({"No data for fitted curve in the database for series Rotor B"}));
    EXPECT_EQ(LibraryState::LastSeries(), before);

    statuses.clear();
    // GetAllInfo drops just the one-row curve and still delivers the raw and merged points.
    const SeriesInfoRecord all = raw->GetAllInfo("Rotor B", "A100");
    ASSERT_EQ(all.Kind, 1);
    EXPECT_TRUE(all.series(0).Fitted.empty());
    EXPECT_EQ(all.series(0).Raw(2).Points, (DoubleArray2D{{5, 5}, {6, 6}}));
    EXPECT_EQ(all.series(0).Merged, (DoubleArray2D{{1, 1}, {2, 2}}));
    EXPECT_TRUE(statuses.contains("No data for fitted curve in the database for series Rotor B"));
    EXPECT_FALSE(statuses.contains("Obtained fitted data from database for series Rotor B"));
}

TEST_F(Read, FortyPointForms) {
    // getFittedCurve keeps a rotor's stored order, but for a name containing ratio it fills
    // Ratio40 instead, by falling Roshko and with the columns swapped: X = 0.1, 0.2, 0.3 and Y =
    // 3, 2, 1. GetAllInfo fills Fitted40 in all three cases and does not swap. It turns the order
    // round for Ratio, while Sum-Ratio is sorted by rising Roshko like a rotor.
    const struct {
        const char* name;
        QString series;
        bool all;  // GetAllInfo, else getFittedCurve
        Curve40Record fitted40, ratio40;
    } cases[] = {
        {"fitted curve of a rotor", "Rotor A", false, curve40(kCurve), {}},
        {"fitted curve of Ratio",
         "Ratio",
         false,
         {},
         curve40({{3, 0.1}, {2, 0.2}, {1, 0.3}}, true)},
        {"fitted curve of a name containing ratio",
         "Sum-Ratio",
         false,
         {},
         curve40({{3, 0.1}, {2, 0.2}, {1, 0.3}}, true)},
        {"all info of a rotor", "Rotor A", true, curve40({{1, 0.5}, {2, 0.4}, {3, 0.3}}), {}},
        {"all info of Ratio", "Ratio", true, curve40({{3, 0.1}, {2, 0.2}, {1, 0.3}}), {}},
        {"all info of a name containing ratio",
         "Sum-Ratio",
         true,
         curve40({{1, 0.3}, {2, 0.2}, {3, 0.1}}),
         {}},
    };
    for (const auto& c : cases) {
        const SeriesInfoRecord r = c.all ? raw->GetAllInfo(c.series, "A100", nullptr, -1, true)
                                         : raw->getFittedCurve(c.series, "A100", nullptr, -1, true);
        ASSERT_EQ(r.Kind, 1) << c.name;
        // The 40-point form replaces the list, so code that needs Fitted must not read this way.
        EXPECT_TRUE(r.series(0).Fitted.empty()) << c.name;
        EXPECT_EQ(r.series(0).Fitted40, c.fitted40) << c.name;
        EXPECT_EQ(r.series(0).Ratio40, c.ratio40) << c.name;
    }
    const SeriesInfoRecord all = raw->GetAllInfo("Rotor A", "A100", nullptr, -1, true);
    // Raw sets switch to the 40-point form too, but the merged points remain a list.
    EXPECT_EQ(all.series(0).Raw(1).Curve40, curve40({{1, 0.5}, {1.5, 0.45}}));
    EXPECT_TRUE(all.series(0).Raw(1).Points.empty());
    EXPECT_EQ(all.series(0).Merged, (DoubleArray2D{{1, 0.51}, {2, 0.41}}));
}

TEST_F(Read, FortyPointCurveTakesTheFirstFortyRowsInSinglePrecision) {
    // One length above 40 and one below, to check both the cut and the padding.
    for (int n : {55, 10}) {
        const qint64 s = addSeries(cal1, QString("Long %1").arg(n));
        addPoints("curve", s, rising(n));
        const Curve40Record c =
            raw->getFittedCurve(QString("Long %1").arg(n), "A100", nullptr, -1, true)
                .series(0)
                .Fitted40;
        EXPECT_EQ(c, curve40(rising(n))) << n;
        EXPECT_EQ(c.X[1], float(1000.1)) << n;
        // The fortieth point is 1000 + 39 * 0.1 = 1003.9; with 10 rows that place stays 0.
        EXPECT_EQ(c.X[39], n > 39 ? float(1003.9) : 0.0f) << n;
    }
}

TEST_F(Read, GetAllInfoDeliversEverything) {
    const SeriesInfoRecord r = raw->GetAllInfo("Rotor A", "A100");
    ASSERT_EQ(r.Kind, 1);
    const SeriesRecord& s = r.series(0);
    EXPECT_EQ(s.Raw(1).Points, (DoubleArray2D{{1, 0.5}, {1.5, 0.45}}));
    EXPECT_TRUE(s.Raw(2).Points.empty());
    EXPECT_EQ(s.Raw(4).Points, (DoubleArray2D{{4, 0.2}}));
    EXPECT_EQ(s.Fitted, (DoubleArray2D{{1, 0.5}, {2, 0.4}, {3, 0.3}}));  // by Roshko
    EXPECT_EQ(s.Summary, "fit report");
    // One text for each of the four raw tables, also for raw2 and raw3, which hold nothing for
    // this series.
    EXPECT_EQ(statuses.count("Retrieving old raw data from database in series Rotor A"), 4);
    EXPECT_NE(LibraryState::LastSeries(), r);  // the last series is left alone
}

TEST_F(Read, GetRawReadsOneSet) {
    const SeriesInfoRecord r = raw->GetRaw("Rotor A", "A100", 1);
    ASSERT_EQ(r.Kind, 1);
    EXPECT_EQ(r.series(0).Raw(1).Points, (DoubleArray2D{{1, 0.5}, {1.5, 0.45}}));
    EXPECT_TRUE(r.series(0).Fitted.empty());
    EXPECT_TRUE(r.series(0).Merged.empty());
    EXPECT_EQ(statuses, QStringList({"Retrieving old raw data from database in series Rotor A"}));
    // Sets are numbered from 1 to 4 here, so 0 and 5 are the nearest values outside.
    for (int16_t dataSet : {0, 5}) {
        notifier.clear();
        EXPECT_EQ(raw->GetRaw("Rotor A", "A100", dataSet), SeriesInfoRecord{});
        EXPECT_EQ(notifier.messages(),
                  QStringList({"Error in RawData:GetRaw\r\nSubscript out of range"}));
    }
}

TEST_F(Read, NullValues) {
    // A NULL summary reads as empty text, while the NULL in a raw point below fails the whole read
    // and is reported under GetRaw, even though GetAllInfo was called.
    exec(QString("INSERT INTO DataFitResults (seriesID, summary) VALUES (%1, NULL)").arg(ratio));
    const SeriesInfoRecord withNullSummary = raw->getFittedCurve("Ratio", "A100");
    ASSERT_EQ(withNullSummary.Kind, 1);
    EXPECT_EQ(withNullSummary.series(0).Summary, "");

    exec(QString("INSERT INTO raw3 (seriesID, Roshko, Strouhal) VALUES (%1, 1, NULL)").arg(ratio));
    EXPECT_EQ(raw->GetAllInfo("Ratio", "A100"), SeriesInfoRecord{});
    EXPECT_EQ(notifier.messages(), QStringList({"Error in RawData:GetRaw\r\nInvalid use of Null"}));
}

TEST_F(Read, ConnectionsAndFailures) {
    // Connection names are counted to show that reads which open their own connection also remove
    // it, after a failure as well.
    const int before = QSqlDatabase::connectionNames().size();
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100", &db()).Kind, 1);
    EXPECT_EQ(raw->GetRaw("Rotor A", "A100", 1, &db()).Kind, 1);
    EXPECT_EQ(raw->GetAllInfo("Rotor A", "A100", &db()).Kind, 1);
    // A connection passed in belongs to the caller and must stay open after the reads.
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);

    // An empty series name is reported as an error, unlike an unknown name, which just gives an
    // empty record.
    EXPECT_EQ(raw->getFittedCurve("", "A100"), SeriesInfoRecord{});
    EXPECT_EQ(raw->GetAllInfo("", "A100"), SeriesInfoRecord{});
    exec("DROP TABLE merge");
    EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100"), SeriesInfoRecord{});
    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_EQ(notifier.messages()[0], "Error in RawData:getFittedCurve\r\nSubscript out of range");
    EXPECT_EQ(notifier.messages()[1], "Error in RawData:GetRaw\r\nSubscript out of range");
    // The start is enough to show which method reported the missing table.
    EXPECT_TRUE(notifier.messages()[2].startsWith("Error in RawData:getFittedCurve\r\n"));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}
