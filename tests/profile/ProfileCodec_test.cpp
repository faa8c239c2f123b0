/*
 * Checks the translation between numbered device parameters and the fields of a profile. A let
 * takes an id, a meter id and a text, converts the text and stores it in the profile, in one of
 * its meters or in a table below them, and a get turns the stored value back into text. Lists such
 * as point tables and comments travel one item per call, with a cursor that the get of a related
 * parameter sets back to the start. Problems show up as notifier messages rather than exceptions,
 * so the Fixture records messages around a profile of its own.
 */
#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "profile/AnalogOutputs.h"
#include "profile/FreqRatio.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_TemperatureInput.h"

using namespace zeq;
using P = ProfileParameterID;

namespace {

// Lets the tests address parameters by plain number, including numbers that have no case, such as
// 351 or -1.
P pid(int id) {
    return P(id);
}

// A profile with meter "01" (and more when asked).
struct Fixture {
    explicit Fixture(int meters = 1) {
        // The meters carry no id, so the collection keys them "01", "02" and so on, which is what
        // the default meter id below relies on.
        for (int i = 0; i < meters; ++i) p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    }
    // The position must be one that was added, as the result of find is dereferenced directly.
    MeterInfo& meter(int position = 1) { return *p.Meters()->find(position); }
    void let(int id, const QString& value, const QString& m = "01") {
        p.setParameterID(pid(id), m, value);
    }
    QString get(int id, const QString& m = "01") { return p.ParameterID(pid(id), m); }

