/*
 * Checks the table of status report items against a fixed list of 55 rows in two numberings: the
 * new style with every row, and the old style with the 31 rows it keeps. The list drives the
 * tests: names, PIDs and report bits are compared with what StatusItems returns, and lookups by
 * bit or by PID must lead back to the same item. Bit lookups answer with new-style numbers and PID
 * lookups with old-style ones, so a small mapping function supplies the number expected of the
 * latter.
 */
#include "app/connection/StatusItems.h"

#include <gtest/gtest.h>

#include "profile/Profile.h"

using namespace zeq;

namespace {

// One expected row. The mask is a single bit of the block's 32-bit word: block 1 uses all 32 bits
// and block 2 uses bits 0 to 22, which gives 32 + 23 = 55. In block 1 the PID is 16 plus the bit
// number, so 0x20000, bit 17, has PID 33; bit 31 is the exception and has none.
struct Item {
    int16_t index;
    const char* name;
    int16_t block;
    uint32_t mask;
    int32_t pid;  // -1: none
};

// The new style's 55 items: device rows 0 to 15, then the meter rows 0 to 38.
const Item kNewStyle[] = {
    {0, "Frequency Out 1", 1, 0x100, 24},
    {1, "Frequency Out 2", 1, 0x200, 25},
    {2, "Analog Out 1", 1, 0x400, 26},
    {3, "Analog Out 2", 1, 0x800, 27},
    {4, "Analog Out 3", 2, 0x1, -1},
    {5, "Analog Out 4", 2, 0x2, -1},
    {6, "PCB Temperature", 1, 0x20000, 33},
    {7, "Clock Frequency", 1, 0x40000000, 46},
    {8, "Analog In 1", 2, 0x800, -1},
    {9, "Analog In 2", 2, 0x1000, -1},
    {10, "Analog In 3", 2, 0x20000, -1},
    {11, "Program Checksum", 2, 0x8000, -1},
    {12, "Table Checksum", 2, 0x10000, -1},
    {13, "UUT Output", 2, 0x40000, -1},
    {14, "UUT Rotor A Frequency", 2, 0x80000, -1},
    {15, "UUT Rotor B Frequency", 2, 0x100000, -1},
    {16, "Temperature", 1, 0x1, 16},
    {17, "Frequency In A", 1, 0x2, 17},
    {18, "Frequency In B", 1, 0x4, 18},
    {19, "Sum of Frequency A & B", 1, 0x8, 19},
    {20, "Strouhal A", 1, 0x10, 20},
    {21, "Roshko A", 1, 0x20, 21},
    {22, "Strouhal B", 1, 0x40, 22},
    {23, "Roshko B", 1, 0x80, 23},
    {24, "Viscosity", 1, 0x1000, 28},
    {25, "Density", 1, 0x2000, 29},
    {26, "Flow Rate Volume", 1, 0x8000, 31},
    {27, "Flow Rate Mass", 1, 0x4000, 30},
    {28, "KFactor", 1, 0x10000, 32},
    {29, "Detected A", 1, 0x40000, 34},
    {30, "Filtered A", 1, 0x80000, 35},
    {31, "Detected B", 1, 0x100000, 36},
    {32, "Filtered B", 1, 0x200000, 37},
    {33, "Detected Q", 1, 0x400000, 38},
    {34, "Filtered Q", 1, 0x800000, 39},
    {35, "Roshko Sum Actual", 1, 0x1000000, 40},
    {36, "Roshko Sum Reference", 1, 0x2000000, 41},
    {37, "Strouhal Sum Reference", 1, 0x4000000, 42},
    {38, "Strouhal Sum Actual", 1, 0x8000000, 43},
    {39, "Flow Rate Volume Difference", 1, 0x10000000, 44},
    {40, "Flow Direction", 1, 0x20000000, 45},
    {41, "CFactor", 1, 0x80000000, -1},
    {42, "Pressure", 2, 0x4, -1},
    {43, "Pressure Differential", 2, 0x8, -1},
    {44, "Flow Actual", 2, 0x10, -1},
    {45, "Flow Standard", 2, 0x20, -1},
    {46, "Diagnostic 1", 2, 0x40, -1},
    {47, "Diagnostic 2", 2, 0x80, -1},
    {48, "Diagnostic 3", 2, 0x100, -1},
    {49, "Diagnostic 4", 2, 0x200, -1},
    {50, "Meter Accumulation", 2, 0x400, -1},
    {51, "Rotor Ratio", 2, 0x2000, -1},
    {52, "Frequency Verification", 2, 0x4000, -1},
    {53, "Meter Accumulation (Reverse)", 2, 0x200000, -1},
    {54, "Pressure Correction Factor", 2, 0x400000, -1},
};

// Old-style item of each new-style item, or -1: device rows 0 to 5 hold the outputs, then the
// board temperature and clock; meter rows 0 to 24 follow from item 6.
int16_t oldIndexOf(int16_t newIndex) {
    // The four outputs keep their numbers. Items 4 and 5 have no PID and drop out, so 6 becomes 4;
    // items 8 to 15 drop out as well, so 16 becomes 6 and 40 becomes 30, the last old row.
    if (newIndex <= 3) return newIndex;
    if (newIndex == 6 || newIndex == 7) return int16_t(newIndex - 2);
    if (newIndex >= 16 && newIndex <= 40) return int16_t(newIndex - 10);
    return -1;
}

// The style goes in twice, on the profile and as an argument, and the two are kept equal here.
QStringList namesOf(bool AsOld) {
    Profile profile;
    profile.setOldReportStyle(AsOld);
    return StatusItems::Names(StatusItems::Rows(profile, AsOld));
}

}  // namespace

