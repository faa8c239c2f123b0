/*
 * Checks the small helpers of modTVIcommon and misc, from powers of ten and order checks to
 * reading series and points from the calibration database. The pure helpers run on tables of
 * values. The database readers share the Readers fixture, which sets up three series of one name
 * under one serial number; their read errors arrive at the notifier while the call returns an
 * empty result.
 */
#include "calibration/misc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calibration/CalConnection.h"
#include "calibration/LibraryState.h"
#include "calibration/SeriesPoints.h"
#include "calibration/modTVIcommon.h"
#include "common/VbError.h"
#include "tests/calibration/CalibrationFixture.h"

using namespace zeq;

TEST(modTVIcommon, GetConnectionTakesTheLibraryLocation) {
    RawData raw;
    // getConnection is not given raw: the location set here reaches it through state the two
    // share.
    raw.dbDirSetByString("");
    QString location;
    try {
        modTVIcommon::getConnection(location);
        FAIL() << "an empty location must fail";
    } catch (const VbError& e) {
        // The constant does not fit a signed int, so the cast turns it into the negative number
        // -2147220985 that number() is compared with.
        EXPECT_EQ(e.number(), int(0x80040207u));
        EXPECT_EQ(e.description(), "Empty database location");
    }
    raw.dbDirSetByString("/nowhere/cal.db");
    EXPECT_THROW(modTVIcommon::getConnection(location), VbError);
    // The location is handed back even though opening it failed.
    EXPECT_EQ(location, "/nowhere/cal.db");
}

TEST(modTVIcommon, Pow10) {
    EXPECT_EQ(modTVIcommon::Pow10(2), 100);
    EXPECT_DOUBLE_EQ(modTVIcommon::Pow10(-1), 0.1);
    EXPECT_DOUBLE_EQ(modTVIcommon::Pow10(std::log10(37.5)), 37.5);
}

TEST(misc, RatioDescCheck) {
    // True means that X does not rise when the points are taken by ascending Y. {1, 3} with {2, 1}
    // passes because going from Y 1 to Y 2 takes X from 3 down to 1; equal X values pass too.
    const struct {
        std::vector<double> x, y;
        bool result;
    } cases[] = {
        {{3, 2, 1}, {1, 2, 3}, true}, {{1, 2}, {1, 2}, false}, {{2, 2}, {1, 2}, true},
        {{1, 3}, {2, 1}, true},       {{5}, {1}, true},        {{}, {}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(misc::RatioDescCheck(c.x, c.y), c.result);
    EXPECT_THROW(misc::RatioDescCheck({1, 2}, {1}), VbError);
}

TEST(misc, SafeUBound) {
    EXPECT_EQ(misc::SafeUBound(DoubleArray2D{}), -1);
    EXPECT_EQ(misc::SafeUBound(DoubleArray2D{{1, 2}}), 0);
    EXPECT_EQ(misc::SafeUBound(std::vector<double>(32768)), 32767);
    // The last index would be 32768, one more than a 16-bit signed integer holds, and the answer
    // is then the same -1 as for an empty array.
    EXPECT_EQ(misc::SafeUBound(std::vector<double>(32769)), -1);
    EXPECT_EQ(misc::SafeUBound(QStringList({"a", "b"})), 1);
}

namespace {

class Readers : public test::CalibrationFixture {
  protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        // The recalibration number doubles as the index into series, which GetSeriesID relies on
        // when it compares ReCalID with the index.
        for (int r = 0; r <= 2; ++r) series[r] = addSeries(addMeter("A100", r), "Rotor A");
    }
    Recordset curve(qint64 seriesID) {
        CalConnection c(&db());
        return SeriesPoints::select(c, "curve", int32_t(seriesID));
    }
    qint64 series[3] = {};
};

}  // namespace

TEST_F(Readers, GetSeriesID) {
    const struct {
        QString name;
        // -1 asks for the latest recalibration, here number 2; a number that does not exist finds
        // nothing.
        int16_t reCalID;
        int32_t kind;
        int index;  // of the series expected, -1 none
    } cases[] = {
        {"Rotor A", -1, 1, 2},  {"Rotor A", 1, 1, 1},  {"rotor a", 0, 1, 0},
        {"Rotor A", 4, -1, -1}, {"Ratio", -1, -1, -1},
    };
    for (const auto& c : cases) {
        const SeriesInfoRecord r = misc::getSeriesID(c.name, "A100", nullptr, c.reCalID);
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(r.MeterSN, "A100");
        if (c.index < 0) {
            EXPECT_EQ(r.MeterID, -1);
            EXPECT_TRUE(r.Series.empty());
            continue;
        }
        EXPECT_EQ(r.ReCalID, c.index);
        ASSERT_EQ(r.Series.size(), 1u);
        EXPECT_EQ(r.Series[0].SeriesID, series[c.index]);
        // The lookup ignores case and the name comes back as it was asked for: "rotor a", not
        // "Rotor A".
        EXPECT_EQ(r.Series[0].Name, c.name);
    }
    // Removing the table forces a read error, so this has to follow the lookups above.
    exec("DROP TABLE series");
    EXPECT_EQ(misc::getSeriesID("Rotor A", "A100", &db()), SeriesInfoRecord{});
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].startsWith("Error in Misc:getSeriesID\r\n"));
}

TEST_F(Readers, GetRSvalues) {
    addPoints("raw2", series[1], {{3, 0.3}, {1, 0.1}});
    EXPECT_EQ(misc::getRSvalues("raw2", int32_t(series[1])), (DoubleArray2D{{3, 0.3}, {1, 0.1}}));
    EXPECT_TRUE(misc::getRSvalues("raw2", int32_t(series[0]), &db()).empty());
    EXPECT_TRUE(misc::getRSvalues("series", int32_t(series[1])).empty());
    EXPECT_EQ(notifier.messages(),
              QStringList({"Error in misc:getRSvalues\r\nNot a point table: series"}));
}

TEST_F(Readers, Converters) {
    DoubleArray2D many;
    for (int i = 0; i < 55; ++i) many.push_back({double(i), i + 0.5});
    addPoints("curve", series[0], many);
    addPoints("curve", series[1], {{1, 2}});

    Recordset rs = curve(series[0]);
    EXPECT_EQ(rs.RecordCount(), 55);
    const Curve40Record c = misc::RecordsetToCurve40(rs);
    EXPECT_EQ(c.X[39], 39.0f);
    EXPECT_EQ(c.Y[39], 39.5f);
    rs.MoveNext();  // the 41st row was not read
    // Row values start at 0, so the 41st row holds 40. Reading 40 rows leaves the cursor there,
    // and the one MoveNext brings it to 41.
    EXPECT_EQ(rs.doubleValue("Roshko"), 41);

    Recordset one = curve(series[1]);
    const Curve40Record ratio = misc::RecordsetToCurve40Ratio(one);
    // The ratio form swaps the columns: the stored pair {1, 2} comes out as X = 2 and Y = 1.
    EXPECT_EQ(ratio.X[0], 2.0f);
    EXPECT_EQ(ratio.Y[0], 1.0f);
    EXPECT_EQ(ratio.X[1], 0.0f);
    EXPECT_TRUE(one.atEnd());

    Recordset none = curve(series[2]);
    EXPECT_EQ(misc::SafeUBound(misc::RecordsetToArray(none)), -1);
    EXPECT_EQ(misc::RecordsetToCurve40(none), Curve40Record{});

    Recordset all = curve(series[0]);
    EXPECT_EQ(misc::RecordsetToArray(all), many);
    EXPECT_TRUE(all.atEnd());
}
