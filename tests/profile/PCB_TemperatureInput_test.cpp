/*
 * Checks a temperature input, a unit combined with a table of points, through the forms it travels
 * in: fingerprint text, device texts, an XML element and a history row with child rows. Most tests
 * start from the two-point example and compare toString, which joins unit, count and point texts,
 * so one comparison covers the whole state. Loads and saves turn failures into notifier messages,
 * while Item throws for a subscript outside the storage.
 */
#include "profile/PCB_TemperatureInput.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// Unit 2, points (10, 20) and (30, 40).
PCB_TemperatureInput example() {
    PCB_TemperatureInput t;
    t.setEngineeringUnit(Temperature_EU::Fahrenheit);
    t.Add(10, 20);
    t.Add(30, 40);
    return t;
}

// A text that does not parse is recorded as a failure and the load still runs, because the ASSERT
// macros of GoogleTest cannot be used in a function that returns a value.
PCB_TemperatureInput loaded(const QString& element) {
    XmlDocument doc;
    EXPECT_TRUE(doc.load(element)) << element.toStdString();
    PCB_TemperatureInput t;
    t.LoadXML(doc.root());
    return t;
}

}  // namespace

TEST(PCB_TemperatureInput, NewInputAndItsGrowth) {
    PCB_TemperatureInput t;
    EXPECT_EQ(t.EngineeringUnit(), Temperature_EU{0});
    EXPECT_EQ(t.Index(), 0);
    EXPECT_EQ(t.Count(), 0);
    // Item checks against the storage, not against Count: the table is empty here, yet it takes
    // 201 to throw.
    EXPECT_THROW(t.Item(201), VbError);  // room for 200 points

    // The 201st point makes the storage grow from 200 to 300 slots. Points 200 and 201 lie on
    // either side of that growth and must both be kept.
    for (int i = 1; i <= 201; ++i) t.Add(i, i);
    EXPECT_NO_THROW(t.Item(300));
    EXPECT_THROW(t.Item(301), VbError);
    EXPECT_EQ(t.Item(200).X, "200");
    EXPECT_EQ(t.Item(201).X, "201");
}

TEST(PCB_TemperatureInput, PointPastTheSixteenBitLimitIsReported) {
    PCB_TemperatureInput t;
    // 32700 is 200 + 325 * 100, the last size before growth by 100 would pass 32767.
    for (int i = 0; i < 32700; ++i) t.Add(1, 2);
    RecordingNotifier notes;
    EXPECT_FALSE(t.LoadRS485Points("0:1:2"));
    EXPECT_EQ(notes.messages(),
              QStringList{"Error in PCBTemperatureInput:LoadRS485Points\r\nOverflow"});
}

TEST(PCB_TemperatureInput, Fingerprints) {
    PCB_TemperatureInput t;
    t.setEngineeringUnit(Temperature_EU::Celsius);
    EXPECT_EQ(t.toStringDelimited(":", ""), "10");
    t.Add(5, 6);
    // Unit "1", count "1" and the point "0:5:6" follow each other without a separator, since the
    // second argument is empty.
    EXPECT_EQ(t.toStringDelimited(":", ""), "110:5:6");

    EXPECT_EQ(example().toStringDelimited(":", ""), "220:10:201:30:40");
    EXPECT_EQ(example().toString(), "2210203040");
}

TEST(PCB_TemperatureInput, DevicePointForms) {
    PCB_TemperatureInput t = example();
    t.setIndex(2);
    // The index counts from 1 but the number sent counts from 0, so point 2 leaves as "1:30:40"
    // and the index moves to 3. Past the last point the text is empty and the index stays.
    EXPECT_EQ(t.PointToStringDelimited(":"), "1:30:40");
    EXPECT_EQ(t.PointToStringDelimited(":"), "");
    EXPECT_EQ(t.Index(), 3);

    // The leading number does not place the point: numbered 0, it is still appended as the third.
    // A text with two fields is refused.
    EXPECT_TRUE(t.LoadRS485Points("0:-1.5:7"));
    EXPECT_FALSE(t.LoadRS485Points("-1.5:7"));
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Item(3), (XYPoint{"-1.5", "7"}));
}

TEST(PCB_TemperatureInput, ElementIsWrittenByteForByte) {
    EXPECT_EQ(PCB_TemperatureInput().xml(),
              "\t<PCBTemperature>\r\n"
              "\t\t<EU>0</EU>\r\n"
              "\t</PCBTemperature>\r\n");
    EXPECT_EQ(example().xml(),
              "\t<PCBTemperature>\r\n"
              "\t\t<EU>2</EU>\r\n"
              "\t\t<Points name='PCBTemperature'>\r\n"
              "\t\t\t<Row index='1' x='10' y='20'/>\r\n"
              "\t\t\t<Row index='2' x='30' y='40'/>\r\n"
              "\t\t</Points>\r\n"
              "\t</PCBTemperature>\r\n");
}

