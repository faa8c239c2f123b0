/*
 * Checks a meter's own fields: its id, its four comment lines and its table of report rows. A
 * report row is switched on by one bit in one of two masks, and the two are kept in step from both
 * sides: setting a mask switches rows, and switching a row changes its mask. The report style
 * decides how many rows exist, while the masks outlive a change of style. ReportItemCount gives
 * the highest row index, so loops over the rows run up to and including it.
 */
#include "profile/MeterInfo.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

// Tells whether the rows from one index through another, both included, have the given state. A
// negative end means the last row of the current table.
bool allRows(const MeterInfo& m, bool enabled, int from = 0, int to = -1) {
    if (to < 0) to = m.ReportItemCount();
    for (int16_t i = int16_t(from); i <= to; ++i)
        if (m.ReportItem(i).Enabled != enabled) return false;
    return true;
}

TEST(MeterInfo, IdGetsALeadingZero) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Just the one-character id is padded; empty and longer ids stay as given.
    for (const Case& c : {Case{"1", "01"}, Case{"", ""}, Case{"012", "012"}, Case{"0A", "0A"}}) {
        MeterInfo m;
        m.setIDinZEQ(c.in);
        EXPECT_EQ(m.IDinZEQ(), c.out) << c.in;
    }
}

TEST(MeterInfo, CommentAllCutsIntoLinesOfEighty) {
    MeterInfo m;
    // Four lines of 80 hold 320 characters, and the remaining 80 of the 400 are dropped.
    m.setComment_All(QString(400, u'x'));
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(m.Comment(i), QString(80, u'x'));
    EXPECT_EQ(m.Comment_All().size(), 320);

    const QString text = QString(80, u'a') + "bbbbb";
    m.setComment_All(text);
    EXPECT_EQ(m.Comment(1), "bbbbb");
    EXPECT_EQ(m.Comment(2), "");
    EXPECT_EQ(m.Comment_All(), text);
}

TEST(MeterInfo, ShortLinesRegroupWhenJoinedAndSetAgain) {
    MeterInfo m;
    m.setComment(0, "ab");
    m.setComment(1, "cd");
    EXPECT_EQ(m.Comment_All(), "abcd");
    m.setComment_All(m.Comment_All());
    EXPECT_EQ(m.Comment(0), "abcd");
    EXPECT_EQ(m.Comment(1), "");
}

TEST(MeterInfo, CommentIndexesOutsideTheLinesAreIgnored) {
    MeterInfo m;
    m.setComment(4, "x");
    m.setComment(0, QString(90, u'y'));
    EXPECT_EQ(m.Comment(0).size(), 80);
    EXPECT_EQ(m.Comment(4), "");
    EXPECT_EQ(m.Comment(-1), "");
    m.setComment_Index(2);
    // An index outside the lines is ignored, which leaves 2 in place.
    m.setComment_Index(5);
    EXPECT_EQ(m.Comment_Index(), 2);
}

TEST(MeterInfo, Rs485CommentWalksTheFourLines) {
    MeterInfo m;
    m.setComment(0, "zero");
    m.setComment(3, "a:b");
    // Sending starts from the index set here, and each line sent moves it on by one. Empty lines
    // are sent too, with their number.
    m.setComment_Index(0);
    EXPECT_EQ(m.rs485Comment(), "0:zero");
    EXPECT_EQ(m.rs485Comment(), "1:");
    EXPECT_EQ(m.rs485Comment(), "2:");
    EXPECT_EQ(m.rs485Comment(), "3:a:b");
    EXPECT_EQ(m.Comment_Index(), 4);
    // After the fourth line the index is 4, and a further call throws without moving it.
    EXPECT_THROW(m.rs485Comment(), VbError);
    EXPECT_EQ(m.Comment_Index(), 4);
}

