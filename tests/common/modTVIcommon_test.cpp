/*
 * Covers row sorting, path splitting, padding, hex conversion and the two checksums. Faults
 * surface in two ways that callers must tell apart: QuickSort and the hex converters show a
 * message and leave the data alone or return an empty text, while PadRight and CRC16 throw
 * VbError. A RecordingNotifier made before the calls collects the messages, so a test can demand
 * certain ones or none. Functions that turn text into bytes, or back, do so through the code page,
 * not through UTF-8.
 */
#include "common/modTVIcommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/Notifier.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

// Needs each row to have more than c entries.
std::vector<double> column(const DoubleArray2D& values, int c) {
    std::vector<double> out;
    for (const auto& row : values) out.push_back(row[c]);
    return out;
}

}  // namespace

TEST(QuickSort, OrdersRowsByTheKeyColumn) {
    const struct {
        const char* name;
        DoubleArray2D in;
        bool ascending;
        DoubleArray2D out;
    } cases[] = {
        {"ascending", {{3, 30}, {1, 10}, {2, 20}}, true, {{1, 10}, {2, 20}, {3, 30}}},
        {"descending", {{3, 30}, {1, 10}, {2, 20}}, false, {{3, 30}, {2, 20}, {1, 10}}},
        {"already sorted", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"reversed", {{4, 4}, {3, 3}, {2, 2}, {1, 1}}, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"one row", {{7, 8}}, true, {{7, 8}}},
        {"two rows", {{2, 0}, {1, 5}}, true, {{1, 5}, {2, 0}}},
    };
    RecordingNotifier recorder;
    for (const auto& c : cases) {
        DoubleArray2D values = c.in;
        // The arguments are the key column, the last column to move, then the first and last row,
        // both inclusive.
        modTVIcommon::QuickSort(values, 0, 1, 0, int(values.size()) - 1, c.ascending);
        EXPECT_EQ(values, c.out) << c.name;
    }
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST(QuickSort, TiesKeepTheirRowsTogether) {
    DoubleArray2D values = {{2, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 5}};
    modTVIcommon::QuickSort(values, 0, 1, 0, 4, true);
    EXPECT_EQ(column(values, 0), (std::vector<double>{1, 1, 2, 2, 2}));
    // The rows with key 1 are the ones with an even second value, so a swap that moved only the
    // key would show. The order among equal keys is not fixed.
    for (const auto& row : values) EXPECT_EQ(int(row[1]) % 2 == 0, row[0] == 1);
}

TEST(QuickSort, SortsBySecondColumnAndLeavesLaterColumns) {
    // Key column 1, last column 1: column 2 is not moved with its row.
    DoubleArray2D values = {{10, 3, 100}, {20, 1, 200}, {30, 2, 300}};
    modTVIcommon::QuickSort(values, 1, 1, 0, 2, false);
    // Column 0 lies before the key and still moves with it; only columns after the last one given
    // stay in place.
    EXPECT_EQ(values, (DoubleArray2D{{10, 3, 100}, {30, 2, 200}, {20, 1, 300}}));
}

TEST(QuickSort, OnlyTheGivenRowsAreTouched) {
    DoubleArray2D values = {{9, 0}, {5, 1}, {4, 2}, {3, 3}, {0, 4}};
    modTVIcommon::QuickSort(values, 0, 1, 1, 3, true);
    EXPECT_EQ(values, (DoubleArray2D{{9, 0}, {3, 3}, {4, 2}, {5, 1}, {0, 4}}));
    const DoubleArray2D before = values;
    // A range of one row, and one whose end lies before its start, are both accepted and change
    // nothing.
    modTVIcommon::QuickSort(values, 0, 1, 2, 2, true);
    modTVIcommon::QuickSort(values, 0, 1, 3, 1, true);
    EXPECT_EQ(values, before);
}

TEST(QuickSort, MatchesAReferenceSortOnRandomRows) {
    // A fixed seed gives the same rows in each run, so a failure can be repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(random() % 60);
        DoubleArray2D values;
        // Just 12 different keys for up to 60 rows force many ties; the second column numbers the
        // rows so that each can be accounted for.
        for (int r = 0; r < n; ++r) values.push_back({double(random() % 12), double(r)});
        const bool ascending = round % 2 == 0;
        modTVIcommon::QuickSort(values, 0, 1, 0, n - 1, ascending);
        std::vector<double> keys = column(values, 0);
        std::vector<double> rows = column(values, 1);
        EXPECT_TRUE(ascending ? std::is_sorted(keys.begin(), keys.end())
                              : std::is_sorted(keys.rbegin(), keys.rend()));
        std::sort(rows.begin(), rows.end());
        for (int r = 0; r < n; ++r) ASSERT_EQ(rows[r], r) << "a row was lost or duplicated";
    }
}

