/*
 * Checks one frequency output channel: a unit, an accumulation flag and a growing list of points.
 * The tests build a channel with example() or loaded(), then compare its fingerprint from
 * toString, which strings together unit, count, flag and coordinates. The channel number chooses
 * the database columns and the point table, so it has to be set before saving or loading. Add and
 * Item throw on failure, whereas the load and save methods tested here catch the error and report
 * it to the notifier.
 */
#include "profile/FrequencyOutputs.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// Unit 11, flag off, points (10, 20) and (30, 40).
FrequencyOutputs example(int16_t channel = 1) {
    FrequencyOutputs f;
    f.setChannel(channel);
    f.setEngineeringUnit(Output_EU::output_Fahrenheit);
    f.Add(10, 20);
    f.Add(30, 40);
    return f;
}

// Builds a channel from XML text. The parse is checked with EXPECT because ASSERT macros need a
// function that returns void. LoadXML reports instead of throwing, so a caller that expects a
// failure must create its RecordingNotifier before calling this.
FrequencyOutputs loaded(const QString& element) {
    XmlDocument doc;
    EXPECT_TRUE(doc.load(element)) << element.toStdString();
    FrequencyOutputs f;
    f.LoadXML(doc.root());
    return f;
}

}  // namespace

TEST(FrequencyOutputs, NewChannelAndItsGrowth) {
    FrequencyOutputs f;
    EXPECT_EQ(f.Channel(), 1);
    EXPECT_EQ(f.EngineeringUnit(), Output_EU{0});
    EXPECT_FALSE(f.SetAccumulation());
    EXPECT_EQ(f.Index(), 0);
    EXPECT_EQ(f.Count(), 0);
    // Item checks against the room, not the count: position 5 of an empty channel is accepted.
    EXPECT_NO_THROW(f.Item(5));
    EXPECT_THROW(f.Item(6), VbError);  // room for 5 points

    // The sixth point does not fit the first 5 places, so the room grows by 100 to 105 and the
    // earlier points must survive the move.
    for (int i = 1; i <= 6; ++i) f.Add(i, 10 * i);
    EXPECT_EQ(f.Count(), 6);
    EXPECT_NO_THROW(f.Item(105));
    EXPECT_THROW(f.Item(106), VbError);
    for (int16_t i = 1; i <= 6; ++i) EXPECT_EQ(f.Item(i).Y, QString::number(10 * i));
}

TEST(FrequencyOutputs, PointPastTheSixteenBitLimitIsReported) {
    FrequencyOutputs f;
    for (int i = 0; i < 32705; ++i) f.Add(1, 2);  // capacity 5 + 327 * 100
    // The next growth step would need 32805 places, above the 16-bit maximum of 32767. Add lets
    // the overflow out as an exception, while LoadRS485Points turns the same error into a message
    // and false. The count stays at 32705 after both.
    EXPECT_THROW(f.Add(1, 2), VbError);
    RecordingNotifier notes;
    EXPECT_FALSE(f.LoadRS485Points("0:1:2"));
    EXPECT_EQ(notes.messages(),
              QStringList{"Error in FrequencyOutput:LoadRS485Points\r\nOverflow"});
    EXPECT_EQ(f.Count(), 32705);
}

TEST(FrequencyOutputs, Fingerprints) {
    FrequencyOutputs empty;
    empty.setEngineeringUnit(Output_EU::output_Fahrenheit);
    // Reads as unit 11, count 0, flag False.
    EXPECT_EQ(empty.toString(), "110False");
    empty.setSetAccumulation(true);
    EXPECT_EQ(empty.toString(), "110True");
    EXPECT_EQ(empty.toStringDelimited(":", ";"), "110True");

    const FrequencyOutputs f = example();
    // Unit 11, count 2, flag False, then 10, 20, 30 and 40 with nothing between them.
    EXPECT_EQ(f.toString(), "112False10203040");
    // The second argument stands between points and is not added after the last one. Points are
    // numbered from 0 here.
    EXPECT_EQ(f.toStringDelimited(":", ";"), "112False0:10:20;1:30:40");
}

