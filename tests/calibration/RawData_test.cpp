/*
 * Checks how RawData finds, lists and deletes meters and series, and which state its objects share
 * through LibraryState. The first tests seed nothing: they look at defaults, at the shared
 * database location and at the message a call sends when that location cannot be used. The Lookup
 * fixture then seeds a calibration database before each of its tests and keeps the row ids, so
 * that returned records can be compared with them. Failures mostly show as a neutral return value
 * plus a notifier message, while the accessors for the last series throw VbError.
 */
#include "calibration/RawData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "calibration/LibraryState.h"
#include "common/VbError.h"
#include "tests/calibration/CalibrationFixture.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

TEST(RawData, NewObjectDefaults) {
    RawData raw;
    EXPECT_EQ(raw.NumberOfFittedPoints(), 40);
    EXPECT_EQ(raw.BandPercent(), 0.0f);
    EXPECT_FALSE(raw.Unattended());
    EXPECT_FALSE(raw.RatioCurve());
    EXPECT_EQ(raw.dbDir(),
              (DbPathRecord{R"(c:\program files\talvora\tvCalibration.mdb)",
                            R"(c:\program files\talvora\)", "tvCalibration.mdb", "c:", ".mdb"}));
    EXPECT_TRUE(raw.LastMergedArray().empty());
    EXPECT_TRUE(raw.LastFittedArray().empty());
}

// The location belongs to the library, not to the object: first reads "x.db" although it was set
// through other. Constructing a RawData puts the default back for the objects that already exist,
// so a location has to be set after the last construction.
TEST(RawData, LocationIsSharedAndResetByEveryNewObject) {
    RawData first;
    first.dbDirSetByString("/data/cal.db");
    EXPECT_EQ(first.dbDir().FullPath, "/data/cal.db");
    RawData other;
    EXPECT_EQ(first.dbDir(), LibraryState::defaultDbDir());
    other.setDbDir({"x.db", "", "x.db", "", ".db"});
    EXPECT_EQ(first.dbDir().FullPath, "x.db");
    RawData second;
    EXPECT_EQ(first.dbDir(), LibraryState::defaultDbDir());
    EXPECT_EQ(second.dbDir(), LibraryState::defaultDbDir());
}

