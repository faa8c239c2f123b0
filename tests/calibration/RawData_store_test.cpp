/*
 * Checks how RawData writes meters, raw sets and fitted results, and what remains after a write is
 * refused or breaks off. Each test starts from one stored series under the newer of two
 * calibrations, writes through RawData and then compares the rows, the return value, the status
 * texts and the messages. SetRaw may create a series, while SetFitted needs an existing one.
 * SetLastFitted takes its data from the library's last series, so a full read or a direct
 * replacement has to come before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "calibration/LibraryState.h"
#include "calibration/RawData.h"
#include "tests/calibration/CalibrationFixture.h"

using namespace zeq;

namespace {

class Store : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        // Calibration 0 stays without series, so a write aimed at it shows whether a series gets
        // created.
        cal0 = addMeter("A100", 0);
        cal1 = addMeter("A100", 1);
        rotorA = addSeries(cal1, "Rotor A");
        // Three curve rows against two merged ones, so that a mix-up of the tables shows in the
        // counts.
        addPoints("curve", rotorA, {{1, 10}, {2, 20}, {3, 30}});
        addPoints("merge", rotorA, {{1, 11}, {2, 21}});
        addSummary(rotorA, "old fit");
    }
    qint64 cal0 = 0, cal1 = 0, rotorA = 0;
};

// A very small value and long fractions show that doubles come back without loss, and the order
// 0.1, 1234.5, 3 shows that rows are stored as given and not sorted.
const DoubleArray2D kPoints = {{0.1, 1E-300}, {1234.5678901234, -2.5}, {3, 0.3333333333333333}};

}  // namespace

TEST_F(Store, SetMeterSNNumbersEachNewCalibration) {
    // M200 is known to the master list alone and has no meter row, so its next number must come
    // from there: 3 + 1 = 4.
    addMaster(5, "M200", 3);
    // The order matters because each case adds a meter row: N1 gets 0 and then 1, and A100, which
    // has 0 and 1 from SetUp, gets 2.
    const struct {
        QString serial;
        QString adjustedIn;
        int reCalID;
        QString adjustedStored;
    } cases[] = {
        {"N1", "", 0, "N1"},
        {"N1", "N1-b", 1, "N1-b"},
        {"A100", "", 2, "A100"},
        {"M200", "", 4, "M200"},  // one above the master list's newest
    };
    for (const auto& c : cases) {
        statuses.clear();
        // The adjusted serial is passed by reference; left empty, it comes back as the serial
        // itself. The copy keeps the table of cases unchanged.
        QString adjusted = c.adjustedIn;
        const int32_t id = raw->setMeterSN(c.serial, adjusted);
        ASSERT_GT(id, 0) << c.serial.toStdString();
        EXPECT_EQ(adjusted, c.adjustedStored);
        const SeriesInfoRecord found = raw->findMeterInfo(c.serial, nullptr, int16_t(c.reCalID));
        EXPECT_EQ(found.MeterID, id);
        EXPECT_EQ(found.SerialNumberAdjusted, c.adjustedStored);
        EXPECT_EQ(statuses, QStringList({"Saving meter serial number " + c.serial}));
    }
    const int32_t third = raw->setMeterSN("N1");
    EXPECT_EQ(third, raw->FindLastCalID("N1").MeterID);
    EXPECT_EQ(raw->FindLastCalID("N1").ReCalID, 2);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetMeterSNAddsNothingWhenTheLastCalibrationIsUnknown) {
    // Renaming the column makes the search for the last calibration fail. No number may be guessed
    // in that case, since a new row could then repeat an existing calibration.
    exec("ALTER TABLE masterMeterList RENAME COLUMN ReCalID TO lost");
    const int before = count("meter");
    EXPECT_EQ(raw->setMeterSN("N1"), 0);
    EXPECT_EQ(count("meter"), before);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].startsWith("Error in RawData:LastCalID\r\n"));
}

TEST_F(Store, SetRawCreatesTheSeriesUnderTheNewestCalibration) {
    // SetRaw counts the sets from 0 and GetRaw from 1, so index 2 here is table raw3 and set 3 in
    // the read below.
    EXPECT_TRUE(raw->SetRaw("Rotor B", "A100", kPoints, 2, false));
    EXPECT_EQ(statuses, QStringList({"Querying series name in series Rotor B",
                                     "Removing old raw data in series Rotor B",
                                     "Inserting new raw data in series Rotor B"}));
    const SeriesInfoRecord read = raw->GetRaw("Rotor B", "A100", 3);
    ASSERT_EQ(read.Kind, 1);
    EXPECT_EQ(read.MeterID, cal1);
    EXPECT_EQ(read.series(0).Raw(3).Points, kPoints);
    EXPECT_EQ(count("raw3"), 3);

    // Storing again replaces the set; another calibration gets a series of its own.
    EXPECT_TRUE(raw->SetRaw("Rotor B", "A100", {{5, 6}, {7, 8}}, 2, false));
    EXPECT_EQ(raw->GetRaw("Rotor B", "A100", 3).series(0).Raw(3).Points,
              (DoubleArray2D{{5, 6}, {7, 8}}));
    EXPECT_TRUE(raw->SetRaw("Rotor B", "A100", {{9, 9}}, 2, false, 0));
    // Rotor A and Rotor B under calibration 1, plus the new Rotor B under calibration 0.
    EXPECT_EQ(count("series"), 3);
    // Two rows from the replaced set and one under the other calibration; without the replacement
    // there would be six.
    EXPECT_EQ(count("raw3"), 3);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetRawClearOnly) {
    addPoints("raw1", rotorA, {{1, 2}, {3, 4}});
    // Clearing returns false although it did its work, so a caller cannot take false alone as a
    // failure; here no message is shown.
    EXPECT_FALSE(raw->SetRaw("Rotor A", "A100", kPoints, 0, true));
    EXPECT_EQ(count("raw1", rotorA), 0);
    // Two texts against three for a full store: nothing is inserted.
    EXPECT_EQ(statuses.size(), 2);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetRawRefusals) {
    const struct {
        const char* name;
        QString serial;
        int16_t dataSet;
        int16_t reCalID;
        // Empty where the refusal is silent. An unknown serial or calibration shows no message,
        // while a set index outside 0 to 3 is reported.
        QString message;
    } cases[] = {
        {"serial without meter row", "Z999", 0, -1, ""},
        {"calibration that does not exist", "A100", 0, 5, ""},
        {"raw set beyond 4", "A100", 4, -1, "Error in RawData:SetRaw\r\nSubscript out of range"},
        {"raw set below 1", "A100", -1, -1, "Error in RawData:SetRaw\r\nSubscript out of range"},
    };
    for (const auto& c : cases) {
        notifier.clear();
        statuses.clear();
        EXPECT_FALSE(raw->SetRaw("New", c.serial, kPoints, c.dataSet, false, c.reCalID)) << c.name;
        EXPECT_EQ(notifier.messages(),
                  c.message.isEmpty() ? QStringList() : QStringList({c.message}))
            << c.name;
        EXPECT_TRUE(statuses.isEmpty()) << c.name;
    }
    // A refused write may not leave the series New behind; the one counted is Rotor A from SetUp.
    EXPECT_EQ(count("series"), 1);
    for (const char* table : {"raw1", "raw2", "raw3", "raw4"}) EXPECT_EQ(count(table), 0);
}

TEST_F(Store, AFailedWriteLeavesTheStoredSeriesAsItWas) {
    addPoints("raw2", rotorA, {{1, 2}, {3, 4}});
    // The first row can be written and the second cannot, so the write fails after the old rows
    // have had to make way. They must all be there again afterwards.
    const DoubleArray2D broken = {{5, 6}, {7}};  // the second row has no Strouhal
    const struct {
        const char* name;
        // Held as a function so that the write runs inside the loop, after the messages of the
        // case before have been cleared.
        std::function<bool()> write;
    } cases[] = {
        {"raw set", [&] { return raw->SetRaw("Rotor A", "A100", broken, 1, false); }},
        {"empty raw set", [&] { return raw->SetRaw("Rotor A", "A100", {}, 1, false); }},
        {"new series", [&] { return raw->SetRaw("Rotor Z", "A100", broken, 1, false); }},
        {"fitted",
         [&] {
             // SetFitted takes the merged points before the fitted ones, so the broken array is
             // the curve here and the merged set in the next case.
             return raw->SetFitted("Rotor A", "A100", {{1, 1}, {2, 2}}, broken, "new", false);
         }},
        {"merged",
         [&] {
             return raw->SetFitted("Rotor A", "A100", broken, {{1, 1}, {2, 2}}, "new", false);
         }},
        {"not finite",
         [&] {
             return raw->SetFitted("Rotor A", "A100", {{1, std::nan("")}, {2, 2}}, {{1, 1}, {2, 2}},
                                   "x", false);
         }},
    };
    for (const auto& c : cases) {
        notifier.clear();
        EXPECT_FALSE(c.write()) << c.name;
        ASSERT_EQ(notifier.messages().size(), 1) << c.name;
        // Failures of SetFitted are reported under the name SetRaw too.
        EXPECT_TRUE(notifier.messages()[0].startsWith("Error in RawData:SetRaw\r\n")) << c.name;
        EXPECT_EQ(stored("raw2", rotorA), (DoubleArray2D{{1, 2}, {3, 4}})) << c.name;
        EXPECT_EQ(stored("curve", rotorA), (DoubleArray2D{{1, 10}, {2, 20}, {3, 30}})) << c.name;
        EXPECT_EQ(stored("merge", rotorA), (DoubleArray2D{{1, 11}, {2, 21}})) << c.name;
        EXPECT_EQ(raw->getFittedCurve("Rotor A", "A100").series(0).Summary, "old fit") << c.name;
        // The series row for Rotor Z must vanish together with its points.
        EXPECT_EQ(count("series"), 1) << c.name;
    }
}

TEST_F(Store, SetFittedReplacesCurveSummaryAndMergedPoints) {
    EXPECT_TRUE(
        raw->SetFitted("Rotor A", "A100", {{1, 12}, {2, 22}, {3, 32}}, kPoints, "new fit", false));
    // The old curve, summary and merged points are all removed before the first insert.
    EXPECT_EQ(statuses,
              QStringList({"Removing old fitted data from database in series Rotor A",
                           "Removing old DataFitResult summary from database in series Rotor A",
                           "Removing old merged data from database in series Rotor A",
                           "Inserting new fitted data into database in series Rotor A",
                           "Inserting new DataFitResult summary into database in series Rotor A",
                           "Inserting new merged data into database in series Rotor A"}));
    const SeriesInfoRecord read = raw->getFittedCurve("Rotor A", "A100");
    EXPECT_EQ(read.series(0).Fitted, kPoints);
    EXPECT_EQ(read.series(0).Merged, (DoubleArray2D{{1, 12}, {2, 22}, {3, 32}}));
    EXPECT_EQ(read.series(0).Summary, "new fit");
    // The summary is replaced, not added to; a read delivers the first one found, so a leftover
    // row would hide the new text.
    EXPECT_EQ(count("DataFitResults", rotorA), 1);
}

TEST_F(Store, SetFittedVariants) {
    // The cases run on the same series one after another, so each starts from what the last one
    // left. Clearing writes no points and keeps a summary only if there is text. Without clearing,
    // a summary row is written even for empty text, a curve of one point is not stored and the
    // three merged points are.
    const struct {
        const char* name;
        DoubleArray2D merged, fitted;
        QString details;
        bool cleardb;
        int curveRows, mergeRows, summaryRows;
    } cases[] = {
        {"clear without details", kPoints, kPoints, "", true, 0, 0, 0},
        {"clear keeps new details", kPoints, kPoints, "kept", true, 0, 0, 1},
        {"one fitted point, empty details", kPoints, {{1, 1}}, "", false, 0, 3, 1},
        {"no points", {}, {{1, 1}}, "only text", false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(raw->SetFitted("Rotor A", "A100", c.merged, c.fitted, c.details, c.cleardb))
            << c.name;
        EXPECT_EQ(count("curve", rotorA), c.curveRows) << c.name;
        EXPECT_EQ(count("merge", rotorA), c.mergeRows) << c.name;
        EXPECT_EQ(count("DataFitResults", rotorA), c.summaryRows) << c.name;
        if (c.summaryRows) {
            EXPECT_EQ(raw->GetAllInfo("Rotor A", "A100").series(0).Summary, c.details) << c.name;
        }
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetFittedNeverCreatesASeries) {
    statuses.clear();
    // Neither a name the meter lacks nor a calibration without that series leads to a new series,
    // as it would with SetRaw. Both are refused silently and the stored curve stays.
    EXPECT_FALSE(raw->SetFitted("Ratio", "A100", kPoints, kPoints, "x", false));
    EXPECT_FALSE(raw->SetFitted("Rotor A", "A100", kPoints, kPoints, "x", false, 0));
    EXPECT_EQ(count("series"), 1);
    EXPECT_EQ(count("curve", rotorA), 3);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetLastFittedStoresTheLastSeriesRead) {
    // SetUp put an empty record into the last series, which counts as nothing to store and not as
    // an error.
    EXPECT_FALSE(raw->SetLastFitted(false));  // nothing read yet
    EXPECT_TRUE(notifier.messages().isEmpty());

    raw->getFittedCurve("Rotor A", "A100");
    // Changes the shared record itself; SetLastFitted takes no points and finds the new curve and
    // summary there.
    LibraryState::LastSeries().series(0).Fitted = kPoints;
    LibraryState::LastSeries().series(0).Summary = "refit";
    EXPECT_TRUE(raw->SetLastFitted(false));
    EXPECT_EQ(stored("curve", rotorA), kPoints);
    // The merged points were read along with the curve and go back unchanged.
    EXPECT_EQ(stored("merge", rotorA), (DoubleArray2D{{1, 11}, {2, 21}}));
    EXPECT_EQ(raw->GetAllInfo("Rotor A", "A100").series(0).Summary, "refit");
}

TEST_F(Store, SetLastFittedAfterAFortyPointReadWritesNothing) {
    // Such a read leaves the Fitted list empty. Storing from it would wipe the curve in the
    // database, so it is refused without a message.
    raw->getFittedCurve("Rotor A", "A100", nullptr, -1, true);
    EXPECT_FALSE(raw->SetLastFitted(false));
    EXPECT_EQ(stored("curve", rotorA), (DoubleArray2D{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Store, SetLastFittedWithoutSeriesEntryIsReported) {
    // A meter lookup gives a record without any series entry. Unlike the empty record of a fresh
    // start, this is reported as an error, under the name SetLastRaw.
    SeriesInfoRecord last = raw->findMeterInfo("A100");
    LibraryState::replaceLastSeries(last);
    EXPECT_FALSE(raw->SetLastFitted(false));
    EXPECT_EQ(notifier.messages(),
              QStringList({"Error in RawData:SetLastRaw\r\nSubscript out of range"}));
}
