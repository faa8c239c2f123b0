/*
 * Feeds single device answers to a StatusHandler and checks where each value is stored, what the
 * grid shows and whether the answer ends a poll cycle. Old-style answers carry a parameter id and
 * one text with colons; new-style reports carry a block number and a hex mask that names the item.
 * The style has to be set first, since it gives the grid its items, and PresetMarkers then derives
 * the end of the cycle from the items enabled at that time. The handler keeps these markers
 * between answers, so the order of calls within a test matters.
 */
#include "app/connection/StatusHandler.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QUuid>

#include "app/connection/ReportStyle.h"
#include "app/connection/StatusDecimals.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

using P = ProfileParameterID;

// A meter of the new style, as the fixture's profile.
std::shared_ptr<MeterInfo> meter(const QString& id) {
    // Makes a new object on each call, so meters with the same id in two profiles do not share
    // their values.
    auto m = std::make_shared<MeterInfo>();
    m->setIDinZEQ(id);
    m->setOldReportStyle(false);
    return m;
}

// The editor's part of a status answer: a profile with meters "01" and "02", meter 1 shown,
// polling on, bus id "05".
class StatusHandlerTest : public ::testing::Test {
protected:
    StatusHandlerTest() {
        profile.setOldReportStyle(false);
        profile.Meters()->AddMeter(meter("01"));
        profile.Meters()->AddMeter(meter("02"));
    }

    // SetReportStyle comes first because the markers depend on the style. Items enabled after this
    // call do not count until PresetMarkers runs again.
    void setStyle(bool AsOld) {
        ReportStyle::SetReportStyle(profile, AsOld, grid, decimals);
        handler.PresetMarkers(profile, shown, AsOld);
    }
    // Built anew for each answer, so a change of connected or shown takes effect with the next
    // one.
    StatusScreen screen() { return {profile, grid, "05", connected, shown}; }
    StatusOutcome status(const QString& meterID, int32_t pid, const QString& text,
                         const QString& busID = "05") {
        // The cast also lets a test send ids that have no item, such as 0 or 99.
        return handler.updateStatus(screen(), busID, meterID, text, P(pid));
    }
    StatusOutcome report(const QString& meterID, int16_t block, const QString& mask,
                         const QString& value = "1.5", const QString& eu = "Hz",
                         const QString& count = "77") {
        // Bus id "09" differs from the screen's "05" on purpose: reports are taken from any bus
        // id, unlike the answers sent through status().
        return handler.updateStatusReport(screen(), "09", meterID, value, eu, count, block, mask);
    }

    MeterInfo& meterAt(int32_t position) { return *profile.Meters()->Item(position); }
    // Columns are 0 name, 1 value, 2 unit and 3 count. Row 0 is the header's, so an item with Row
    // 0 is not on display.
    QString cell(int16_t item, int col) {
        const int16_t row = grid.Item(item).Row;
        return row == 0 ? "<hidden>" : grid.findChild<FlexGrid*>()->TextMatrix(row, col);
    }
    int visibleRows() { return grid.Rows() - 1; }
    // Every report value of the profile and its meters, to see that nothing was stored.
    QStringList allValues() {
        // ReportItemCount is the last index, hence the <= in both loops.
        QStringList values;
        for (int16_t i = 0; i <= profile.ReportItemCount(); ++i)
            values << profile.ReportItem(i).Value + profile.ReportItem(i).EU;
        for (const auto& m : *profile.Meters())
            for (int16_t i = 0; i <= m->ReportItemCount(); ++i)
                values << m->ReportItem(i).Value + m->ReportItem(i).EU;
        return values;
    }

    QString root = "Software\\Test\\" + QUuid::createUuid().toString(QUuid::Id128);
    SettingsStore settings;
    StatusDecimals decimals{settings, root};
    Profile profile;
    tviStatora grid;
    QStringList errors;
    // Stands below errors, which its callback fills, so the list exists for as long as the handler
    // does.
    StatusHandler handler{[this](const QString& text) { errors << text; }};
    RecordingNotifier notifier;
    bool connected = true;
    // A position counted from 1, not a meter id. 0, or a position past the last meter, means that
    // no meter is shown.
    int32_t shown = 1;
};

}  // namespace

// ---- old style