TEST(PCB_TemperatureInput, ElementReadsBack) {
    EXPECT_EQ(loaded(example().xml()).toString(), example().toString());

    struct Case {
        const char* element;
        const char* fingerprint;
        const char* message;
    };
    const Case cases[] = {
        {"<PCBTemperature/>", "00", nullptr},
        {"<PCBTemperature><EU>4</EU></PCBTemperature>", "40", nullptr},
        // A Points element handed over has no Points child: no rows, no unit.
        {"<Points name='PCBTemperature'><Row x='1' y='2'/></Points>", "00", nullptr},
        {"<PCBTemperature><Points><Row x='1' y='2'/></Points><EU></EU></PCBTemperature>", "0112",
         "Error in PCBTemperatureInpute:LoadXML\r\nType mismatch"},
    };
    for (const Case& c : cases) {
        // Has to exist before loaded runs in the next line, since the messages arise during the
        // load. In the last case the empty EU is reported, but the row of Points is still read.
        RecordingNotifier notes;
        EXPECT_EQ(loaded(c.element).toString(), c.fingerprint) << c.element;
        EXPECT_EQ(notes.messages(), c.message ? QStringList{c.message} : QStringList{});
    }
}

TEST(PCB_TemperatureInput, WholeInputDeviceTexts) {
    EXPECT_EQ(example().getRS485(false), "2}2}10,20}30,40}");

    PCB_TemperatureInput t = example();
    // The items are unit, one that is skipped, count, then the points. With a count of 1 the
    // fingerprint becomes "3" + "1" + "56".
    EXPECT_TRUE(t.LoadRS485({"3", "ignored", "1", "0:5:6"}, false));
    EXPECT_EQ(t.toString(), "3156");
    EXPECT_FALSE(t.LoadRS485({"1", "", "0"}, false));
    EXPECT_EQ(t.toString(), "10");  // the table is emptied whatever the count

    t.Add(1, 2);
    RecordingNotifier notes;
    // The unit keeps its former value 1, and the result is false although the point was loaded.
    EXPECT_FALSE(t.LoadRS485({"x", "", "1", "0:5:6"}, false));
    EXPECT_EQ(notes.messages(), QStringList{"Error in PCBTemperature:LoadRS485\r\nType mismatch"});
    EXPECT_EQ(t.toString(), "1156");  // a bad unit still empties and loads the table
}

using PCB_TemperatureInputDb = test::HistoryDbFixture;

TEST_F(PCB_TemperatureInputDb, RoundTripAndEmptySave) {
    HistoryRow row = newRow("profile");
    EXPECT_TRUE(example().saveToDb(row, db()));
    // saveToDb puts the unit into the row object, and update writes it to the database. Without
    // this step the row loaded next would not carry the unit.
    row.update(db());
    const HistoryRow stored = *HistoryRow::load(db(), "profile", row.id());
    EXPECT_EQ(stored.value("PCBTempInputEU")->toInt(), 2);
    PCB_TemperatureInput back;
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.toString(), example().toString());

    HistoryRow other = newRow("profile");
    EXPECT_TRUE(PCB_TemperatureInput().saveToDb(other, db()));
    EXPECT_EQ(other.value("PCBTempInputEU")->toInt(), 0);
    EXPECT_TRUE(PointRows::select(db(), "PCBTemperature", other.id()).isEmpty());
}

TEST_F(PCB_TemperatureInputDb, LoadRecordsetSkipsNullsAndReportsFailures) {
    PCB_TemperatureInput t = example();
    {
        // Kept in a block of its own, so that the recorder further down starts without messages.
        RecordingNotifier notes;
        t.LoadRecordset(newRow("profile"), db());  // PCBTempInputEU is NULL
        EXPECT_TRUE(notes.messages().isEmpty());
    }
    // The NULL unit leaves 2 in place, while the points are replaced by the row's child rows, of
    // which there are none.
    EXPECT_EQ(t.toString(), "20");

    t.Add(1, 2);
    RecordingNotifier notes;
    // A row of the wrong table makes the load fail with one message, and the point added just
    // before is gone all the same.
    t.LoadRecordset(newRow("meter"), db());
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in PCBTemperatureInput:LoadRecordset\r\n"));
    EXPECT_EQ(t.Count(), 0);

    HistoryRow meter = newRow("meter");
    EXPECT_FALSE(example().saveToDb(meter, db()));
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in PCBTemperatureInput:saveToDB\r\n"));
}