TEST(MeterReport, NewMeterHasTheOldStyleRowsDisabled) {
    MeterInfo m;
    EXPECT_TRUE(m.OldReportStyle());
    // The highest index, so the old style has 25 rows.
    EXPECT_EQ(m.ReportItemCount(), 24);
    EXPECT_TRUE(allRows(m, false));
    EXPECT_EQ(m.ReportMasks(), "00000000:00000000");
    const udtReportItem mass = m.ReportItem(11);
    EXPECT_EQ(mass.Name, "Flow Rate Mass");
    EXPECT_EQ(mass.PID, ProfileParameterID::pid_Report_Flow_Rate_Mass);
    // A row's bit does not follow from its index: bit 11 would be 0x800, but row 11 uses 0x4000.
    EXPECT_EQ(mass.BitMask1, 0x4000);
    EXPECT_EQ(mass.XMLBaseName, "FlowRateMass");
}

TEST(MeterReport, StyleChangeKeepsTheFirstRowsAndTheMasks) {
    MeterInfo m;
    m.ReportItemSetValue(3, "12.5");
    m.ReportItemSetEU(3, "Hz");
    m.ReportItemSetCounts(3, "77");
    m.ReportItemSetEnabled(3, true);
    m.setOldReportStyle(false);
    EXPECT_EQ(m.ReportItemCount(), 38);
    const udtReportItem kept = m.ReportItem(3);
    EXPECT_EQ(kept.Value, "12.5");
    EXPECT_EQ(kept.EU, "Hz");
    EXPECT_EQ(kept.Counts, "77");
    EXPECT_TRUE(kept.Enabled);
    EXPECT_TRUE(allRows(m, false, 25, 38));
    EXPECT_EQ(m.ReportItem(38).XMLBaseName, "PressureCorrectionFactor");
    // This is 0x80000000 read as a signed 32-bit number, which is why the top bit appears
    // negative.
    EXPECT_EQ(m.ReportItem(25).BitMask1, -2147483648.0);

    m.ReportItemSetEnabled(25, true);
    m.ReportItemSetEnabled(26, true);
    m.setOldReportStyle(true);
    EXPECT_EQ(m.ReportItemCount(), 24);
    // Rows 25 and 26 are gone but their bits remain: row 3 gives 8, row 25 the top bit, and row 26
    // the 4 in the second mask.
    EXPECT_EQ(m.ReportMasks(), "80000008:00000004");
}

TEST(MeterReport, SettingTheSameStyleChangesNothing) {
    MeterInfo m;
    // The value would be lost if setting the style that is already in force rebuilt the table.
    m.ReportItemSetValue(0, "v");
    m.setOldReportStyle(true);
    EXPECT_EQ(m.ReportItem(0).Value, "v");
    EXPECT_EQ(m.ReportItemCount(), 24);
}

TEST(MeterReport, RowsOutsideTheTableAreIgnored) {
    MeterInfo m;
    m.ReportItemSetValue(25, "x");
    // Reading a row that does not exist gives a default item instead of an exception.
    EXPECT_EQ(m.ReportItem(25), udtReportItem{});
    m.setOldReportStyle(false);
    EXPECT_EQ(m.ReportItem(39), udtReportItem{});
    EXPECT_EQ(m.ReportItem(-1), udtReportItem{});
    m.ReportItemSetEnabled(39, true);
    EXPECT_EQ(m.ReportMasks(), "00000000:00000000");
}

TEST(MeterReport, SwitchingARowSetsAndClearsItsBit) {
    MeterInfo m;
    m.setOldReportStyle(false);
    m.ReportItemSetEnabled(25, true);
    EXPECT_EQ(m.ReportMask1(), -2147483648.0);
    EXPECT_EQ(m.ReportMasks(), "80000000:00000000");
    m.ReportItemSetEnabled(25, false);
    EXPECT_EQ(m.ReportMask1(), 0);
    m.ReportItemSetEnabled(26, true);
    // Row 26 belongs to the second mask, so the first one must stay 0.
    EXPECT_EQ(m.ReportMask2(), 4);
    EXPECT_EQ(m.ReportMask1(), 0);
}