TEST(QuickSort, AnIndexOutsideTheArrayIsShownAndSortsNothing) {
    RecordingNotifier recorder;
    DoubleArray2D values = {{3, 1}, {1, 2}};
    // Column 2 does not exist in rows of two, nor row 5 in an array of two; each call shows one
    // message, and the rows keep their order.
    modTVIcommon::QuickSort(values, 2, 2, 0, 1, true);
    modTVIcommon::QuickSort(values, 0, 1, 0, 5, true);
    EXPECT_EQ(values, (DoubleArray2D{{3, 1}, {1, 2}}));
    EXPECT_EQ(recorder.messages(), QStringList({"Subscript out of range", "Subscript out of range"}));
}

TEST(SplitPath, FivePartsOfAPath) {
    const struct {
        const char* path;
        // The parts are the whole path, the folder with its closing separator, the file name, the
        // drive and the extension. The extension runs from the last dot of the whole path, even
        // one in a folder name. Without any dot the whole path counts as a folder and gets a
        // separator added; an empty path gives a lone backslash.
        DbPathRecord parts;
    } cases[] = {
        {R"(C:\data\cal.mdb)", {R"(C:\data\cal.mdb)", R"(C:\data\)", "cal.mdb", "C:", ".mdb"}},
        {R"(C:\data)", {R"(C:\data)", R"(C:\data\)", "", "C:", ""}},
        {"cal.mdb", {"cal.mdb", "", "cal.mdb", "", ".mdb"}},
        {R"(C:\dir.old\readme)", {R"(C:\dir.old\readme)", R"(C:\dir.old\)", "readme", "C:", R"(.old\readme)"}},
        {"/home/tech/cal/tvCalibration.db",
         {"/home/tech/cal/tvCalibration.db", "/home/tech/cal/", "tvCalibration.db", "", ".db"}},
        {"/home/tech/cal", {"/home/tech/cal", "/home/tech/cal/", "", "", ""}},
        {R"(D:/mixed\x.y/z.db)", {R"(D:/mixed\x.y/z.db)", R"(D:/mixed\x.y/)", "z.db", "D:", ".db"}},
        {"", {"", "\\", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(modTVIcommon::SplitPath(c.path), c.parts) << c.path;
}

TEST(PadRight, FillsWithThePadsFirstCharacterOrCuts) {
    const struct {
        const char* text;
        const char* pad;
        int16_t length;
        const char* out;
    } cases[] = {
        {"ABC", ".", 5, "ABC.."}, {"ABC", ".", 2, "AB"},   {"ABC", "-+", 3, "ABC"},
        {"", " ", 3, "   "},      {"AB", "xy", 4, "ABxx"}, {"ABC", "", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modTVIcommon::PadRight(c.text, c.pad, c.length), c.out) << c.text << c.length;
    // An empty pad matters only when there is something to fill: the same pad with length 0 passes
    // above.
    EXPECT_THROW(modTVIcommon::PadRight("A", "", 3), VbError);
    EXPECT_THROW(modTVIcommon::PadRight("A", " ", -1), VbError);
}

TEST(IsHex, EveryCharacterAHexDigitOrBackspace) {
    // Backspace is let through along with the digits, but an empty text is not hex.
    const struct {
        QString text;
        bool hex;
    } cases[] = {
        {"", false},     {"0A9f", true},
        {"\b", true},    {"ABCDEF0123456789", true},
        {"0A\n", false}, {"G", false},
        {" 1", false},   {"-1", false},
        {"1,2", false},  {QString(u'\u0661'), false},  // a digit of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(modTVIcommon::IsHex(c.text), c.hex) << c.text.toStdString();
}

TEST(HexToDecimal, ThirtyTwoBitValueOrAMessage) {
    RecordingNotifier recorder;
    // From 80000000 on the top bit makes the result negative. Leading zeros do not count towards
    // the 32 bits, so nine digits can still be valid.
    const struct {
        const char* text;
        const char* out;
    } cases[] = {
        {"", ""},
        {"0", "0"},
        {"ff", "255"},
        {"FFFF", "65535"},
        {"7FFFFFFF", "2147483647"},
        {"80000000", "-2147483648"},
        {"FFFFFFFF", "-1"},
        {"000000001", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(modTVIcommon::HexToDecimal(c.text), c.out) << c.text;
    EXPECT_TRUE(recorder.messages().isEmpty());

    EXPECT_EQ(modTVIcommon::HexToDecimal("1G"), "");
    // Nine significant digits need more than 32 bits, which is told as an overflow and not cut
    // down.
    EXPECT_EQ(modTVIcommon::HexToDecimal("100000000"), "");
    EXPECT_EQ(recorder.messages(),
              QStringList({"Error in modTVIcommon:HexToDecimal\r\nType mismatch",
                           "Error in modTVIcommon:HexToDecimal\r\nOverflow"}));
}

TEST(HexToString, PairsBecomeCharactersOfTheCodePage) {
    RecordingNotifier recorder;
    // An odd last digit stands alone as its own value: 414 is the byte 41, then the byte 4. Byte
    // 80 becomes the euro sign, as in code page 1252.
    const struct {
        const char* text;
        QString out;
    } cases[] = {
        {"", ""},
        {"414243", "ABC"},
        {"41", "A"},
        {"414", "A\x04"},
        {"2C0D", ",\r"},
        {"80", QString(u'\u20AC')},
        {"e9", QString(u'\u00E9')},
        {"00", QString(QChar(0))},
    };
    for (const auto& c : cases) EXPECT_EQ(modTVIcommon::HexToString(c.text), c.out) << c.text;
    EXPECT_TRUE(recorder.messages().isEmpty());

    EXPECT_EQ(modTVIcommon::HexToString("41ZZ43"), "");  // nothing of a partial result
    EXPECT_EQ(recorder.messages(),
              QStringList({"Error in modTVIcommon:HexToString\r\nType mismatch"}));
}

TEST(SumChecksum, ByteSumModulo256InTwoDigits) {
    // For "abc", 97 + 98 + 99 = 294 = 0x126, of which the low byte 26 stays.
    const struct {
        QString text;
        const char* sum;
    } cases[] = {
        {"", "00"},
        {"abc", "26"},
        {"\x01", "01"},
        {QString::fromUtf8("ZEQ\u20AC"), "70"},  // € is byte 0x80 of the code page
        {QString(300, u'\xFF'), "D4"},           // 300 x 255 = 76500 = 0x12AD4
    };
    for (const auto& c : cases) EXPECT_EQ(modTVIcommon::SumChecksum(c.text), c.sum);
}

// Pads to two digits and no further: 256 gives 100, where modGUID::HexEvenDigits gives 0100.
TEST(HexByte, AtLeastTwoUpperCaseDigits) {
    const struct {
        int32_t value;
        const char* out;
    } cases[] = {{0, "00"},    {10, "0A"},         {255, "FF"},
                 {256, "100"}, {0xABCDE, "ABCDE"}, {-1, "FFFFFFFF"}};
    for (const auto& c : cases) EXPECT_EQ(modTVIcommon::HexByte(c.value), c.out) << c.value;
}

TEST(CRC16, AugCcittWithoutLeadingZeros) {
    // The last two rows match because the sum ends at the first zero character, so the xyz after
    // it has no effect.
    const struct {
        QString text;
        const char* crc;
    } cases[] = {
        {"123456789", "E5CC"},
        {"abc", "8CDA"},
        {"A", "9479"},
        {"H", "550"},
        {"T7", "F"},                            // short results keep no leading zeros
        {QString::fromUtf8("\u00E9"), "A09B"},  // é as its code-page byte 0xE9
        {"12", "A475"},
        {QStringLiteral("12") + QChar(0) + QStringLiteral("xyz"), "A475"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modTVIcommon::CRC16(c.text), c.crc) << c.text.toStdString();
    // An empty text throws here, whereas CRC16Bytes accepts empty input.
    EXPECT_THROW(modTVIcommon::CRC16(""), VbError);
}

TEST(CRC16Bytes, StopsAtTheFirstZeroByte) {
    EXPECT_EQ(modTVIcommon::CRC16Bytes(QByteArray("123456789")), 0xE5CC);
    // 0x1D0F is the value before any byte is added, so empty input and a leading zero byte both
    // give it.
    EXPECT_EQ(modTVIcommon::CRC16Bytes(QByteArray()), 0x1D0F);
    EXPECT_EQ(modTVIcommon::CRC16Bytes(QByteArray("\0abc", 4)), 0x1D0F);
    EXPECT_EQ(modTVIcommon::CRC16Bytes(QByteArray("abc\0def", 7)), 0x8CDA);
    // Bytes of 0x80 and above must not end the sum; only the zero byte does.
    EXPECT_EQ(modTVIcommon::CRC16Bytes(QByteArray("\xFF\x80", 2)),
              modTVIcommon::CRC16Bytes(QByteArray("\xFF\x80\0", 3)));
}