TEST(FrequencyOutputs, DevicePointForms) {
    FrequencyOutputs f = example();
    // A new channel stands at position 0, so sending has to begin by setting 1. Two points move it
    // to 3, and the call that finds no more points leaves it there.
    f.setIndex(1);
    EXPECT_EQ(f.PointToStringDelimited(":"), "0:10:20");
    EXPECT_EQ(f.PointToStringDelimited(":"), "1:30:40");
    EXPECT_EQ(f.PointToStringDelimited(":"), "");
    EXPECT_EQ(f.Index(), 3);

    f.Clear();
    EXPECT_EQ(f.Index(), 0);
    // The leading 7 is not used as a place: the point becomes Item(1). Text with two or four
    // fields is refused.
    EXPECT_TRUE(f.LoadRS485Points("7:2.5:10"));
    for (const char* refused : {"2.5:10", "1:2:3:4", "", "0"})
        EXPECT_FALSE(f.LoadRS485Points(refused));
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Item(1), (XYPoint{"2.5", "10"}));
}

TEST(FrequencyOutputs, ElementIsWrittenByteForByte) {
    FrequencyOutputs empty;
    // Without points the Points element is left out altogether.
    EXPECT_EQ(empty.xml(),
              "\t<FrequencyOutput channel='1'>\r\n"
              "\t\t<EU>0</EU>\r\n"
              "\t\t<SetAccumulation>False</SetAccumulation>\r\n"
              "\t</FrequencyOutput>\r\n");

    FrequencyOutputs f = example(2);
    f.setSetAccumulation(true);
    EXPECT_EQ(f.xml(),
              "\t<FrequencyOutput channel='2'>\r\n"
              "\t\t<EU>11</EU>\r\n"
              "\t\t<SetAccumulation>True</SetAccumulation>\r\n"
              "\t\t<Points name='FrequencyOutput'>\r\n"
              "\t\t\t<Row index='1' x='10' y='20'/>\r\n"
              "\t\t\t<Row index='2' x='30' y='40'/>\r\n"
              "\t\t</Points>\r\n"
              "\t</FrequencyOutput>\r\n");
}

TEST(FrequencyOutputs, ElementReadsBack) {
    FrequencyOutputs f = example(2);
    f.setSetAccumulation(true);
    // Moves the position so that the check below can show it is not carried over by the XML.
    f.setIndex(2);
    const FrequencyOutputs back = loaded(f.xml());
    EXPECT_EQ(back.toString(), f.toString());
    EXPECT_EQ(back.Channel(), 1);  // the attribute is the owner's business
    EXPECT_EQ(back.Index(), 0);

    struct Case {
        const char* element;
        const char* fingerprint;
    };
    // Fingerprints read as unit, count, flag, coordinates: "02False1234" is unit 0, two points,
    // False, then (1, 2) and (3, 4). The second row there gives y before x, so attribute order
    // does not matter.
    const Case cases[] = {
        // Missing elements read as 0 and False.
        {"<FrequencyOutput channel='1'><SetAccumulation>true</SetAccumulation></FrequencyOutput>",
         "00True"},
        {"<FrequencyOutput/>", "00False"},
        // A Points element handed over: its rows, and no settings to find.
        {"<Points name='x'><Row x='1' y='2'/><Row y='4' x='3'/></Points>", "02False1234"},
        // Any Points child's rows, whatever its name.
        {"<F><EU>7</EU><Points name='other'><Row index='9' x='5' y='6'/></Points></F>",
         "71False56"},
    };
    for (const Case& c : cases) EXPECT_EQ(loaded(c.element).toString(), c.fingerprint) << c.element;
}

TEST(FrequencyOutputs, FailedLoadXMLReportsAndStops) {
    struct Case {
        const char* element;
        const char* message;
        const char* fingerprint;
    };
    // A failed load keeps what it had stored so far. In the first case the empty EU stops it
    // before the flag is taken, so True is lost. In the second the row without y stops it: the
    // first point stays, but the unit is still 0 although the element says 3.
    const Case cases[] = {
        {"<F><EU/><SetAccumulation>True</SetAccumulation></F>",
         "Error in FrequencyOutput:LoadXML\r\nType mismatch", "00False"},
        {"<F><EU>3</EU><Points><Row x='1' y='2'/><Row x='3'/></Points></F>",
         "Error in FrequencyOutput:LoadXML\r\nObject variable or With block variable not set",
         "01False12"},
    };
    for (const Case& c : cases) {
        RecordingNotifier notes;
        EXPECT_EQ(loaded(c.element).toString(), c.fingerprint) << c.element;
        EXPECT_EQ(notes.messages(), QStringList{c.message});
    }
}