TEST(RawData, LocationsThatCannotBeOpenedAreReported) {
    const QString folder = test::freshFolder();
    const QString missing = QDir(folder).filePath("none.db");
    const struct {
        QString location;
        QString message;
    } cases[] = {
        {"", "Error in RawData:meters\r\nEmpty database location"},
        {missing,
         "Error in RawData:meters\r\nDatabase path invalid: " + missing + ": the file is missing"},
        {folder, "Error in RawData:meters\r\nDatabase path invalid: " + folder +
                     ": it is not a file (a folder)"},
    };
    for (const auto& c : cases) {
        RawData raw;
        const DbPathRecord location = raw.dbDirSetByString(c.location);
        EXPECT_EQ(raw.dbDir(), location);
        // A new recorder for each case keeps the messages of earlier cases out of the comparison
        // below.
        RecordingNotifier notifier;
        // Starts as false, so that the true expected below can come only from Meters.
        bool empty = false;
        EXPECT_TRUE(raw.Meters(empty).isEmpty());
        EXPECT_TRUE(empty);
        EXPECT_EQ(notifier.messages(), QStringList({c.message}));
    }
    // SQLite normally creates a missing file when it opens it, so this shows that the failed call
    // did not leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The name in the message is a fixed tag and can differ from the method's name: FindLastCalID
// reports "LastCalID", and both SetFitted and GetAllInfo report under the tag of another member.
TEST(RawData, EveryMemberReportsAnEmptyLocationUnderItsOwnName) {
    RawData raw;
    raw.dbDirSetByString("");
    bool empty = false;
    std::vector<int16_t> reCal;
    const struct {
        const char* name;
        std::function<bool()> call;  // True when the neutral result came back
    } cases[] = {
        {"findMeterInfo", [&] { return raw.findMeterInfo("A1") == SeriesInfoRecord{}; }},
        {"LastCalID", [&] { return raw.FindLastCalID("A1") == SeriesInfoRecord{}; }},
        {"series", [&] { return raw.Series("A1").empty(); }},
        {"meters", [&] { return raw.MetersAdjusted("A1", empty, reCal).isEmpty() && empty; }},
        {"meters", [&] { return raw.Meters(empty).isEmpty() && empty; }},
        {"series", [&] { return !raw.DeleteSeries("A1", "Rotor A"); }},
        {"setMeterSN", [&] { return raw.setMeterSN("A1") == 0; }},
        {"SetRaw",
         [&] {
             return !raw.SetRaw("Rotor A", "A1", {{1, 2}}, 0, false);
         }},
        {"SetRaw", [&] { return !raw.SetFitted("Rotor A", "A1", {}, {}, "", true); }},
        {"getFittedCurve",
         [&] { return raw.getFittedCurve("Rotor A", "A1") == SeriesInfoRecord{}; }},
        {"GetRaw", [&] { return raw.GetRaw("Rotor A", "A1", 1) == SeriesInfoRecord{}; }},
        {"GetRaw", [&] { return raw.GetAllInfo("Rotor A", "A1") == SeriesInfoRecord{}; }},
    };
    for (const auto& c : cases) {
        RecordingNotifier notifier;
        // The lambdas share this flag by reference. Without the reset, a true left by one "meters"
        // case would let the next one pass.
        empty = false;
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_EQ(
            notifier.messages(),
            QStringList({QString("Error in RawData:%1\r\nEmpty database location").arg(c.name)}))
            << c.name;
    }
}

TEST(RawData, LastSeriesWithoutEntryFails) {
    RawData raw;
    // An empty record has no series entry 0, so both accessors below throw. Constructing another
    // RawData puts an entry back, but without fitted points, and the sort still throws.
    LibraryState::replaceLastSeries(SeriesInfoRecord{});
    EXPECT_THROW(raw.LastMergedArray(), VbError);
    EXPECT_THROW(raw.LastFittedRatioSort(), VbError);
    RawData fresh;
    EXPECT_THROW(fresh.LastFittedRatioSort(), VbError);  // entry 0 holds no fitted points
}

TEST(RawData, LastFittedRatioSortOrdersByStrouhalLargestFirst) {
    RawData raw;
    // The second column is the sort key and rows move whole: the keys 3, 5, 4 become 5, 4, 3,
    // which takes the first column from 1, 2, 3 to 2, 3, 1.
    LibraryState::LastSeries().series(0).Fitted = {{1, 3}, {2, 5}, {3, 4}};
    EXPECT_TRUE(raw.LastFittedRatioSort());
    EXPECT_EQ(raw.LastFittedArray(), (DoubleArray2D{{2, 5}, {3, 4}, {1, 3}}));
}

namespace {

// Serial A100 calibrated three times (ReCalID 0, 1, 2); "Rotor A" and "Rotor B" only in
// calibration 1. M200 only in the master list (newest ReCalID 3).
class Lookup : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first, because the add calls below write to the database it
        // prepares.
        CalibrationFixture::SetUp();
        cal0 = addMeter("A100", 0, "A100-0");
        cal1 = addMeter("A100", 1);
        cal2 = addMeter("A100", 2, "A100-2");
        rotorA = addSeries(cal1, "Rotor A");
        rotorB = addSeries(cal1, "Rotor B");
        // The rows go in as ReCalID 1, 3, 2, so the newest (ID 73) is not the last one inserted. A
        // lookup that took the last row would return 72.
        addMaster(71, "M200", 1);
        addMaster(73, "M200", 3);
        addMaster(72, "M200", 2);
    }
    qint64 cal0 = 0, cal1 = 0, cal2 = 0, rotorA = 0, rotorB = 0;
};

}  // namespace