TEST_F(StatusHandlerTest, StatusStoresTheWholeTextAndShowsItsFields) {
    setStyle(true);
    const StatusOutcome outcome = status("01", 33, "31.25:C:812");
    EXPECT_TRUE(outcome.answered);
    // The old style keeps the text unsplit in the profile; it is the grid that gets value, unit
    // and count apart.
    EXPECT_EQ(profile.ReportItem(4).Value, "31.25:C:812");  // "PCB Temperature"
    EXPECT_EQ(visibleRows(), 1);
    EXPECT_EQ(cell(4, 1), "31");  // item 4 keeps the grid's 0 decimals in the old style
    EXPECT_EQ(grid.Item(4).Value, "31.25");
    EXPECT_EQ(cell(4, 2), "C");
    EXPECT_EQ(cell(4, 3), "812");

    status("01", 31, "12.5:gpm:4");  // "Flow Rate Volume": meter row 10, item 16
    // Six device items, 0 to 5, come before the meter's, so meter row 10 is grid item 6 + 10 = 16,
    // whose two decimals turn 12.5 into 12.50.
    EXPECT_EQ(meterAt(1).ReportItem(10).Value, "12.5:gpm:4");
    EXPECT_EQ(cell(16, 1), "12.50");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(notifier.messages().isEmpty());
}

// Every old-style item lands where the profile's own status id (report pid + 300) puts it.
TEST_F(StatusHandlerTest, StatusRowsAreThoseOfTheStatusIds) {
    setStyle(true);
    // Holds the expected result: it gets the same texts through setParameterID, without the
    // handler.
    Profile byId;
    byId.setOldReportStyle(true);
    byId.Meters()->AddMeter(meter("01"));
    byId.Meters()->AddMeter(meter("02"));
    for (int32_t pid : {24, 25, 26, 27, 33, 46, 16, 17, 18, 19, 20, 21, 22, 23, 28, 29,
                        30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45}) {
        // Each id gives its own text, 16 for instance "16:u:32", so a value that lands in a wrong
        // row is noticed.
        const QString text = QString("%1:u:%2").arg(pid).arg(pid * 2);
        EXPECT_TRUE(status("02", pid, text).answered) << pid;
        byId.setParameterID(P(pid + 300), "02", text);
    }
    for (int16_t i = 0; i <= 5; ++i)
        EXPECT_EQ(profile.ReportItem(i).Value, byId.ReportItem(i).Value) << i;
    // The answers name meter "02", so its 25 rows fill up while those of meter 1, the shown one,
    // stay empty.
    for (int16_t i = 0; i <= 24; ++i) {
        EXPECT_EQ(meterAt(2).ReportItem(i).Value, byId.Meters()->Item(2)->ReportItem(i).Value) << i;
        EXPECT_FALSE(meterAt(2).ReportItem(i).Value.isEmpty()) << i;
        EXPECT_TRUE(meterAt(1).ReportItem(i).Value.isEmpty()) << i;
    }
    EXPECT_EQ(visibleRows(), 0);  // meter 2 is not shown
}

TEST_F(StatusHandlerTest, StatusIsTakenOnlyFromTheBoxsBusIdWhilePolling) {
    setStyle(true);
    const QStringList before = allValues();
    EXPECT_FALSE(status("01", 24, "1:Hz:1", "5").answered);  // "5" is not "05"
    EXPECT_FALSE(status("01", 24, "1:Hz:1", "06").answered);
    // The bus id is right this time; the answer is refused only because polling is off.
    connected = false;
    EXPECT_FALSE(status("01", 24, "1:Hz:1").answered);
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(visibleRows(), 0);
}

TEST_F(StatusHandlerTest, StatusOfAnotherMeterIsStoredButNotShown) {
    setStyle(true);
    EXPECT_TRUE(status("02", 16, "20.5:C:3").answered);
    EXPECT_EQ(meterAt(2).ReportItem(0).Value, "20.5:C:3");
    EXPECT_EQ(visibleRows(), 0);
    shown = 2;
    // The same handler call now also fills the grid, since meter 2 is the shown one. Meter row 0
    // is item 6, with two decimals.
    status("02", 16, "21:C:3");
    EXPECT_EQ(cell(6, 1), "21.00");
}

