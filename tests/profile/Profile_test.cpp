/*
 * Exercises a meter profile as callers see it: header fields with their dirty flag, the report
 * table with its two bit masks, display and report text rows, calibration records and checksum
 * helpers. Tests build their own Profile, so no state passes between them. Profile messages are
 * read through a local RecordingNotifier, which is never handed to the profile but must be alive
 * when the message is raised. Several report tests switch the table style first, because row
 * numbers and row count depend on it.
 */
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"

using namespace zeq;

namespace {

TEST(Profile, NewProfileDefaults) {
    Profile p;
    EXPECT_FALSE(p.Dirty());
    EXPECT_EQ(int(p.PowerUpMode()), 0);
    EXPECT_EQ(p.BusID(), "");
    ASSERT_NE(p.mvarMeters(), nullptr);
    EXPECT_EQ(p.Meters(), p.mvarMeters());
    EXPECT_EQ(p.Meters()->Count(), 0);
    EXPECT_TRUE(p.OldReportStyle());
    // 30 December 1899 is day zero of the OLE Automation date type, so an unset date reads as that
    // day rather than as an invalid QDateTime.
    EXPECT_EQ(p.SavedDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(p.KestrixDisplay_Count(), 0);
    EXPECT_EQ(p.KestrixReport_Count(), 0);
}

TEST(Profile, BusIdIsPaddedToTwoCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only a single character gains a leading zero. Empty stays empty, and longer input is neither
    // padded nor cut.
    for (const Case& c : {Case{"5", "05"}, Case{"123", "123"}, Case{"", ""}, Case{"1A", "1A"}}) {
        Profile p;
        p.setBusID(c.in);
        EXPECT_EQ(p.BusID(), c.out) << c.in;
        EXPECT_TRUE(p.Dirty()) << c.in;
    }
}

TEST(Profile, GuidLongerThanThirtyTwoIsRefused) {
    RecordingNotifier notes;
    Profile p;
    const QString id32(32, u'A');
    p.setGUID(id32);
    EXPECT_EQ(p.GUID(), id32);
    EXPECT_TRUE(notes.messages().isEmpty());
    // Clearing the flag here proves that the refused 33-character value still marks the profile
    // dirty, although the stored GUID stays the same.
    p.setDirty(false);
    p.setGUID(QString(33, u'B'));
    EXPECT_EQ(p.GUID(), id32);
    EXPECT_TRUE(p.Dirty());
    EXPECT_EQ(notes.messages(), QStringList({"GUID must be 32 characters in length."}));
    p.setGUID("");
    EXPECT_EQ(p.GUID(), "");
}

TEST(Profile, EveryHeaderLetButRevisionSetsDirty) {
    const std::vector<std::function<void(Profile&)>> lets = {
        [](Profile& p) { p.setZEQModelNumber("m"); },
        [](Profile& p) { p.setZEQSerialNumber("s"); },
        [](Profile& p) { p.setOutputAverage(1); },
        [](Profile& p) { p.setInputAverage(1); },
        [](Profile& p) { p.setRTC("12:00"); },
        [](Profile& p) { p.setTechName("t"); },
        [](Profile& p) { p.setCompanyName("c"); },
        [](Profile& p) { p.setCheckSumOfAllValues("AB"); },
        [](Profile& p) { p.setCarrierFrequency(1); },
        [](Profile& p) { p.setClockFrequency(1); },
        [](Profile& p) { p.setLowFlowCutOff(1); },
        [](Profile& p) { p.setPersistanceLow(1); },
        [](Profile& p) { p.setPersistanceHi(1); },
        [](Profile& p) { p.setInactivityTimeout(1); },
    };
    // A fresh profile for each setter keeps one setter's flag from hiding another that fails to
    // raise it. The index printed on failure is the position in the list.
    for (size_t i = 0; i < lets.size(); ++i) {
        Profile p;
        lets[i](p);
        EXPECT_TRUE(p.Dirty()) << i;
    }
    Profile p;
    // These two setters leave the flag alone, so changing only them does not make the profile
    // count as modified.
    p.setRevision("1.2");
    p.setStandardTemperature(15);
    EXPECT_FALSE(p.Dirty());
}

// mvarMeters() returns the stored pointer as it is, even null, while Meters() creates a missing
// collection and stores it, so later calls see the same object.
TEST(Profile, MetersIsCreatedWhenMissing) {
    Profile p;
    p.setMeters(nullptr);
    EXPECT_EQ(p.mvarMeters(), nullptr);
    const auto meters = p.Meters();
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(p.mvarMeters(), meters);
}

TEST(Profile, PartsOutliveTheProfile) {
    std::shared_ptr<Meters> meters;
    {
        Profile p;
        p.Meters()->AddMeter(std::make_shared<MeterInfo>());
        // The shared pointer keeps the collection and its meter alive after the profile is
        // destroyed at the end of the block.
        meters = p.Meters();
    }
    EXPECT_EQ(meters->Count(), 1);
}

TEST(Profile, MoveAssignmentReplacesTheContents) {
    Profile target;
    target.setTechName("old");
    Profile source;
    source.setTechName("new");
    source.Meters()->AddMeter(std::make_shared<MeterInfo>());
    target = std::move(source);
    EXPECT_EQ(target.TechName(), "new");
    EXPECT_EQ(target.Meters()->Count(), 1);
}

// Report table

int enabledCount(const Profile& p) {
    int n = 0;
    for (int16_t i = 0; i <= p.ReportItemCount(); ++i) n += p.ReportItem(i).Enabled;
    return n;
}

TEST(ProfileReport, NewProfileHasSixDisabledOldStyleRows) {
    Profile p;
    EXPECT_EQ(p.ReportItemCount(), 5);
    EXPECT_EQ(enabledCount(p), 0);
    EXPECT_EQ(p.ReportMask1(), 0);
    EXPECT_EQ(p.ReportMask2(), 0);
    const QStringList names = {"FO1", "FO2", "AO1", "AO2", "PCBTemperature", "ClockFreq"};
    for (int16_t i = 0; i <= 5; ++i) EXPECT_EQ(p.ReportItem(i).XMLBaseName, names[i]);
    EXPECT_EQ(p.ReportItem(4).PID, ProfileParameterID::pid_Report_PCB_Temperature);
    EXPECT_EQ(p.ReportItem(5).BitMask1, 0x40000000);
}

TEST(ProfileReport, StyleConversionCarriesRowsBothWays) {
    Profile p;
    for (int16_t i = 0; i <= 5; ++i) {
        p.ReportItemSetValue(i, QString::number(i));
        p.ReportItemSetEnabledOnly(i, i % 2 == 0);
    }
    p.setOldReportStyle(false);
    ASSERT_EQ(p.ReportItemCount(), 15);
    // Indexed by old row, giving the new row. Old rows 4 and 5 move to 6 and 7 because the new
    // style has further analog rows at 4 and 5; for example, value "4" set in old row 4 is found
    // in new row 6, and returns to row 4 on the way back.
    const int16_t newRowOf[] = {0, 1, 2, 3, 6, 7};
    for (int16_t i = 0; i <= 5; ++i) {
        EXPECT_EQ(p.ReportItem(newRowOf[i]).Value, QString::number(i));
        EXPECT_EQ(p.ReportItem(newRowOf[i]).Enabled, i % 2 == 0);
    }
    EXPECT_EQ(p.ReportItem(4).Name, "Analog Out 3");
    EXPECT_EQ(p.ReportItem(4).Value, "");
    EXPECT_EQ(p.ReportItem(15).XMLBaseName, "UUTBFreq");

    p.setOldReportStyle(true);
    ASSERT_EQ(p.ReportItemCount(), 5);
    for (int16_t i = 0; i <= 5; ++i) {
        EXPECT_EQ(p.ReportItem(i).Value, QString::number(i));
        EXPECT_EQ(p.ReportItem(i).Enabled, i % 2 == 0);
    }
}

TEST(ProfileReport, StyleIsPassedOnToEveryMeter) {
    Profile p;
    auto first = std::make_shared<MeterInfo>();
    auto second = std::make_shared<MeterInfo>();
    p.Meters()->AddMeter(first);
    p.Meters()->AddMeter(second);
    p.setOldReportStyle(false);
    EXPECT_EQ(first->ReportItemCount(), 38);
    EXPECT_EQ(second->ReportItemCount(), 38);
    // Putting one meter back to the old style by hand makes a repeated broadcast visible: it would
    // raise this meter's highest row from 24 to 38 again.
    first->setOldReportStyle(true);
    p.setOldReportStyle(false);  // unchanged: the meters are not touched
    EXPECT_EQ(first->ReportItemCount(), 24);
}

TEST(ProfileReport, SwitchingARowFollowsItsBits) {
    Profile p;
    p.ReportItemSetEnabled(11, true);  // old style: outside the table
    EXPECT_EQ(p.ReportMask2(), 0);
    p.setOldReportStyle(false);
    p.ReportItemSetEnabled(11, true);
    EXPECT_TRUE(p.ReportItem(11).Enabled);
    EXPECT_EQ(p.ReportMask2(), 0x8000);
    p.ReportItemSetEnabled(11, false);
    EXPECT_EQ(p.ReportMask2(), 0);
}

TEST(ProfileReport, MasksFromText) {
    RecordingNotifier notes;
    Profile p;
    p.setOldReportStyle(false);
    p.setReportMasks("FFFFFFFF:FFFFFFFF");
    EXPECT_EQ(enabledCount(p), 16);
    // The text is hexadecimal, first mask then second, separated by a colon. With no second part,
    // mask 2 becomes 0. The four bits of F00 switch on the four rows 0 to 3.
    p.setReportMasks("00000F00");
    for (int16_t i = 0; i <= 15; ++i) EXPECT_EQ(p.ReportItem(i).Enabled, i < 4) << i;
    EXPECT_EQ(p.ReportMask2(), 0);
    EXPECT_EQ(p.ReportMask1(), 0xF00);

    // Both inputs clear the masks and all rows, but only the unreadable "zz" raises a message, so
    // one message is expected after both rounds. Filling the masks first makes the clearing
    // visible.
    for (const char* cleared : {"", "zz"}) {
        p.setReportMasks("FFFFFFFF:FFFFFFFF");
        p.setReportMasks(cleared);
        EXPECT_EQ(p.ReportMask1(), 0);
        EXPECT_EQ(p.ReportMask2(), 0);
        EXPECT_EQ(enabledCount(p), 0);
    }
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in setting profile report mask (zz)\r\n"));
}

TEST(ProfileReport, MaskLetKeepsBitsOfNoRow) {
    Profile p;
    p.setReportMasks("FFFFFFFF");
    // Bit 0 belongs to no row of the old style table, so every row goes off, yet the mask still
    // returns the bit.
    p.setReportMask1(1);
    EXPECT_EQ(p.ReportMask1(), 1);
    EXPECT_EQ(enabledCount(p), 0);
    // -3e9 is below -2147483648, the lowest signed 32-bit value, so the setter throws instead of
    // wrapping.
    EXPECT_THROW(p.setReportMask1(-3e9), VbError);
}

TEST(ProfileReport, OutOfRangeRowsAreIgnored) {
    Profile p;
    p.setOldReportStyle(false);
    EXPECT_EQ(p.ReportItem(-1), udtReportItem{});
    EXPECT_EQ(p.ReportItem(16), udtReportItem{});
    p.ReportItemSetValue(16, "x");
    EXPECT_EQ(p.ReportItem(16), udtReportItem{});
}

TEST(ProfileReport, BlankTableSurvivesStyleChanges) {
    Profile p;
    // Setting the count replaces the standard rows with blank ones, 0 to 3 here. A later style
    // change does not rebuild such a table, and a negative count is ignored.
    p.setReportItemCount(3);
    EXPECT_EQ(p.ReportItemCount(), 3);
    EXPECT_EQ(p.ReportItem(0), udtReportItem{});
    p.setOldReportStyle(false);
    EXPECT_EQ(p.ReportItemCount(), 3);
    p.setReportItemCount(-2);
    EXPECT_EQ(p.ReportItemCount(), 3);
}

TEST(ProfileReport, ReportMasksCombinesWithTheMeterAtAPosition) {
    Profile p;
    p.setReportMask1(0x100);
    EXPECT_EQ(p.ReportMasks(1), "00000100:00000000");  // no meter: the profile's own masks
    auto meter = std::make_shared<MeterInfo>();
    meter->setReportMask1(1);
    meter->setReportMask2(4);
    p.Meters()->AddMeter(meter);
    // Positions start at 1, so 0 finds no meter and yields the profile's masks alone. The masks
    // are joined by OR: 100 with 1 gives 101, and -1, which has all bits set, stays FFFFFFFF where
    // a sum would wrap to 0.
    EXPECT_EQ(p.ReportMasks(1), "00000101:00000004");
    EXPECT_EQ(p.ReportMasks(0), "00000100:00000000");
    p.setReportMask1(-1);
    EXPECT_EQ(p.ReportMasks(1), "FFFFFFFF:00000004");
}

// Kestrix rows through the profile

TEST(ProfileKestrix, ListsHaveTheirOwnWidths) {
    Profile p;
    EXPECT_EQ(p.KestrixDisplay_Set("d"), 1);
    EXPECT_EQ(p.KestrixReport_Set("h r"), 1);
    // Short input comes back at a fixed width, 80 characters for display rows and 82 for report
    // rows. Reading starts at index 0, whereas Delete takes 1 for the first row.
    EXPECT_EQ(p.KestrixDisplay_Get(0).size(), 80);
    EXPECT_EQ(p.KestrixReport_Get(0).size(), 82);
    p.KestrixReport_Delete(1);
    EXPECT_EQ(p.KestrixReport_Count(), 0);
    EXPECT_EQ(p.KestrixDisplay_Count(), 1);
    p.KestrixDisplay_Clear();
    EXPECT_EQ(p.KestrixDisplay_Count(), 0);
}

// Calibration records

udtCalData record(const QString& tag) {
    udtCalData r;
    r.FieldTags.Count = 1;
    r.FieldTags.Item = {{"File", tag}};
    r.FieldTags.Report = "header " + tag;
    r.DataPoints.Columns = 3;
    r.DataPoints.Rows = 2;
    // Values are stored row by row, so a cell is at row * Columns + column. Row 1, column 0 is
    // index 1 * 3 + 0 = 3.
    r.DataPoints.DataPoint = {0, 1, 2, 3, 4, 5};
    r.DataPoints.Report = "|table " + tag;
    return r;
}

// Records are copied in and out, so editing the original or a fetched copy leaves the stored one
// unchanged. Indexes outside 0 to 50 are ignored on writing and read as an empty record, and
// storing does not set the dirty flag.
TEST(ProfileCalData, StoresCopiesOfRecordsZeroToFifty) {
    Profile p;
    EXPECT_EQ(p.CalData(0), udtCalData{});
    udtCalData r = record("a");
    p.CalDataSet(3, r);
    p.CalDataSet(50, record("b"));
    p.CalDataSet(51, record("c"));
    p.CalDataSet(-1, record("c"));
    r.FieldTags.Report = "changed";
    udtCalData copy = p.CalData(3);
    copy.DataPoints.DataPoint[0] = 99;
    EXPECT_EQ(p.CalData(3), record("a"));
    EXPECT_EQ(p.CalData(3).DataPoints.DataPoint[1 * 3 + 0], 3);
    EXPECT_EQ(p.CalData(50), record("b"));
    EXPECT_EQ(p.CalData(51), udtCalData{});
    EXPECT_EQ(p.CalData(-1), udtCalData{});
    EXPECT_FALSE(p.Dirty());
}

TEST(ProfileCalData, ReportOfOneOrAllRecords) {
    Profile p;
    // An index outside 0 to 50 reports all 51 records, each followed by a line break even when
    // empty. With only record 3 filled, 3 breaks precede its text and 48 follow: its own and those
    // of records 4 to 50. A single record's report has no break added.
    EXPECT_EQ(p.CalDataReport(-1), QString("\r\n").repeated(51));
    p.CalDataSet(3, record("a"));
    EXPECT_EQ(p.CalDataReport(3), "header a|table a");
    EXPECT_EQ(p.CalDataReport(51),
              QString("\r\n").repeated(3) + "header a|table a" + QString("\r\n").repeated(48));
}

// Checksums

TEST(ProfileChecksum, SumsCodePageBytes) {
    struct Case {
        QString text;
        const char* four;
        const char* two;
    };
    // "abc" is 97 + 98 + 99 = 294, hex 126, padded to "0126"; the two-digit form keeps the last
    // byte, 26. Padding only completes a byte, so the four-digit form of "A" is just "41". Longer
    // sums keep their last four digits: 17850000 is hex 1105E90, giving "5E90".
    const Case cases[] = {
        {"abc", "0126", "26"},
        {"", "00", "00"},
        {"A", "41", "41"},
        {QString(300, u'z'), "8EF8", "F8"},
        {QString(QChar(0x20AC)), "80", "80"},         // the euro sign is byte 0x80
        {QString(QChar(0x0100)), "3F", "3F"},         // no byte in the code page: "?"
        {QString(70000, QChar(0xFF)), "5E90", "90"},  // 17850000 summed in full
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Profile::CheckSum_4Digit(c.text), c.four) << c.text.left(10).toStdString();
        EXPECT_EQ(Profile::CheckSum_2Digit(c.text), c.two) << c.text.left(10).toStdString();
    }
    EXPECT_EQ(Profile::HexPadded_0(10), "0A");
    EXPECT_EQ(Profile::HexPadded_0(4095), "0FFF");
}

}  // namespace