// A negative ReCalID asks for the newest calibration. With a series name it means the newest one
// that has the series: "Rotor A" with -1 gives calibration 1, although calibration 2 is newer.
// Kind 1 is a hit in the meter table, Kind 2 one in the master list.
TEST_F(Lookup, FindMeterInfo) {
    const struct {
        const char* name;
        QString serial;
        int16_t reCalID;
        QString series;
        int32_t kind;
        int meter;  // 0 cal0, 1 cal1, 2 cal2, else the ID itself
        int16_t foundReCal;
        QString adjusted;
        bool withSeries;
    } cases[] = {
        {"newest", "A100", -1, "", 1, 2, 2, "A100-2", false},
        {"any negative", "A100", -5, "", 1, 2, 2, "A100-2", false},
        {"given calibration, Null adjusted", "A100", 1, "", 1, 1, 1, "", false},
        {"first calibration", "A100", 0, "", 1, 0, 0, "A100-0", false},
        {"letter case", "a100", -1, "", 1, 2, 2, "A100-2", false},
        {"series in an older calibration", "A100", -1, "Rotor A", 1, 1, 1, "", true},
        {"series in the given calibration", "A100", 1, "rotor b", 1, 1, 1, "", true},
        {"master list newest", "M200", -1, "", 2, 73, 3, "", false},
        {"master list given", "M200", 2, "", 2, 72, 2, "", false},
    };
    for (const auto& c : cases) {
        const SeriesInfoRecord r = raw->findMeterInfo(c.serial, nullptr, c.reCalID, c.series);
        const qint64 ids[] = {cal0, cal1, cal2};
        EXPECT_EQ(r.Kind, c.kind) << c.name;
        // Values up to 2 are indexes into ids, since the real row ids are known only at run time.
        // The master list IDs start at 71 and cannot be mistaken for an index.
        EXPECT_EQ(r.MeterID, c.meter <= 2 ? ids[c.meter] : c.meter) << c.name;
        EXPECT_EQ(r.ReCalID, c.foundReCal) << c.name;
        // The serial number comes back as the caller spelled it: a search for "a100" returns
        // "a100", not the stored "A100". The series name below behaves the same way with "rotor
        // b".
        EXPECT_EQ(r.MeterSN, c.serial) << c.name;
        EXPECT_EQ(r.SerialNumberAdjusted, c.adjusted) << c.name;
        ASSERT_EQ(r.Series.size(), c.withSeries ? 1u : 0u) << c.name;
        if (c.withSeries) {
            EXPECT_EQ(r.Series[0].Name, c.series) << c.name;
            EXPECT_EQ(r.Series[0].SeriesID, c.series == "Rotor A" ? rotorA : rotorB) << c.name;
        }
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(Lookup, NotFound) {
    const struct {
        const char* name;
        QString serial;
        int16_t reCalID;
        QString series;
    } cases[] = {
        {"unknown serial", "Z999", -1, ""},
        {"calibration that does not exist", "A100", 7, ""},
        {"series the meter does not have", "A100", -1, "Ratio"},
        {"series not in the given calibration", "A100", 2, "Rotor A"},
    };
    for (const auto& c : cases) {
        const SeriesInfoRecord r = raw->findMeterInfo(c.serial, nullptr, c.reCalID, c.series);
        EXPECT_EQ(r.Kind, -1) << c.name;
        EXPECT_EQ(r.MeterID, -1) << c.name;
        EXPECT_EQ(r.MeterSN, "") << c.name;
        EXPECT_TRUE(r.Series.empty()) << c.name;
    }
    // A calibration without the series goes on to the master list.
    const SeriesInfoRecord master = raw->findMeterInfo("M200", nullptr, -1, "Rotor A");
    EXPECT_EQ(master.Kind, 2);
    EXPECT_TRUE(master.Series.empty());
}

// An unknown serial number gives MeterID 0 here, while findMeterInfo gives -1. Callers should test
// Kind, which is -1 from both.
TEST_F(Lookup, FindLastCalID) {
    EXPECT_EQ(raw->FindLastCalID("A100").ReCalID, 2);
    EXPECT_EQ(raw->FindLastCalID("A100").MeterID, cal2);
    EXPECT_EQ(raw->FindLastCalID("M200").Kind, 2);
    EXPECT_EQ(raw->FindLastCalID("M200").ReCalID, 3);
    const SeriesInfoRecord none = raw->FindLastCalID("Z999");
    EXPECT_EQ(none.Kind, -1);
    EXPECT_EQ(none.MeterID, 0);
    EXPECT_EQ(none.MeterSN, "");
}

TEST_F(Lookup, GivenConnectionStaysOpenAndNoneIsLeftBehind) {
    const int before = QSqlDatabase::connectionNames().size();
    EXPECT_EQ(raw->findMeterInfo("A100", &db()).Kind, 1);
    EXPECT_TRUE(db().isOpen());
    // A default-constructed handle is not a valid connection. The lookup still succeeds, so it
    // must use another one, and the unchanged number of connection names shows that it was removed
    // again.
    QSqlDatabase absent;
    EXPECT_EQ(raw->FindLastCalID("A100", &absent).Kind, 1);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}

TEST_F(Lookup, LookupFailuresAreReportedWithTheEmptyRecord) {
    // Z999 is not in the meter table, so the search goes on to the master list and fails on the
    // dropped table. A serial number such as A100 would be found before that.
    exec("DROP TABLE masterMeterList");
    EXPECT_EQ(raw->findMeterInfo("Z999"), SeriesInfoRecord{});
    EXPECT_EQ(raw->FindLastCalID("Z999"), SeriesInfoRecord{});
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_TRUE(notifier.messages()[0].startsWith("Error in RawData:findMeterInfo\r\n"));
    EXPECT_TRUE(notifier.messages()[1].startsWith("Error in RawData:LastCalID\r\n"));
}

TEST_F(Lookup, SeriesOfOneCalibration) {
    EXPECT_TRUE(raw->Series("A100").empty());  // the newest calibration has no series
    // The result is two parallel lists, serial numbers and series names, where the same index
    // describes one series.
    EXPECT_EQ(raw->Series("A100", 1),
              (std::vector<QStringList>{{"A100", "A100"}, {"Rotor A", "Rotor B"}}));
    EXPECT_TRUE(raw->Series("M200").empty());
    EXPECT_TRUE(raw->Series("Z999").empty());
    // Once calibration 2 has a series, the default call lists that one alone. The rotors of
    // calibration 1 are not mixed in.
    addSeries(cal2, "Ratio");
    EXPECT_EQ(raw->Series("A100"), (std::vector<QStringList>{{"A100"}, {"Ratio"}}));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(Lookup, SeriesOfAnEmptySerialNumberListsOnlyItsOwn) {
    addSeries(addMeter("", 0), "Blank");
    // An empty serial number is matched as a value and is no wildcard, otherwise the rotors of
    // A100 could turn up here.
    EXPECT_EQ(raw->Series(""), (std::vector<QStringList>{{""}, {"Blank"}}));
}

TEST_F(Lookup, MetersAdjustedNewestFirst) {
    bool empty = true;
    std::vector<int16_t> reCal;
    // The Null adjusted number of calibration 1 stays in the list as an empty string, which keeps
    // both lists in step: index 1 is ReCalID 1.
    EXPECT_EQ(raw->MetersAdjusted("A100", empty, reCal), QStringList({"A100-2", "", "A100-0"}));
    EXPECT_FALSE(empty);
    EXPECT_EQ(reCal, (std::vector<int16_t>{2, 1, 0}));

    // With no calibration found, the vector keeps its old content, so a caller must look at the
    // empty flag before using it.
    std::vector<int16_t> untouched = {9};
    EXPECT_TRUE(raw->MetersAdjusted("M200", empty, untouched).isEmpty());
    EXPECT_TRUE(empty);
    EXPECT_EQ(untouched, std::vector<int16_t>{9});
}

TEST_F(Lookup, MetersListsEverySerialNumberOnce) {
    addMeter("B7", 0);
    addMeter("b7", 1);
    bool empty = true;
    // "B7" and "b7" count as one serial number. M200 is absent because it has no row in the meter
    // table.
    EXPECT_EQ(raw->Meters(empty), QStringList({"A100", "B7"}));
    EXPECT_FALSE(empty);
    exec("DELETE FROM meter");
    EXPECT_TRUE(raw->Meters(empty).isEmpty());
    EXPECT_TRUE(empty);
}

TEST_F(Lookup, DeleteSeriesRemovesOnlyTheSeriesRow) {
    addPoints("raw1", rotorA, {{1, 2}, {3, 4}});
    addSummary(rotorA, "fit");
    // No calibration is given, yet the series is found in calibration 1 while the newest is 2. The
    // second call finds no row and returns false.
    EXPECT_TRUE(raw->DeleteSeries("A100", "Rotor A"));
    EXPECT_FALSE(raw->DeleteSeries("A100", "Rotor A"));
    EXPECT_EQ(count("series"), 1);
    EXPECT_EQ(count("raw1", rotorA), 2);
    EXPECT_EQ(count("DataFitResults", rotorA), 1);

    // A series added again under that name does not see the rows left behind.
    const qint64 again = addSeries(cal1, "Rotor A");
    // The points left in raw1 are tied to the old series id. If the new row got that id again, it
    // would take over the two old points.
    EXPECT_NE(again, rotorA);
    const SeriesInfoRecord read = raw->GetRaw("Rotor A", "A100", 1);
    ASSERT_EQ(read.Kind, 1);
    EXPECT_EQ(read.series(0).SeriesID, again);
    EXPECT_TRUE(read.series(0).Raw(1).Points.empty());

    EXPECT_FALSE(raw->DeleteSeries("A100", ""));
    EXPECT_EQ(notifier.messages(),
              QStringList({"Error in RawData:series\r\nSubscript out of range"}));
}

TEST_F(Lookup, DeletedLastSeriesIdIsNotReused) {
    EXPECT_TRUE(raw->DeleteSeries("A100", "Rotor B", 1));
    // Rotor B had the highest id. Plain SQLite row ids can hand out a deleted highest id again,
    // which would attach leftover points to the new series.
    EXPECT_GT(addSeries(cal1, "Rotor C"), rotorB);
}