TEST_F(StatusHandlerTest, StatusOfAMeterTheProfileLacksStoresNothingAndAsksNothing) {
    setStyle(true);
    const QStringList before = allValues();
    EXPECT_TRUE(status("03", 16, "20.5:C:3").answered);
    EXPECT_TRUE(status("00", 16, "20.5:C:3").answered);
    EXPECT_EQ(allValues(), before);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(StatusHandlerTest, StatusWithoutMetersShowsTheDeviceItemsOfThePollsMeter) {
    Profile bare;
    ReportStyle::SetReportStyle(bare, true, grid, decimals);
    shown = 0;
    // Made by hand because screen() would pass the fixture's profile, which has two meters.
    const StatusScreen noMeter{bare, grid, "05", true, shown};
    EXPECT_TRUE(handler.updateStatus(noMeter, "05", "00", "7:Hz:1", P(24)).answered);
    // Id 16 is a meter item. With no meter to store it, the value goes to the grid alone, and the
    // meter count stays 0.
    EXPECT_TRUE(handler.updateStatus(noMeter, "05", "00", "9:C:1", P(16)).answered);
    EXPECT_TRUE(handler.updateStatus(noMeter, "05", "00", "30:C:1", P(33)).answered);
    EXPECT_EQ(bare.ReportItem(0).Value, "7:Hz:1");
    EXPECT_EQ(bare.ReportItem(4).Value, "30:C:1");
    EXPECT_EQ(bare.Meters()->Count(), 0);
    EXPECT_EQ(cell(0, 1), "7");
    EXPECT_EQ(cell(6, 1), "9.00");
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(StatusHandlerTest, StatusOfAPidWithoutItemIsIgnored) {
    setStyle(true);
    const QStringList before = allValues();
    // Id 99 must not raise this marker. If it did, a real last answer such as 45 would lie below
    // it and the cycle would not end there.
    const int32_t lastItem = handler.lLastItem();
    for (int32_t pid : {0, 47, 48, 50, 99}) {
        const StatusOutcome outcome = status("01", pid, "1:a:2");
        EXPECT_FALSE(outcome.answered) << pid;
        EXPECT_FALSE(outcome.cycleEnd) << pid;
    }
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(handler.lLastItem(), lastItem);
    EXPECT_EQ(visibleRows(), 0);
}

TEST_F(StatusHandlerTest, StatusWithAMeterIdThatIsNoNumberIsReported) {
    setStyle(true);
    // Id 24 is a device item, yet the meter id still has to be a number. The failure goes to the
    // errors callback and the answer does not count.
    EXPECT_FALSE(status("Z1", 24, "1:Hz:1").answered);
    EXPECT_EQ(errors, QStringList{"Error in frmSimpleView:updateStatus\r\nType mismatch"});
    EXPECT_EQ(visibleRows(), 0);
}

TEST_F(StatusHandlerTest, StatusCycleEndsOnTheHighestEnabledPidOfMeterOne) {
    // Set before the items are enabled, so that the row numbers mean old-style rows. The setStyle
    // call below then presets the markers from them.
    profile.setOldReportStyle(true);
    profile.ReportItemSetEnabled(0, true);     // pid 24
    profile.ReportItemSetEnabled(4, true);     // pid 33
    meterAt(1).ReportItemSetEnabled(0, true);  // pid 16
    meterAt(1).ReportItemSetEnabled(1, true);  // pid 17
    setStyle(true);
    EXPECT_EQ(handler.iLastMeter(), 1);
    // The highest of the enabled ids 24, 33, 16 and 17, whether it belongs to the device or to the
    // meter.
    EXPECT_EQ(handler.lLastItem(), 33);

    struct Step {
        const char* meter;
        int32_t pid;
        bool end;
    };
    // The markers start at meter 1, id 33. Id 45 raises them, so 33 no longer ends a cycle. Then
    // meter 2 takes over: its id 16 ends the cycle although 16 is below 45, and id 45 of meter 1
    // no longer does.
    const Step steps[] = {
        {"01", 16, false}, {"01", 17, false}, {"01", 24, false}, {"01", 33, true},
        {"01", 16, false}, {"01", 45, true},  // a higher pid raises the marker and ends
        {"01", 33, false}, {"01", 45, true},  {"02", 16, true},  // a higher meter too
        {"01", 45, false}, {"02", 16, true},
    };
    for (const Step& s : steps)
        EXPECT_EQ(status(s.meter, s.pid, "1:a:1").cycleEnd, s.end) << s.meter << " " << s.pid;
}

// ---- new style

TEST_F(StatusHandlerTest, ReportOfADeviceItemGoesToTheProfileRow) {
    setStyle(false);
    const StatusOutcome outcome = report("01", 1, "100", "1234.5678", "Hz", "55");
    EXPECT_TRUE(outcome.answered);
    // Unlike the old style, a report's value, unit and count are stored as separate fields. The
    // value keeps its digits, and only the grid rounds 1234.5678 to 1235.
    const udtReportItem row = profile.ReportItem(0);
    EXPECT_EQ(row.Value, "1234.5678");
    EXPECT_EQ(row.EU, "Hz");
    EXPECT_EQ(row.Counts, "55");
    EXPECT_EQ(cell(0, 0), "Frequency Out 1");
    EXPECT_EQ(cell(0, 1), "1235");
    EXPECT_EQ(cell(0, 2), "Hz");
    EXPECT_EQ(cell(0, 3), "55");
}

TEST_F(StatusHandlerTest, ReportOfAMeterItemGoesToTheShownMetersRow) {
    setStyle(false);
    report("07", 1, "1", "20.126", "C", "9");  // any meter id: the shown meter stores it
    EXPECT_EQ(meterAt(1).ReportItem(0).Value, "20.126");
    EXPECT_EQ(meterAt(1).ReportItem(0).Counts, "9");
    EXPECT_TRUE(meterAt(2).ReportItem(0).Value.isEmpty());
    // The new style has 16 device items, 0 to 15, so meter row 0 is grid item 16.
    EXPECT_EQ(cell(16, 0), "Temperature");
    EXPECT_EQ(cell(16, 1), "20.13");

    shown = 2;
    report("02", 1, "8000", "3.5");  // "Flow Rate Volume", 4 decimals
    // Mask 8000 names meter row 10, which is grid item 16 + 10 = 26.
    EXPECT_EQ(meterAt(2).ReportItem(10).Value, "3.5");
    EXPECT_EQ(cell(26, 1), "3.5000");
}

// Every item is stored by its index: 0 to 15 the profile's row, 16 to 54 the meter's row - 16,
// "Flow Rate Volume Difference", "CFactor" and the two last block-2 items included.
TEST_F(StatusHandlerTest, ReportOfEveryItemIsStoredAndShown) {
    setStyle(false);
    Profile defined;
    defined.setOldReportStyle(false);
    // Collects the item definitions in grid order, the profile's 16 rows and then the meter's 39,
    // so that the index in the list is the item number.
    const QList<udtReportItem> rows = [&] {
        QList<udtReportItem> all;
        for (int16_t i = 0; i <= defined.ReportItemCount(); ++i) all << defined.ReportItem(i);
        MeterInfo m;
        m.setOldReportStyle(false);
        for (int16_t i = 0; i <= m.ReportItemCount(); ++i) all << m.ReportItem(i);
        return all;
    }();
    ASSERT_EQ(rows.size(), 55);
    for (int16_t item = 0; item < 55; ++item) {
        const udtReportItem& row = rows[item];
        // An item has its bit in one of two masks, and the mask that is not 0 tells the block to
        // send.
        const int16_t block = row.BitMask1 != 0 ? 1 : 2;
        const double bit = block == 1 ? row.BitMask1 : row.BitMask2;
        // The mask is a double. Going through int32_t lets a top bit held as -2147483648 come out
        // as hex 80000000.
        const QString mask = QString::number(uint32_t(int32_t(bit)), 16);
        // A different value for each item: item 39 sends 39.25, which has to arrive in meter row
        // 39 - 16 = 23.
        const QString value = QString::number(item) + ".25";
        ASSERT_TRUE(report("01", block, mask, value, "u", "c").answered) << item;
        const udtReportItem stored =
            item < 16 ? profile.ReportItem(item) : meterAt(1).ReportItem(int16_t(item - 16));
        EXPECT_EQ(stored.Value, value) << item;
        EXPECT_EQ(stored.EU, "u") << item;
        EXPECT_EQ(stored.Counts, "c") << item;
        EXPECT_EQ(grid.Item(item).Value, value) << item;
        EXPECT_FALSE(grid.rowIsHidden(item)) << item;
    }
    EXPECT_EQ(visibleRows(), 55);
    EXPECT_EQ(meterAt(1).ReportItem(23).Value, "39.25");  // Flow Rate Volume Difference
    EXPECT_EQ(meterAt(1).ReportItem(25).Value, "41.25");  // CFactor
    EXPECT_EQ(meterAt(1).ReportItem(38).Value, "54.25");  // Pressure Correction Factor
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(StatusHandlerTest, ReportIsTakenFromAnyBusIdOnlyWhilePolling) {
    setStyle(false);
    EXPECT_TRUE(report("01", 1, "200").answered);  // "09" is not the box's "05"
    connected = false;
    EXPECT_FALSE(report("01", 1, "400").answered);
    // Mask 400 names row 2, which stays empty; the one visible row is that of mask 200.
    EXPECT_TRUE(profile.ReportItem(2).Value.isEmpty());
    EXPECT_EQ(visibleRows(), 1);
}

TEST_F(StatusHandlerTest, ReportNamingNoItemIsIgnored) {
    // Gives the markers a known place, block 1 and mask 0x100, so the checks at the end can show
    // that no ignored report moved them.
    profile.ReportItemSetEnabled(0, true);
    setStyle(false);
    const QStringList before = allValues();
    // A mask has to match the bit of exactly one item. 101 and 3 have two bits set, 800000 lies
    // one bit above block 2's last item, and 100000000 needs more than 32 bits.
    for (const auto& [block, mask] : QList<QPair<int16_t, QString>>{{1, "0"},
                                                                    {1, "00000000"},
                                                                    {1, "101"},
                                                                    {2, "3"},
                                                                    {2, "800000"},
                                                                    {2, "80000000"},
                                                                    {1, "100000000"}}) {
        const StatusOutcome outcome = report("01", block, mask);
        EXPECT_FALSE(outcome.answered) << block << " " << mask.toStdString();
        EXPECT_FALSE(outcome.cycleEnd);
    }
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(visibleRows(), 0);
    EXPECT_EQ(handler.iLastMeter(), 1);
    EXPECT_EQ(handler.iLastBlock(), 1);
    EXPECT_EQ(handler.dLastMask(), 0x100);
    EXPECT_EQ(handler.lLastItem(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StatusHandlerTest, ReportWithAMaskThatIsNoHexIsReported) {
    setStyle(false);
    // An empty mask gives a different error from one with a bad digit. The meter id has to be a
    // number here as well, although it does not choose the meter that stores the value.
    EXPECT_FALSE(report("01", 1, "").answered);
    EXPECT_FALSE(report("01", 1, "1G").answered);
    EXPECT_FALSE(report("X1", 1, "1").answered);
    EXPECT_EQ(errors, (QStringList{"Error in frmSimpleView:updateStatusReport\r\nDivision by zero",
                                   "Error in frmSimpleView:updateStatusReport\r\nType mismatch",
                                   "Error in frmSimpleView:updateStatusReport\r\nType mismatch"}));
    EXPECT_EQ(visibleRows(), 0);
}

TEST_F(StatusHandlerTest, ReportWithoutAShownMeterStoresNoMeterItem) {
    // 0 means no meter, and 3 is past the fixture's two meters; both have to behave alike.
    for (int32_t none : {0, 3}) {
        shown = none;
        setStyle(false);
        // Taken anew in each pass, because the first pass leaves "5" in the profile's row 0.
        const QStringList before = allValues();
        EXPECT_TRUE(report("00", 1, "1", "20").answered);
        EXPECT_EQ(allValues(), before);
        // The meter item is shown although nothing stores it, while the device item below is
        // stored as usual.
        EXPECT_EQ(cell(16, 1), "20.00");
        EXPECT_TRUE(report("00", 1, "100", "5").answered);
        EXPECT_EQ(profile.ReportItem(0).Value, "5");
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(StatusHandlerTest, ReportCycleEndsOnTheHighestMaskOfTheHighestBlock) {
    struct Case {
        QList<int16_t> deviceRows;
        QList<int16_t> meterRows;
        int16_t lastBlock;
        double lastMask;
        int32_t lastItem;
    };
    // The highest block decides first, then the highest mask within it. lastItem is found
    // separately as the highest enabled grid index: in the first case mask 0x100 belongs to item
    // 0, while lastItem is 16 for meter row 0.
    const Case cases[] = {
        {{0}, {0}, 1, 0x100, 16},         // "Frequency Out 1", "Temperature"
        {{4}, {0}, 2, 0x1, 16},           // "Analog Out 3", "Temperature"
        {{7}, {25}, 1, 0x80000000, 41},   // "CFactor" is the highest bit
        {{}, {38, 26}, 2, 0x400000, 54},  // "Pressure Correction Factor"
        {{}, {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new profile for each case keeps the enabled items apart. The handler is the same
        // throughout, so the last case also shows that PresetMarkers clears what the case before
        // it set.
        Profile fresh;
        fresh.setOldReportStyle(false);
        fresh.Meters()->AddMeter(meter("01"));
        for (int16_t r : c.deviceRows) fresh.ReportItemSetEnabled(r, true);
        for (int16_t r : c.meterRows) fresh.Meters()->Item(1)->ReportItemSetEnabled(r, true);
        handler.PresetMarkers(fresh, 1, false);
        EXPECT_EQ(handler.iLastMeter(), 1);
        EXPECT_EQ(handler.iLastBlock(), c.lastBlock);
        EXPECT_EQ(handler.dLastMask(), c.lastMask);
        EXPECT_EQ(handler.lLastItem(), c.lastItem);
    }

    profile.ReportItemSetEnabled(0, true);
    setStyle(false);
    meterAt(1).ReportItemSetEnabled(0, true);
    // Needed again because the meter's item was enabled after setStyle had preset the markers.
    handler.PresetMarkers(profile, shown, false);
    EXPECT_FALSE(report("01", 1, "1").cycleEnd);   // "Temperature"
    EXPECT_TRUE(report("01", 1, "100").cycleEnd);  // "Frequency Out 1"
    EXPECT_FALSE(report("01", 1, "1").cycleEnd);
    EXPECT_TRUE(report("01", 1, "200").cycleEnd);  // raised by a higher mask, ends at once
    EXPECT_FALSE(report("01", 1, "100").cycleEnd);
    EXPECT_FALSE(report("01", 2, "1").cycleEnd);  // another block leaves the markers
    EXPECT_TRUE(report("01", 1, "200").cycleEnd);

    profile.ReportItemSetEnabled(4, true);  // "Analog Out 3"
    // Now the last block is 2 with mask 1, so mask 100 of block 1 no longer ends the cycle,
    // although 0x100 is the larger number.
    handler.PresetMarkers(profile, shown, false);
    EXPECT_FALSE(report("01", 1, "1").cycleEnd);
    EXPECT_FALSE(report("01", 1, "100").cycleEnd);
    EXPECT_TRUE(report("01", 2, "1").cycleEnd);
}

// Without a meter the poll asks meter "00", and that meter's answers end the cycle.
TEST_F(StatusHandlerTest, ReportCycleWithoutAShownMeterEndsOnThePollsMeter) {
    Profile bare;
    bare.ReportItemSetEnabled(0, true);
    bare.ReportItemSetEnabled(1, true);
    shown = 0;
    ReportStyle::SetReportStyle(bare, false, grid, decimals);
    handler.PresetMarkers(bare, shown, false);
    EXPECT_EQ(handler.iLastMeter(), 0);
    // Rows 0 and 1 have masks 0x100 and 0x200, and the higher one ends the cycle.
    EXPECT_EQ(handler.dLastMask(), 0x200);
    const StatusScreen noMeter{bare, grid, "05", true, shown};
    const auto send = [&](const QString& mask) {
        return handler.updateStatusReport(noMeter, "05", "00", "1", "Hz", "1", 1, mask);
    };
    EXPECT_FALSE(send("100").cycleEnd);
    EXPECT_TRUE(send("200").cycleEnd);
    handler.PresetMarkers(bare, shown, true);  // the old style keeps meter 1
    EXPECT_EQ(handler.iLastMeter(), 1);
}

// ---- shared pieces

TEST(StatusHandler, SplitStatusText) {
    // The text is split at its colons and the first three parts are kept: "1:2:3:4" loses its 4,
    // and parts that are not there come out empty.
    struct Case {
        const char* text;
        const char* value;
        const char* eu;
        const char* counts;
    };
    const Case cases[] = {
        {"1.5:Hz:300", "1.5", "Hz", "300"},
        {"", "", "", ""},
        {"7", "7", "", ""},
        {"7:C", "7", "C", ""},
        {"1:2:3:4", "1", "2", "3"},
        {"::", "", "", ""},
    };
    for (const Case& c : cases) {
        const udtGrdItem item = StatusHandler::SplitStatusText(c.text);
        EXPECT_EQ(item.Value, c.value) << c.text;
        EXPECT_EQ(item.EU, c.eu) << c.text;
        EXPECT_EQ(item.Counts, c.counts) << c.text;
    }
}

TEST(StatusHandler, MarkLinkAliveTurnsTheBoxGreenAndSaysSo) {
    QLineEdit txtBusID("0A");
    QString line;
    // Needs no StatusHandler object: it colours the box it is given and hands the line, made with
    // the box's own text, to the callback.
    StatusHandler::MarkLinkAlive(txtBusID, [&](const QString& text) { line = text; });
    EXPECT_EQ(txtBusID.palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(line, "Connected to ZEQ (BusID:0A)");
}