TEST(MeterReport, MasksFromText) {
    struct Case {
        const char* text;
        bool oldStyle;
        const char* masks;
        int enabledRows;
    };
    // With all bits set the new style enables rows 0 to 38, which is 39, and the old style 25. In
    // "1:2:3" the third part is ignored, and one row is enabled because bit 2 of the second mask
    // belongs to no row. Leading zeros do not count towards the length.
    const Case cases[] = {
        {"", false, "00000000:00000000", 0},
        {"00000003", false, "00000003:00000000", 2},
        {"FFFFFFFF:FFFFFFFF", false, "FFFFFFFF:FFFFFFFF", 39},
        {"FFFFFFFF:FFFFFFFF", true, "FFFFFFFF:FFFFFFFF", 25},
        {"1:2:3", false, "00000001:00000002", 1},
        {"ffffffff:0", true, "FFFFFFFF:00000000", 25},
        {"000000000001:0", true, "00000001:00000000", 1},
    };
    for (const Case& c : cases) {
        MeterInfo m;
        m.setOldReportStyle(c.oldStyle);
        // Starts from full masks so that bits left over from before would show up in the result.
        m.setReportMasks("FFFFFFFF:FFFFFFFF");
        m.setReportMasks(c.text);
        EXPECT_EQ(m.ReportMasks(), c.masks) << c.text;
        int enabled = 0;
        for (int16_t i = 0; i <= m.ReportItemCount(); ++i) enabled += m.ReportItem(i).Enabled;
        EXPECT_EQ(enabled, c.enabledRows) << c.text;
    }
}

TEST(MeterReport, UnreadableMaskTextClearsBothMasks) {
    for (const char* text : {"0000000G:1", ":1", "123456789", "1:xyz", "-1"}) {
        RecordingNotifier notes;
        MeterInfo m;
        m.setOldReportStyle(false);
        // Readable masks come first so that clearing is visible. One bad half is enough to clear
        // both, as "1:xyz" shows.
        m.setReportMasks("00000003:00000004");
        m.setReportMasks(text);
        EXPECT_EQ(m.ReportMasks(), "00000000:00000000") << text;
        EXPECT_TRUE(allRows(m, false)) << text;
        ASSERT_EQ(notes.messages().size(), 1) << text;
        EXPECT_TRUE(notes.messages()[0].startsWith(
            QStringLiteral("Error in setting meter report mask (%1)\r\n").arg(text)))
            << notes.messages()[0].toStdString();
    }
}

TEST(MeterReport, MaskLetMakesRowsFollow) {
    MeterInfo m;
    m.setReportMasks("FFFFFFFF");
    // The value 5 is 1 + 4, the bits of rows 0 and 2; the other rows go off.
    m.setReportMask1(5);
    EXPECT_TRUE(m.ReportItem(0).Enabled);
    EXPECT_FALSE(m.ReportItem(1).Enabled);
    EXPECT_TRUE(m.ReportItem(2).Enabled);
    EXPECT_TRUE(allRows(m, false, 3, 24));
    EXPECT_EQ(m.ReportMask1(), 5);
}

TEST(MeterReport, MaskBeyondThirtyTwoBits) {
    MeterInfo m;
    // The mask is stored before its conversion to 32 bits fails, so the setter throws and yet the
    // value reads back. Turning the masks into text needs the same conversion and throws as well.
    EXPECT_THROW(m.setReportMask1(5e9), VbError);
    EXPECT_EQ(m.ReportMask1(), 5e9);
    EXPECT_THROW(m.ReportMasks(), VbError);
    m.setReportMask2(5e9);  // no old-style row has a mask-2 bit: stored unconverted
    EXPECT_EQ(m.ReportMask2(), 5e9);
    // Makes the first mask convertible again, leaving just the second one too large.
    m.setReportMask1(0);
    m.ReportItemSetEnabled(0, true);  // mask 2 cannot be converted: only mask 1 changes
    EXPECT_EQ(m.ReportMask1(), 1);
    EXPECT_EQ(m.ReportMask2(), 5e9);
}

TEST(MeterReport, ReportItemCountLetMakesEmptyRows) {
    MeterInfo m;
    // A negative count is ignored.
    m.setReportItemCount(-1);
    EXPECT_EQ(m.ReportItemCount(), 24);
    m.setReportItemCount(5);
    EXPECT_EQ(m.ReportItemCount(), 5);
    EXPECT_EQ(m.ReportItem(0), udtReportItem{});
    // The style flag changes, but a table whose size was set by hand keeps its 5 instead of going
    // to 38.
    m.setOldReportStyle(false);
    EXPECT_EQ(m.ReportItemCount(), 5);
    EXPECT_FALSE(m.OldReportStyle());
}

}  // namespace