    // Declared before the profile, so it is created first and destroyed last and records
    // throughout the profile's life.
    RecordingNotifier notes;
    Profile p;
};

TEST(ProfileCodec, ValuesComeBackInTheirCanonicalText) {
    // One text in, one text out. Numbers return in their shortest form: "1.50" as "1.5" and
    // "0.00001" as "1E-05", while "0.0001" stays as it is.
    struct Case {
        int id;
        const char* in;
        const char* out;
    };
    // Whole-number parameters round halves to the even neighbour: 7 turns 2.5 into 2 and 8 turns
    // 3.5 into 4. Parameter 6 accepts 1.5 as 2, but 0, 2.5 and 3 fall back to 1, so 2.5 is not
    // rounded to 2 first. Flags differ in their output: 48 answers "1" or "0", 166 answers "True"
    // or "False".
    const Case cases[] = {
        {1, "0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789"},
        {2, "ZEQ16", "ZEQ16"},
        {3, " SN 1 ", " SN 1 "},
        {4, "1.50", "1.5"},
        {4, "0.00001", "1E-05"},
        {4, "0.0001", "0.0001"},
        {5, "7", "7"},
        {6, "3", "1"},
        {6, "0", "1"},
        {6, "1.5", "2"},
        {6, "2.5", "1"},
        {7, "2.5", "2"},
        {8, "3.5", "4"},
        {9, "1.07", "1.07"},
        {226, "15.5", "15.5"},
        {227, "14.696", "14.696"},
        {228, "3", "3"},
        {229, "2024-01-02 10:00", "2024-01-02 10:00"},
        {230, "0.25", "0.25"},
        {233, "-5", "-5"},
        {234, "12", "12"},
        {235, "600", "600"},
        {255, "AB12", "AB12"},
        {10, "T-100", "T-100"},
        {11, "S1", "S1"},
        {14, "3", "3"},
        {48, "True", "1"},
        {48, "0", "0"},
        {49, "0", "1"},
        {50, "7", "7"},
        {51, "2.50", "2.5"},
        {52, "-3", "1"},
        {55, "1.5", "1.5"},
        {56, "1500", "1500"},
        {59, "2", "2"},
        {60, "1E+20", "1E+20"},
        {65, "5", "5"},
        {66, "60", "60"},
        {69, "0", "0"},
        {72, "-2", "-2"},
        {77, "1", "1"},
        {78, "2", "2"},
        {79, "3", "3"},
        {80, "Water & oil", "Water & oil"},
        {87, "8.314", "8.314"},
        {96, "0.5", "0.5"},
        {97, "1", "1"},
        {98, "0.1", "0.1"},
        {99, "14.7", "14.7"},
        {112, "0", "1"},
        {128, "0", "1"},
        {129, "4", "4"},
        {160, "2", "2"},
        {161, "0", "1"},
        {161, "12", "12"},
        {166, "True", "True"},
        {166, "0", "False"},
        {169, "5", "5"},
        {190, "-1", "True"},
        {192, "3", "3"},
        {195, "true", "True"},
        {203, "False", "False"},
        {208, "2", "2"},
        {217, "0", "1"},
        {221, "9", "9"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.let(c.id, c.in);
        EXPECT_EQ(f.get(c.id).toStdString(), c.out) << c.id << " " << c.in;
        EXPECT_TRUE(f.notes.messages().isEmpty()) << c.id;
        // Storing through a parameter does not mark the profile as changed.
        EXPECT_FALSE(f.p.Dirty()) << c.id;
    }
}

TEST(ProfileCodec, ValuesReachTheirTargets) {
    Fixture f;
    f.let(5, "7");
    // The order of these three checks matters: the get returns the text as it came, BusID pads it
    // to "07" and keeps the padded form, and the next get shows it.
    EXPECT_EQ(f.get(5), "7");
    EXPECT_EQ(f.p.BusID(), "07");
    EXPECT_EQ(f.get(5), "07");
    // 1.5 is rounded to 2, the value of Report.
    f.let(6, "1.5");
    EXPECT_EQ(f.p.PowerUpMode(), PowerUpMode_Type::Report);
    f.let(161, "12");
    EXPECT_EQ(int(f.p.AnalogOutputs(1)->EngineeringUnit()), 12);
    f.let(169, "5");
    EXPECT_EQ(int(f.p.AnalogOutputs(2)->EngineeringUnit()), 5);
    f.let(217, "6");
    EXPECT_EQ(int(f.p.AnalogInputs(2)->EngineeringUnit()), 6);
    f.let(129, "4");
    EXPECT_EQ(int(f.meter().TemperatureInput()->EngineeringUnit()), 4);
    f.let(60, "9");
    EXPECT_EQ(f.meter().Linearization()->RotorB()->MaxHz(), 9);
    f.let(79, "3");
    EXPECT_EQ(f.meter().Linearization()->FreqRatio()->ErrorDisplayPercent(), 3);
}

TEST(ProfileCodec, UnconvertibleValuesAreReportedAndStoreNothing) {
    struct Case {
        int id;
        const char* value;
    };
    // Texts that are no number or no flag, empty texts, and 99999, which is a number but is
    // refused for parameter 14 all the same.
    for (const Case& c : {Case{6, "abc"}, Case{7, "x"}, Case{4, ""}, Case{161, ""}, Case{48, "abc"},
                          Case{166, "maybe"}, Case{14, "99999"}, Case{49, "x"}, Case{128, ""}}) {
        Fixture f;
        // The old value is read first and the messages are cleared after it, so that the single
        // message counted below belongs to the let.
        const QString before = f.get(c.id);
        f.notes.clear();
        f.let(c.id, c.value);
        EXPECT_EQ(f.get(c.id), before) << c.id;
        ASSERT_EQ(f.notes.messages().size(), 1) << c.id;
        EXPECT_TRUE(f.notes.messages()[0].startsWith("Error in Profile:let ParameterID\r\n"))
            << c.id;
    }
}

// A value holding a character no document can hold is not taken, whatever its kind: one
// message names its parameter and meter, and the profile lists it among the values left out.
// TAB, LF and CR are taken as they came.
TEST(ProfileCodec, AValueWithAControlCharacterIsNotTaken) {
    // Built from a QChar, because a C string literal would end at the zero character.
    const QString nul(QChar(0));
    // The expected code is that of the first control character in the text: the model holds 07 and
    // then 00, and 07 is reported. It is written as two lower-case hexadecimal digits.
    const struct {
        int id;
        QString meter;
        QString value;
        QString code;  // of the first such character
    } cases[] = {
        {1, "00", "ABC" + nul + "DEF", "00"},                // text: the GUID
        {5, "00", QString(QChar(0x1F)) + "7", "1f"},         // the bus id
        {2, "00", "ZEQ" + QString(QChar(7)) + nul, "07"},    // the model
        {4, "00", "1.5" + QString(QChar(1)), "01"},          // a number
        {10, "01", "M" + QString(QChar(0x1B)), "1b"},        // a meter's model
        {61, "01", "3" + QString(QChar(2)), "02"},           // a table's count
        {62, "01", "0:1" + QString(QChar(3)) + ":2", "03"},  // and a row
        {13, "01", "1:line" + nul, "00"},                    // a comment line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Fixture f;
        // Gives the table one point beforehand. The cases for 61 and 62 could otherwise not show
        // that a refused count leaves the table filled and a refused row adds nothing.
        f.let(61, "1");
        f.let(62, "0:1:2");
        // The comment lines and the rows from the first.
        const auto stored = [&] {
            f.get(12);
            f.get(61);
            return f.get(c.id, c.meter);
        };
        const QString before = stored();
        f.notes.clear();
        f.let(c.id, c.value, c.meter);
        EXPECT_EQ(f.notes.messages(),
                  QStringList{QStringLiteral("Error in Profile:let ParameterID\r\nParameter %1 of "
                                             "meter %2 came with the control character 0x%3, "
                                             "which no document can hold: the value was not "
                                             "taken.")
                                  .arg(c.id)
                                  .arg(c.meter, c.code)});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(f.meter().Linearization()->RotorSum()->Count(), 1);
        // The entry keeps the meter id as the caller gave it, "00" for values of the profile
        // itself.
        EXPECT_EQ(f.p.valuesLeftOut(), (QList<Profile::ValueLeftOut>{{pid(c.id), c.meter}}));
    }
    Fixture f;
    f.let(3, "SN\t1\r\n", "00");
    // Also leaves the stored id as it is, but without a message and without an entry among the
    // values left out.
    f.let(12, "FF");
    EXPECT_EQ(f.get(3, "00"), "SN\t1\r\n");
    EXPECT_TRUE(f.notes.messages().isEmpty());
    EXPECT_TRUE(f.p.valuesLeftOut().isEmpty());
}

TEST(ProfileCodec, IdsWithoutACaseDoNothing) {
    // A let with one of these numbers is dropped and a get answers with an empty text, both in
    // silence.
    for (int id :
         {0, 15, 53, 54, 57, 58, 102, 111, 117, 167, 191, 196, 212, 236, 254, 256, 315, 351, -1}) {
        Fixture f;
        f.let(id, "1");
        EXPECT_EQ(f.get(id), "") << id;
        EXPECT_TRUE(f.notes.messages().isEmpty()) << id;
    }
}

TEST(ProfileCodec, ReportFlagsAddressTheirRows) {
    struct Case {
        int id;
        bool meterRow;
        int row;
    };
    // The parameters do not follow the rows in order: 30 is meter row 11 and 31 is row 10, and
    // profile rows are mixed in between. 33 and 46 are rows 4 and 5 in the old report style.
    const Case cases[] = {{16, true, 0},  {23, true, 7},  {24, false, 0}, {27, false, 3},
                          {28, true, 8},  {30, true, 11}, {31, true, 10}, {32, true, 12},
                          {33, false, 4}, {34, true, 13}, {45, true, 24}, {46, false, 5}};
    for (const Case& c : cases) {
        // These spellings all switch the flag on, and the get answers "1" whichever was used.
        for (const char* on : {"True", "true", "1", "-1"}) {
            Fixture f;
            f.let(c.id, on);
            const bool enabled = c.meterRow ? f.meter().ReportItem(int16_t(c.row)).Enabled
                                            : f.p.ReportItem(int16_t(c.row)).Enabled;
            EXPECT_TRUE(enabled) << c.id << on;
            EXPECT_EQ(f.get(c.id), "1") << c.id;
            f.let(c.id, "False");
            EXPECT_EQ(f.get(c.id), "0") << c.id;
        }
    }
    Fixture f;
    f.let(33, "1");
    EXPECT_EQ(f.p.ReportMask1(), 0);  // profile flags leave the masks alone
    // Leaving the old style moves the row of 33 from 4 to 6. Parameter 46 has to follow: it now
    // addresses row 7 instead of 5.
    f.p.setOldReportStyle(false);
    f.let(46, "1");
    EXPECT_TRUE(f.p.ReportItem(7).Enabled);
    EXPECT_TRUE(f.p.ReportItem(6).Enabled);  // the row of 33, moved by the conversion
}

TEST(ProfileCodec, MeterIdAndComments) {
    Fixture f;
    // "FF" is passed over as a meter id.
    f.let(12, "FF");
    EXPECT_EQ(f.get(12), "01");
    // Changes the id inside the meter but not its key in the collection, so the calls below still
    // reach it as "01".
    f.let(12, "7");
    EXPECT_EQ(f.meter().IDinZEQ(), "07");
    EXPECT_NE(f.p.Meters()->find("01"), nullptr);  // still held under its key

    // Only the first colon separates the line number from the text, so a comment may hold colons.
    // A line number that is too high and a text without a colon are ignored in silence, while a
    // line number that does not convert is reported.
    f.let(13, "2:Flow: max 10");
    f.let(13, "5:ignored");
    f.let(13, "no colon");
    EXPECT_EQ(f.meter().Comment(2), "Flow: max 10");
    EXPECT_TRUE(f.notes.messages().isEmpty());
    f.let(13, "x:text");
    ASSERT_EQ(f.notes.messages().size(), 1);
    EXPECT_TRUE(
        f.notes.messages()[0].startsWith("Error in Profile:let ParameterID\r\nType mismatch"));

    f.meter().setComment(0, "zero");
    f.notes.clear();
    f.get(12);
    EXPECT_EQ(f.get(13), "0:zero");
    EXPECT_EQ(f.get(13), "1:");
    EXPECT_EQ(f.get(13), "2:Flow: max 10");
    EXPECT_EQ(f.get(13), "3:");
    EXPECT_EQ(f.get(13), "");
    ASSERT_EQ(f.notes.messages().size(), 1);
    EXPECT_TRUE(f.notes.messages()[0].startsWith(
        "Error in Profile:get ParameterID\r\nSubscript out of range"));
}

TEST(ProfileCodec, MaskParameterSplitsIntoMeterAndProfileMasks) {
    Fixture f;
    // The meter takes both masks whole. The profile takes them without the bits of meter rows,
    // here bit 0 of mask 1, which turns 40020F01 into 40020F00. The let also switches the profile
    // to the new report style.
    f.let(47, "40020F01:00001803:");
    EXPECT_FALSE(f.p.OldReportStyle());
    EXPECT_EQ(f.meter().ReportMasks(), "40020F01:00001803");
    EXPECT_EQ(f.p.ReportMask1(), 0x40020F00);
    EXPECT_EQ(f.p.ReportMask2(), 0x1803);
    EXPECT_TRUE(f.p.ReportItem(7).Enabled);
    EXPECT_EQ(f.meter().ReportItemCount(), 38);
    EXPECT_TRUE(f.notes.messages().isEmpty());

    Fixture g;
    g.p.setReportMask1(0x100);
    g.meter().setReportMask1(1);
    g.meter().setReportMask2(4);
    // The get joins the masks of profile and meter bit by bit: 0x100 and 1 give 00000101, and 0
    // and 4 give 00000004.
    EXPECT_EQ(g.get(47), "00000101:00000004");
    EXPECT_EQ(g.get(47, "00"), "00000101:00000004");  // "00": the first meter
    EXPECT_TRUE(g.notes.messages().isEmpty());
}

// Every bit no meter row stands for is the profile's: its rows of mask 2 beyond the analog
// outputs and inputs 1 and 2 come back ticked, as after a document or history load.
TEST(ProfileCodec, MaskParameterGivesTheProfileEveryBitOfItsRows) {
    // The first case mixes owners: bit 0 of mask 1 and the 4 in mask 2 belong to the meter, so the
    // profile is left with 0x8000 and one ticked row.
    const struct {
        const char* masks;
        int16_t row;  // the profile row ticked by it
        double mask2;
    } cases[] = {
        {"00000001:00008004", 11, 0x8000},    // program checksum
        {"00000000:00020000", 10, 0x20000},   // analog in 3
        {"00000000:00100000", 15, 0x100000},  // UUT rotor B frequency
        {"00000000:00001000", 9, 0x1000},     // analog in 2, as before
    };
    for (const auto& c : cases) {
        Fixture f;
        f.let(47, c.masks);
        EXPECT_EQ(f.meter().ReportMasks(), c.masks);
        EXPECT_EQ(f.p.ReportMask2(), c.mask2) << c.masks;
        // Goes through the other rows as well, so a bit that ticked a second row would be noticed.
        for (int16_t row = 0; row <= f.p.ReportItemCount(); ++row)
            EXPECT_EQ(f.p.ReportItem(row).Enabled, row == c.row) << c.masks << ", row " << row;
        EXPECT_TRUE(f.notes.messages().isEmpty());
    }
}

TEST(ProfileCodec, MaskParameterForAMissingMeterChangesNothing) {
    Fixture f;
    // The meter is looked up before anything is stored, so even the report style stays old. The
    // collection reports the miss first, then the let adds its own message.
    f.let(47, "00000001:00000000", "05");
    EXPECT_TRUE(f.p.OldReportStyle());
    EXPECT_EQ(f.meter().ReportMasks(), "00000000:00000000");
    ASSERT_EQ(f.notes.messages().size(), 2);
    EXPECT_TRUE(f.notes.messages()[0].startsWith("Error in Meters : get Item\r\n"));
    EXPECT_TRUE(f.notes.messages()[1].startsWith("Error in Profile:let ParameterID\r\n"));
}

TEST(ProfileCodec, PointTablesTravelOnePointPerItem) {
    Fixture f;
    // The announced count adds no points by itself; they arrive one by one through 62.
    f.let(61, "3");
    for (const char* point : {"0:1.5:2", "1:2.5:3", "2:3.5:4"}) f.let(62, point);
    EXPECT_EQ(f.meter().Linearization()->RotorSum()->Count(), 3);
    // Returns the count and sets the cursor to the first point. Each get of 62 then moves on by
    // one, and after the last point the answer is empty, without a message.
    EXPECT_EQ(f.get(61), "3");
    EXPECT_EQ(f.get(62), "0:1.5:2");
    EXPECT_EQ(f.get(62), "1:2.5:3");
    EXPECT_EQ(f.get(62), "2:3.5:4");
    EXPECT_EQ(f.get(62), "");
    EXPECT_EQ(f.get(67), "0");
    EXPECT_EQ(f.get(68), "");

    // Texts that do not have exactly three fields are dropped in silence.
    for (const char* bad : {"", "0", "1:2", "1:2:3:4"}) f.let(62, bad);
    EXPECT_EQ(f.meter().Linearization()->RotorSum()->Count(), 3);
    EXPECT_TRUE(f.notes.messages().isEmpty());
    // The count does not convert and is reported, but the table is emptied before that.
    f.let(61, "abc");
    EXPECT_EQ(f.meter().Linearization()->RotorSum()->Count(), 0);
    EXPECT_EQ(f.notes.messages().size(), 1);
}

TEST(ProfileCodec, GridPointsLeaveWithoutLargeExponents) {
    Fixture f;
    f.let(82, "0:1.5E-09:2");  // fluid viscosity, a named grid
    f.let(64, "0:1.5E-09:2");  // frequency ratio, sent as stored
    // Sets the cursor to the first point, which the get of 82 needs. The get of 63 does the same
    // for 64.
    f.get(81);
    EXPECT_EQ(f.get(82), "0:0.0000000015:2");
    f.get(63);
    EXPECT_EQ(f.get(64), "0:1.5E-09:2");
}

TEST(ProfileCodec, ChannelAndBoardTables) {
    Fixture f;
    auto out1 = f.p.AnalogOutputs(1);
    for (int i = 0; i < 3; ++i) out1->Add(i, 10 * i);
    EXPECT_EQ(f.get(162), "3");
    EXPECT_EQ(f.get(163), "0:0:0");
    EXPECT_EQ(f.get(163), "1:1:10");
    EXPECT_EQ(f.get(163), "2:2:20");
    EXPECT_EQ(f.get(163), "");

    auto out2 = f.p.AnalogOutputs(2);
    // The calibration points are a table of their own: loading the normal points through 170 and
    // 171 must leave this one in place, and 189 must fill the calibration table of output 4.
    out2->Add_Cal(1, 2);
    f.let(170, "2");
    f.let(171, "0:4:0");
    f.let(171, "1:20:100");
    EXPECT_EQ(out2->Count(), 2);
    EXPECT_EQ(out2->Item(2).Y, "100");
    EXPECT_EQ(out2->Count_Cal(), 1);
    f.let(188, "1");
    f.let(189, "0:7:8");
    EXPECT_EQ(f.p.AnalogOutputs(4)->Count_Cal(), 1);

    f.let(211, "0:1:2");
    EXPECT_EQ(f.p.AnalogInputs(1)->Count(), 1);
    EXPECT_EQ(f.p.AnalogInputs(1)->Count_Cal(), 0);
    f.let(202, "0:1:2");
    EXPECT_EQ(f.p.FrequencyOutputs(2)->Count(), 1);
    f.let(114, "0:1:2");
    EXPECT_EQ(f.p.PCBTemperatureInput()->Count(), 1);
    // The profile has no oscillation table from here on, and the let has to create one instead of
    // failing.
    f.p.setPCBOscillation(nullptr);
    f.let(116, "0:1:2");
    EXPECT_EQ(f.p.PCBOscillation()->Count(), 1);
    f.let(131, "0:1:2");
    EXPECT_EQ(f.meter().TemperatureInput()->Count(), 1);
    EXPECT_TRUE(f.notes.messages().isEmpty());
}

TEST(ProfileCodec, KestrixRowsTravelWithTheirNumbers) {
    Fixture f;
    f.p.KestrixDisplay_Set("old");
    // The announced count clears the rows, here the "old" one, and the new rows are counted as
    // they arrive.
    f.let(224, "2");
    EXPECT_EQ(f.p.KestrixDisplay_Count(), 0);
    f.let(225, "0:first");
    // The number before the first colon is cut off and later colons stay in the text.
    f.let(225, "1:second:part");
    f.let(232, "0:h report");
    EXPECT_EQ(f.p.KestrixDisplay_Count(), 2);
    EXPECT_EQ(f.p.KestrixReport_Get(0).size(), 82);
    EXPECT_EQ(f.get(224), "2");
    // Display rows are filled with blanks to 80 characters, here 5 + 75, with the row number in
    // front. Report rows have 82, so the text checked last comes to 84 with its "0:".
    EXPECT_EQ(f.get(225), "0:first" + QString(75, u' '));
    EXPECT_EQ(f.get(225), "1:second:part" + QString(69, u' '));
    EXPECT_EQ(f.get(225), "");
    EXPECT_EQ(f.get(231), "1");
    EXPECT_EQ(f.get(232).size(), 84);
}

TEST(ProfileCodec, StatusValuesGoToTheirRows) {
    Fixture f;
    // As with the flags 30 and 31, the rows are crossed: 331 goes to row 10 and 330 to row 11.
    f.let(331, "12.7");
    EXPECT_EQ(f.meter().ReportItem(10).Value, "12.7");
    EXPECT_EQ(f.get(331), "12.7");
    f.let(330, "3");
    EXPECT_EQ(f.meter().ReportItem(11).Value, "3");
    f.let(324, "50");
    EXPECT_EQ(f.p.ReportItem(0).Value, "50");

    // A value whose row does not exist in the current report style is dropped without a message.
    f.let(349, "101");  // old style: no pressure row
    EXPECT_EQ(f.get(349), "");
    f.let(346, "4000");
    EXPECT_EQ(f.p.ReportItem(5).Value, "4000");
    f.let(347, "9");  // old style: rows 4 and 5 are the board temperature and the clock
    EXPECT_EQ(f.p.ReportItem(4).Value, "");
    EXPECT_EQ(f.get(346), "4000");

    // From here on 347 and 348 have rows 4 and 5, and the clock value already stored in row 5 has
    // to move along to row 7.
    f.p.setOldReportStyle(false);
    f.let(349, "101");
    EXPECT_EQ(f.meter().ReportItem(26).Value, "101");
    f.let(350, "0.9");
    EXPECT_EQ(f.meter().ReportItem(25).Value, "0.9");
    f.let(347, "9");
    f.let(348, "8");
    EXPECT_EQ(f.p.ReportItem(4).Value, "9");
    EXPECT_EQ(f.p.ReportItem(5).Value, "8");
    EXPECT_EQ(f.get(346), "4000");  // moved to row 7 with the conversion
    f.let(333, "35", "09");  // a meter id not held: the collection's message, stored all the same
    EXPECT_EQ(f.p.ReportItem(6).Value, "35");
    EXPECT_EQ(f.notes.messages().size(), 1);
}

TEST(ProfileCodec, MeterSelection) {
    Fixture none(0);
    EXPECT_EQ(none.get(3, "00"), "");
    // Stores without a meter lookup and so without a message. The two messages counted below come
    // from the gets before and after it.
    none.p.setParameterID(P::pid_ZEQ_Serial_Number, "00", "S7");
    EXPECT_EQ(none.get(3, "00"), "S7");
    EXPECT_EQ(none.notes.messages().size(), 2);  // every get looks the meter up
    none.notes.clear();
    // A meter value cannot be read without a meter, so the codec adds its own message to that of
    // the collection.
    EXPECT_EQ(none.get(10, "00"), "");
    ASSERT_EQ(none.notes.messages().size(), 2);
    EXPECT_TRUE(none.notes.messages()[1].startsWith("Error in Profile:get ParameterID\r\n"));

    Fixture two(2);
    two.let(10, "first", "00");  // no meter keyed "00": the first meter
    EXPECT_EQ(two.meter(1).ModelNumber(), "first");
    two.let(10, "second", "02");
    EXPECT_EQ(two.get(10, "02"), "second");
    EXPECT_EQ(two.get(10, "00"), "first");
    two.notes.clear();
    // Only "00" falls back to the first meter. Another id that is not held is an error, with one
    // message from the collection and one from the let.
    two.let(10, "lost", "03");
    ASSERT_EQ(two.notes.messages().size(), 2);
    EXPECT_TRUE(two.notes.messages()[0].startsWith("Error in Meters : get Item"));
    EXPECT_EQ(two.notes.messages()[1],
              "Error in Profile:let ParameterID\r\nObject variable or With block variable not set");

    Fixture hex(10);
    // The tenth meter is keyed "0A", and the id is matched without regard to case.
    hex.let(11, "tenth", "0a");
    EXPECT_EQ(hex.meter(10).SerialNumber(), "tenth");
    EXPECT_EQ(hex.get(11, "0A"), "tenth");
    EXPECT_TRUE(hex.notes.messages().isEmpty());
}

TEST(ProfileCodec, ProfileWithoutCollectionFailsEveryGet) {
    Fixture f;
    f.p.setmvarMeters(nullptr);
    // The get fails even for a value of the device itself, because it looks up the meter first.
    // That is one of the two messages counted below; the let of 10 gives the other.
    EXPECT_EQ(f.get(2), "");
    f.let(2, "model");  // device-level lets still store
    f.let(10, "m");
    ASSERT_EQ(f.notes.messages().size(), 2);
    EXPECT_EQ(f.p.ZEQModelNumber(), "model");
}

}  // namespace
