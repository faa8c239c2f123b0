/*
 * Switches a profile between the old and the new report style and checks what follows in the
 * status grid: its item list, its hidden rows and the decimals of each item. Decimals come from
 * the settings if stored there, else from a built-in value chosen by item index, else they are 0.
 * Reset puts the stored values and the grid's formats back to the built-in ones, which needs the
 * grid to have its items from a style switch first.
 */
#include "app/connection/ReportStyle.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "app/connection/StatusDecimals.h"
#include "common/SettingsStore.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"

using namespace zeq;

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;

class ReportStyleTest : public ::testing::Test {
protected:
    // Each test under its own settings root, so no other test's decimals are there.
    QString root = "Software\\Test\\" + QUuid::createUuid().toString(QUuid::Id128);
    SettingsStore settings;
    // Members are initialised in the order they are declared, so this one has to stay below the
    // settings and root it is built from.
    StatusDecimals decimals{settings, root};
    Profile profile;
    tviStatora grid;

    QStringList setStyle(bool AsOld) {
        return ReportStyle::SetReportStyle(profile, AsOld, grid, decimals);
    }
    // Reads the settings directly, not through decimals, so the key and value name are checked
    // too. The fallback is -99 because -1 is a valid number of decimals.
    int32_t stored(int16_t index) {
        return settings.ReadLong(kHive, root + "\\options\\statusdecimals", QString::number(index),
                                 -99);
    }
    // The header takes one row.
    int visibleRows() { return grid.Rows() - 1; }
};

}  // namespace

TEST_F(ReportStyleTest, SwitchesTheProfileAndItsMetersAndRebuildsTheItems) {
    profile.Meters()->AddMeter(std::make_shared<MeterInfo>());
    const QStringList old = setStyle(true);
    EXPECT_TRUE(profile.OldReportStyle());
    EXPECT_EQ(profile.ReportItemCount(), 5);
    EXPECT_EQ(profile.Meters()->Item(1)->ReportItemCount(), 24);
    // ReportItemCount gives the highest index, not the size: rows 0 to 5 and 0 to 24 make 6 + 25 =
    // 31 names. In the new style it is 16 + 39 = 55.
    ASSERT_EQ(old.size(), 31);
    EXPECT_EQ(grid.Count(), 30);
    EXPECT_EQ(grid.Item(4).Name, "PCB Temperature");
    EXPECT_EQ(grid.Item(30).Name, "Flow Direction");

    const QStringList fresh = setStyle(false);
    EXPECT_FALSE(profile.OldReportStyle());
    EXPECT_EQ(profile.Meters()->Item(1)->ReportItemCount(), 38);
    ASSERT_EQ(fresh.size(), 55);
    EXPECT_EQ(grid.Count(), 54);
    EXPECT_EQ(grid.Item(41).Name, "CFactor");
    EXPECT_EQ(grid.Item(54).Name, "Pressure Correction Factor");
}

TEST_F(ReportStyleTest, EveryRowHiddenUntilItsFirstValue) {
    for (bool AsOld : {true, false}) {
        // Puts in other items first, so that the second pass cannot pass on rows hidden by the
        // first.
        grid.setItemList({"x", "y"});
        setStyle(AsOld);
        EXPECT_EQ(visibleRows(), 0);
        for (int16_t i = 0; i <= grid.Count(); ++i) EXPECT_TRUE(grid.rowIsHidden(i));
    }
}

TEST_F(ReportStyleTest, BuiltInDecimalsByIndexInBothStyles) {
    for (bool AsOld : {true, false}) {
        SCOPED_TRACE(AsOld);
        setStyle(AsOld);
        EXPECT_EQ(grid.Item(26).Format, 4);  // old style: "Roshko Sum Reference"
        EXPECT_EQ(grid.Item(16).Format, 2);
        EXPECT_EQ(grid.Item(6).Format, 2);
        EXPECT_EQ(grid.Item(0).Format, 0);  // the grid's own
        EXPECT_EQ(grid.Item(29).Format, 0);
    }
    // The loop ends in the new style, where items 37 and 38 exist; the old style stops at 30.
    EXPECT_EQ(grid.Item(37).Format, 1);
    EXPECT_EQ(grid.Item(38).Format, 1);
    EXPECT_EQ(stored(26), -99);  // defaults are applied, not written
}

TEST_F(ReportStyleTest, StoredDecimalsWin) {
    decimals.Store(0, 3);
    decimals.Store(1, -1);
    // A stored 0 has to beat the built-in 4, so 0 must not be taken for "not stored".
    decimals.Store(26, 0);
    setStyle(false);
    EXPECT_EQ(grid.Item(0).Format, 3);
    EXPECT_EQ(grid.Item(1).Format, -1);  // the compact scientific form
    EXPECT_EQ(grid.Item(26).Format, 0);
    EXPECT_EQ(grid.Item(27).Format, 4);
}

TEST_F(ReportStyleTest, DecimalsStoreUnderTheRootsStatusDecimalsKey) {
    EXPECT_EQ(decimals.Key(), root + "\\options\\statusdecimals");
    EXPECT_EQ(decimals.Stored(7), StatusDecimals::NotStored);
    decimals.Store(7, 5);
    EXPECT_EQ(stored(7), 5);
    EXPECT_EQ(decimals.Stored(7), 5);
}

TEST_F(ReportStyleTest, ResetWritesZeroOrTheBuiltInForEveryItemAndKeepsTheRows) {
    setStyle(false);
    // Item 0 has no built-in decimals, so Reset has to turn this 3 into 0 in the settings and in
    // the grid alike.
    decimals.Store(0, 3);
    grid.setItemFormat(0, 3);
    grid.setRowIsHidden(0, false);
    grid.setRowIsHidden(40, false);

    decimals.Reset(grid);
    const QList<int16_t> four{24, 25, 26, 27, 28}, two{6, 16, 35, 36}, one{37, 38};
    for (int16_t i = 0; i <= 54; ++i) {
        const int16_t expected = four.contains(i)  ? 4
                                 : two.contains(i) ? 2
                                 : one.contains(i) ? 1
                                                   : 0;
        EXPECT_EQ(stored(i), expected) << i;
        EXPECT_EQ(grid.Item(i).Format, expected) << i;
    }
    // Item 54 is the last, and Reset writes nothing past it.
    EXPECT_EQ(stored(55), -99);
    EXPECT_EQ(visibleRows(), 2);
    EXPECT_FALSE(grid.rowIsHidden(0));
    EXPECT_FALSE(grid.rowIsHidden(40));
}

TEST_F(ReportStyleTest, ResetInTheOldStyleStillWritesTheBuiltInsAboveItsItems) {
    setStyle(true);
    decimals.Reset(grid);
    EXPECT_EQ(stored(30), 0);
    EXPECT_EQ(stored(26), 4);
    EXPECT_EQ(stored(37), 1);  // no such item in this style; the stored value follows the index
    // Index 31 is neither an item of the old style nor one with a built-in value, so it stays
    // unwritten.
    EXPECT_EQ(stored(31), -99);
    EXPECT_EQ(grid.Item(26).Format, 4);
}