TEST(StatusItems, NewStyleNamesBitsAndPids) {
    Profile profile;
    profile.setOldReportStyle(false);
    const QList<udtReportItem> rows = StatusItems::Rows(profile, false);
    // This must end the test on a mismatch, because the loop below indexes rows with item numbers
    // up to 54.
    ASSERT_EQ(rows.size(), 55);
    for (const Item& item : kNewStyle) {
        SCOPED_TRACE(item.index);
        const udtReportItem& row = rows[item.index];
        EXPECT_EQ(row.Name, item.name);
        EXPECT_EQ(int32_t(row.PID), item.pid);
        const double bit = item.block == 1 ? row.BitMask1 : row.BitMask2;
        // The comparison is with an unsigned value, so bit 31 of CFactor has to come out as
        // 2147483648 and not as a negative number.
        EXPECT_EQ(StatusItems::Pattern(bit), double(item.mask));
    }
}

TEST(StatusItems, OldStyleHoldsTheRowsWithAPidInTheirOrder) {
    const QStringList names = namesOf(true);
    ASSERT_EQ(names.size(), 31);
    EXPECT_EQ(names.first(), "Frequency Out 1");
    EXPECT_EQ(names[5], "Clock Frequency");
    EXPECT_EQ(names[6], "Temperature");
    EXPECT_EQ(names[26], "Roshko Sum Reference");
    EXPECT_EQ(names.last(), "Flow Direction");
    for (const Item& item : kNewStyle) {
        const int16_t old = oldIndexOf(item.index);
        if (old < 0) continue;
        EXPECT_EQ(names[old], item.name) << old;
        // The PID lookup counts in old-style rows: PID 33 gives 4, although the same item is
        // number 6 in the new style.
        EXPECT_EQ(StatusItems::RowFromPID(ProfileParameterID(item.pid)), old) << item.pid;
    }
}

TEST(StatusItems, DeviceAndMeterItemsByIndex) {
    EXPECT_EQ(StatusItems::FirstMeterItem(false), 16);
    EXPECT_EQ(StatusItems::FirstMeterItem(true), 6);
    EXPECT_TRUE(StatusItems::IsDeviceItem(15, false));
    EXPECT_FALSE(StatusItems::IsDeviceItem(16, false));
    EXPECT_TRUE(StatusItems::IsDeviceItem(5, true));
    EXPECT_FALSE(StatusItems::IsDeviceItem(6, true));
}

TEST(StatusItems, RowFromReportBitOfEveryItem) {
    for (const Item& item : kNewStyle)
        EXPECT_EQ(StatusItems::RowFromReportBit(item.block, item.mask), item.index) << item.index;
    EXPECT_EQ(StatusItems::RowFromReportBit(3, 0x1), 4);  // any block but 1 reads block 2
}

TEST(StatusItems, RowFromReportBitNamesNoItem) {
    struct Case {
        int16_t block;
        // A double can carry the masks that no 32-bit integer holds, such as a fraction or 2 to
        // the power of 32.
        double mask;
    };
    const Case cases[] = {
        {1, 0},            // no bit
        {1, 0x101},        // two bits
        {2, 0x3},          // two bits
        {1, 0xFFFFFFFF},   // every bit
        {2, 0x800000},     // block 2 above bit 22
        {2, 0x80000000},   // bit 31 of block 2
        {1, 0x100000000},  // beyond 32 bits
        {1, 0.5},         {1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusItems::RowFromReportBit(c.block, c.mask), std::nullopt)
            << c.block << " " << c.mask;
    }
    for (int bit = 23; bit < 32; ++bit)
        EXPECT_EQ(StatusItems::RowFromReportBit(2, double(1u << bit)), std::nullopt) << bit;
}

TEST(StatusItems, RowFromPIDNamesNoItem) {
    // The PIDs in use run from 16 to 46, so 15 and 47 are the nearest misses. Rows without a PID
    // carry -1, and looking up -1 must still not find one of them.
    for (int32_t pid : {-1, 0, 15, 47, 48, 49, 50, 255})
        EXPECT_EQ(StatusItems::RowFromPID(ProfileParameterID(pid)), std::nullopt) << pid;
}
