/*
 * Checks how RawData turns raw sets in the database into a fitted curve, and how it takes over a
 * curve from a text result file. The fitting tests add points to the raw tables of one series and
 * call determine, whose empty flag and range limits are references read back afterwards.
 * Questions, progress and status texts are caught through callbacks while the fit runs. The import
 * test writes a file, has it read and then compares the stored curve and the .sav file left beside
 * it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "calibration/LibraryState.h"
#include "common/AnsiFile.h"
#include "tests/calibration/CalibrationFixture.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// A smooth Strouhal curve over Roshko from `from` to `to` (log-spaced).
DoubleArray2D curve(double from, double to, int count) {
    // Dividing by count - 1 puts both ends on the curve, so count must be at least 2. From 1000 to
    // 100000, t runs from 3 to 5: the first Strouhal is 1.2 + 0.15 - 0.036 = 1.314 and the last is
    // 1.2 + 0.25 - 0.1 = 1.35.
    DoubleArray2D points;
    for (int i = 0; i < count; ++i) {
        const double t = std::log10(from) + (std::log10(to) - std::log10(from)) * i / (count - 1);
        points.push_back({std::pow(10, t), 1.2 + 0.05 * t - 0.004 * t * t});
    }
    return points;
}

class RawDataFit : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        // Name and serial must match those that determine passes, or the series is not found and
        // nothing is fitted.
        seriesID = addSeries(addMeter("SN1", 0), "Rotor A");
        raw->setBandPercent(1);
    }
    // xmin and xmax go in as the wanted range and may come back changed; empty comes back true
    // when there is no curve.
    DoubleArray2D determine(double& xmin, double& xmax, bool& empty) {
        return raw->determineFittedCurve("Rotor A", "SN1", empty, xmin, xmax, "Roshko", "Strouhal", false);
    }
    qint64 seriesID = 0;
};

}  // namespace

TEST_F(RawDataFit, MergesAndFitsTheStoredRawSets) {
    // The two sets overlap between 5000 and 10000, so their points interleave and joining them end
    // to end would not give a sorted array.
    DoubleArray2D upper = curve(5000, 100000, 12);
    std::reverse(upper.begin(), upper.end());  // stored in any order, sorted before the merge
    addPoints("raw1", seriesID, curve(1000, 10000, 12));
    addPoints("raw2", seriesID, upper);
    std::vector<std::pair<int, int>> progress;
    QObject::connect(raw.get(), &RawData::FittingProgress, [&](int16_t a, int16_t b) { progress.push_back({a, b}); });
    double xmin = 1000, xmax = 100000;
    // Starts as true so that the false checked below must have been written by the call.
    bool empty = true;
    const DoubleArray2D fitted = determine(xmin, xmax, empty);

    ASSERT_FALSE(empty) << raw->DataFitResultDetails().toStdString();
    // Whatever the number of raw points, here 12 + 12 = 24, the fitted curve has 40 points, and
    // the first and last lie on the limits asked for.
    ASSERT_EQ(fitted.size(), 40u);
    EXPECT_NEAR(fitted.front()[0], 1000, 1e-6);
    EXPECT_NEAR(fitted.back()[0], 100000, 1e-4);
    EXPECT_EQ(progress.front(), std::make_pair(1, 6));
    const DoubleArray2D merged = raw->LastMergedArray();
    EXPECT_EQ(merged.size(), 24u);
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
    EXPECT_EQ(raw->LastFittedArray(), fitted);
    EXPECT_TRUE(raw->DataFitResultDetails().startsWith("\t\tMeter Serial Number: SN1\r\n\t\tSeries Name: Rotor A\r\n"));
    // The result also lands in the library's last series, where SetLastFitted can later pick it up
    // for storing.
    EXPECT_EQ(LibraryState::LastSeries().series(0).Summary, raw->DataFitResultDetails());
    EXPECT_EQ(statuses.mid(0, 3), QStringList({"Determining fitted data from saved raw data in series Rotor A",
                                               "Sorting raw1 data in series Rotor A",
                                               "Sorting Raw2 data in series Rotor A"}));
    EXPECT_TRUE(statuses.contains("Determined bestfit equation: TC eq6405"));
    EXPECT_EQ(count("merge"), 0);  // nothing is written
    EXPECT_EQ(count("curve"), 0);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(RawDataFit, TheFirstSetOfTwoPointsStartsTheMerge) {
    // A single point does not count as a set, so raw1 is passed over and raw2 starts the merge.
    // Had it been taken in, the merged array would hold 21 points instead of 20.
    addPoints("raw1", seriesID, {{1000, 1.3}});
    addPoints("raw2", seriesID, curve(1000, 100000, 20));
    double xmin = 1000, xmax = 100000;
    bool empty = true;
    EXPECT_EQ(determine(xmin, xmax, empty).size(), 40u);
    EXPECT_EQ(raw->LastMergedArray(), curve(1000, 100000, 20));
    EXPECT_FALSE(statuses.contains("Sorting raw1 data in series Rotor A"));
}

// The data cover 2000 to 50000 while 1000 to 100000 is asked for, so both limits lie outside.
// Retry narrows the range to the data, Ignore keeps it and lets the curve run beyond the data, and
// Abort or an unattended run gives no curve and leaves the limits as they were.
TEST_F(RawDataFit, RangeOutsideTheMergedData) {
    addPoints("raw1", seriesID, curve(2000, 50000, 20));
    struct Case {
        int answer;  // 0: unattended
        bool empty;
        double xmin, xmax;  // afterwards
    } cases[] = {{0, true, 1000, 100000}, {RawData::Abort, true, 1000, 100000},
                 {RawData::Retry, false, 2000, 50000}, {RawData::Ignore, false, 1000, 100000}};
    for (const Case& c : cases) {
        statuses.clear();
        QStringList asked;
        // The handler is set in the unattended case too, so that the check on asked can prove it
        // was not called.
        raw->setUnattended(c.answer == 0);
        raw->setRangeQuestion([&](const QString& text) {
            asked << text;
            return c.answer;
        });
        double xmin = 1000, xmax = 100000;
        bool empty = false;
        const DoubleArray2D fitted = determine(xmin, xmax, empty);
        EXPECT_EQ(empty, c.empty) << c.answer;
        EXPECT_EQ(fitted.empty(), c.empty) << c.answer;
        EXPECT_NEAR(xmin, c.xmin, 1e-9) << c.answer;
        EXPECT_NEAR(xmax, c.xmax, 1e-9) << c.answer;
        if (!c.empty) {
            // After Retry the curve spans 2000 to 50000, after Ignore the full 1000 to 100000.
            EXPECT_NEAR(fitted.front()[0], c.xmin, 1e-6);
            EXPECT_NEAR(fitted.back()[0], c.xmax, 1e-4);
        }
        EXPECT_EQ(statuses.contains("Aborted CurveFit MIN/MAX out of Raw range"), c.empty) << c.answer;
        if (c.answer == 0) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0], QString("Min/Max values are out of range of raw data\r\nMin X : 1000\t\tMin Raw : "
                                        "2000\r\nMax X : 100000\tMax Raw : 50000\r\n\r\nPress 'Abort' to cancel, "
                                        "'Retry' to set Min/Max to Raw min/max or 'Ignore' to continue."));
        }
    }
}

TEST_F(RawDataFit, InclusiveRangeAndTheBandReachingARunningFit) {
    addPoints("raw1", seriesID, curve(1000, 100000, 20));
    // Limits equal to the first and last raw value count as inside the range, so this handler must
    // not run.
    raw->setRangeQuestion([](const QString&) {
        ADD_FAILURE() << "no question when the range is the data's";
        return int(RawData::Abort);
    });
    // A connection without a receiver object runs its lambda directly inside the signal, so the
    // band changes from 1 to 2.5 while the determination is still under way. The report must show
    // the new value, which means the band may not be read once and kept before the fitting starts.
    QObject::connect(raw.get(), &RawData::StatusUpdate, [this](const QString& s) {
        if (s.startsWith("Started fitting")) raw->setBandPercent(2.5f);
    });
    double xmin = 1000, xmax = 100000;
    bool empty = true;
    EXPECT_FALSE(determine(xmin, xmax, empty).empty());
    EXPECT_TRUE(raw->DataFitResultDetails().contains("\r\nBand Percentage = 2.5%\r\n"));
}

TEST_F(RawDataFit, NothingToFit) {
    double xmin = 1000, xmax = 100000;
    bool empty = false;
    // No series of that name: nothing shown, nothing raised.
    EXPECT_TRUE(raw->determineFittedCurve("Rotor B", "SN1", empty, xmin, xmax, "Roshko", "Strouhal", false).empty());
    EXPECT_TRUE(empty);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(notifier.messages().isEmpty());
    // No raw set of two points.
    addPoints("raw3", seriesID, {{1000, 1.2}});
    // The series exists this time, but its one raw3 point is no usable set. That is reported as an
    // error, whereas an unknown series name stays silent.
    EXPECT_TRUE(determine(xmin, xmax, empty).empty());
    EXPECT_EQ(notifier.messages(), QStringList({"Error in RawData:determineFittedCurve\r\nSubscript out of range"}));
}

TEST_F(RawDataFit, AFailedMergeEndsTheDetermination) {
    addPoints("raw1", seriesID, curve(1000, 10000, 5));
    // SQLite stores a NaN as NULL, so the second row of raw2 has no readable Strouhal. The good
    // raw1 set does not rescue the fit: one faulty set ends it without a curve.
    addPoints("raw2", seriesID, {{5000, 1.3}, {20000, std::nan("")}});
    double xmin = 1000, xmax = 20000;
    bool empty = false;
    EXPECT_TRUE(determine(xmin, xmax, empty).empty());
    EXPECT_TRUE(empty);
}

TEST_F(RawDataFit, ResultFileImport) {
    const QString folder = test::freshFolder();
    const QString file = QDir(folder).filePath("result.prn");
    // Three header lines come before the data, and the first data column is the base-10 logarithm
    // of Roshko.
    const QString header = "TableCurve\r\nRotor A\r\nlogX Y\r\n";
    // An old curve row that the import must replace; it may not turn up beside the imported
    // points.
    addPoints("curve", seriesID, {{1, 1}});

    // Rows in falling order and with stray blanks: 4 becomes 10000 and 3 becomes 1000, and the
    // result is sorted so that 1000 comes first.
    ASSERT_TRUE(AnsiFile::write(file, header + " 4  1.02 \r\n3 1.01\r\n"));
    // A .sav file from an earlier import must give way to the new one.
    ASSERT_TRUE(AnsiFile::write(file + ".sav", "older"));
    bool empty = true;
    const DoubleArray2D points = raw->ImportCurvedData(file, "Rotor A", "SN1", empty);
    EXPECT_FALSE(empty);
    EXPECT_EQ(points, (DoubleArray2D{{1000, 1.01}, {10000, 1.02}}));
    EXPECT_EQ(stored("curve", seriesID), points);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(AnsiFile::read(file + ".sav"), header + " 4  1.02 \r\n3 1.01\r\n");
    EXPECT_TRUE(statuses.contains("Removing old fitted data from databasse for series Rotor A"));

    // One point is read but not stored, and the result is empty.
    ASSERT_TRUE(AnsiFile::write(file, header + "2 1.5\r\n"));
    // The logarithm 2 gives 10 to the power 2 = 100. Reading alone accepts one point; it is the
    // import that refuses it and leaves the stored curve in place.
    EXPECT_EQ(raw->readTCresults(file, empty), (DoubleArray2D{{100, 1.5}}));
    EXPECT_FALSE(empty);
    ASSERT_TRUE(AnsiFile::write(file, header + "2 1.5\r\n"));
    EXPECT_TRUE(raw->ImportCurvedData(file, "Rotor A", "SN1", empty).empty());
    EXPECT_TRUE(empty);
    EXPECT_EQ(stored("curve", seriesID), points);

    // Read twice: the file has moved aside.
    statuses.clear();
    EXPECT_TRUE(raw->readTCresults(file, empty).empty());
    EXPECT_EQ(statuses, QStringList({"Missing file to read fitted data: " + file}));
    EXPECT_EQ(notifier.messages().last(), "File not found");

    // A series the meter does not have: the file is left alone.
    ASSERT_TRUE(AnsiFile::write(file, header + "2 1.5\r\n3 1.6\r\n"));
    // The series has to be looked up before the file is touched, otherwise a wrong name would move
    // the result file away without storing it.
    EXPECT_TRUE(raw->ImportCurvedData(file, "Ratio", "SN1", empty).empty());
    EXPECT_TRUE(QFileInfo::exists(file));

    // A fault is reported; the file has been moved aside all the same.
    ASSERT_TRUE(AnsiFile::write(file, header + "2 x\r\n"));
    notifier.clear();
    EXPECT_TRUE(raw->readTCresults(file, empty).empty());
    EXPECT_EQ(notifier.messages(), QStringList({"Error in RawData:readTCresults\r\nType mismatch"}));
    EXPECT_FALSE(QFileInfo::exists(file));
}