TEST(FrequencyOutputs, WholeChannelDeviceTexts) {
    // Written order is unit, count, flag, then the points as "x,y", with "}" closing every field.
    EXPECT_EQ(example().getRS485(false), "11}2}False}10,20}30,40}");

    FrequencyOutputs f = example();
    // Reading takes another layout than getRS485 writes: unit, flag, count, then points as
    // "number:x:y". The new point replaces the two old ones.
    EXPECT_TRUE(f.LoadRS485({"7", "True", "1", "0:5:6"}, false));
    EXPECT_EQ(f.toString(), "71True56");
    EXPECT_FALSE(f.LoadRS485({"3", "False", "0"}, false));
    EXPECT_EQ(f.toString(), "31False56");  // settings taken, points kept

    RecordingNotifier notes;
    // Nine points are announced but the list ends after the count, so reading the first one runs
    // off the end.
    EXPECT_FALSE(f.LoadRS485({"3", "False", "9"}, false));
    EXPECT_EQ(notes.messages(),
              QStringList{"Error in FrequencyOutput:LoadRS485\r\nSubscript out of range"});
}

using FrequencyOutputsDb = test::HistoryDbFixture;

TEST_F(FrequencyOutputsDb, RoundTripUsesTheChannelsColumnsAndTable) {
    HistoryRow row = newRow("profile");
    FrequencyOutputs f = example(2);
    f.setSetAccumulation(true);
    ASSERT_TRUE(f.saveToDb(row, db()));
    // The settings sit on the row until this update; the points already went to their own table
    // during saveToDb.
    row.update(db());

    const HistoryRow stored = *HistoryRow::load(db(), "profile", row.id());
    EXPECT_EQ(stored.value("FreqOut2EU")->toInt(), 11);
    EXPECT_EQ(stored.value("FreqOut2SetAccumulation")->toInt(), 1);
    // Channel 1 must stay untouched by a save of channel 2.
    EXPECT_FALSE(stored.value("FreqOut1EU").has_value());
    EXPECT_EQ(PointRows::select(db(), "FreqOut2", row.id()).size(), 2);
    EXPECT_TRUE(PointRows::select(db(), "FreqOut1", row.id()).isEmpty());

    FrequencyOutputs back;
    // A new object is channel 1 and would read the FreqOut1 columns, so the channel has to be set
    // first.
    back.setChannel(2);
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.toString(), f.toString());
}

TEST_F(FrequencyOutputsDb, EmptyChannelWritesItsColumnsOnly) {
    HistoryRow row = newRow("profile");
    FrequencyOutputs f;
    f.setEngineeringUnit(Output_EU::output_GPM);
    // Having no points is not a failure: the save still returns true.
    EXPECT_TRUE(f.saveToDb(row, db()));
    row.update(db());
    EXPECT_EQ(HistoryRow::load(db(), "profile", row.id())->value("FreqOut1EU")->toInt(), 1);
    EXPECT_TRUE(PointRows::select(db(), "FreqOut1", row.id()).isEmpty());

    // Each save adds its points again under the same row.
    FrequencyOutputs two = example();
    two.saveToDb(row, db());
    two.saveToDb(row, db());
    EXPECT_EQ(PointRows::select(db(), "FreqOut1", row.id()).size(), 4);
}

TEST_F(FrequencyOutputsDb, LoadRecordsetSkipsNullsAndReportsMissingColumns) {
    const HistoryRow fresh = newRow("profile");  // FreqOut1EU is NULL
    FrequencyOutputs f = example();
    {
        // The inner scope keeps this load's messages apart from those recorded further down.
        RecordingNotifier notes;
        f.LoadRecordset(fresh, db());
        EXPECT_TRUE(notes.messages().isEmpty());
    }
    EXPECT_EQ(f.toString(), "110False");  // unit kept, points of the row (none)

    // Gives the failing load something to drop: the count of 0 at the end shows that the old
    // points are gone even though the load was reported as failed.
    f.Add(1, 2);
    RecordingNotifier notes;
    f.LoadRecordset(newRow("meter"), db());
    EXPECT_EQ(notes.messages(),
              QStringList{"Error in FrequencyOutput:LoadRecordset\r\nItem cannot be found in the "
                          "collection corresponding to the requested name or ordinal."});
    EXPECT_EQ(f.Count(), 0);
}

TEST_F(FrequencyOutputsDb, SaveFailureIsReported) {
    HistoryRow row = newRow("profile");
    FrequencyOutputs f = example(3);  // no such channel in the database
    RecordingNotifier notes;
    EXPECT_FALSE(f.saveToDb(row, db()));
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in FrequencyOutput:saveToDb\r\n"));
}
