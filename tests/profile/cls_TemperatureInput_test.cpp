/*
 * Checks a temperature input, which is a type and a unit together with a table of points. One
 * sample object is written as XML, as fingerprints, in the device form and to the database, and
 * read back from the XML, the device array and the database. Reads are mostly made into an object
 * that already holds the sample, so that it shows which old values a read replaces and which it
 * keeps. Failures are expected as messages at the notifier.
 */
#include "profile/cls_TemperatureInput.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/XmlDocument.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// RTD is written as 2 and Celsius as 1, the digits that open the expected texts below. Both differ
// from the 0 of a new object, so a value that was not carried over shows up.
cls_TemperatureInput sample() {
    cls_TemperatureInput t;
    t.setInputType(Temperature_Type::RTD);
    t.setEngineeringUnit(Temperature_EU::Celsius);
    t.Add(10, 100);
    t.Add(20, 200);
    return t;
}

}  // namespace

TEST(cls_TemperatureInput, WritesItsElement) {
    // Without points there is no Points element at all, only the Type line.
    EXPECT_EQ(cls_TemperatureInput().xml(), "\t\t<Temperature>\r\n"
                                            "\t\t\t<Type EU='0'>0</Type>\r\n"
                                            "\t\t</Temperature>\r\n");
    EXPECT_EQ(sample().xml(), "\t\t<Temperature>\r\n"
                              "\t\t\t<Type EU='1'>2</Type>\r\n"
                              "\t\t\t<Points name='Temperature'>\r\n"
                              "\t\t\t\t<Row index='1' x='10' y='100'/>\r\n"
                              "\t\t\t\t<Row index='2' x='20' y='200'/>\r\n"
                              "\t\t\t</Points>\r\n"
                              "\t\t</Temperature>\r\n");
}

TEST(cls_TemperatureInput, Fingerprints) {
    EXPECT_EQ(cls_TemperatureInput().toStringDelimited(":", ""), "000");
    // The order is type 2, unit 1, count 2, then the rows 0:10:100 and 1:20:200 with nothing
    // between them.
    EXPECT_EQ(sample().toStringDelimited(":", ""), "2120:10:1001:20:200");
    // Here the unit comes before the type: 1, 2, then the count 2 and the bare values 10, 100, 20,
    // 200. The two fingerprints cannot be compared with each other.
    EXPECT_EQ(sample().toString(), "1221010020200");
    EXPECT_EQ(sample().getRS485(false), "2}1}2}10,100}20,200}");
}

TEST(cls_TemperatureInput, ValuesLeaveAsStored) {
    cls_TemperatureInput t;
    t.Add(1.5e-8, 2);
    // Unlike cls_Grid, which writes 0.000000015 in these two forms, the exponent is kept.
    EXPECT_TRUE(t.xml().contains("<Row index='1' x='1.5E-08' y='2'/>"));
    t.setIndex(1);
    EXPECT_EQ(t.PointToStringDelimited(":"), "0:1.5E-08:2");
}

TEST(cls_TemperatureInput, ReadsItsElementBack) {
    struct Case {
        const char* xml;
        int type;
        int unit;
        const char* points;
    };
    // A missing or empty EU reads as 2, which is Fahrenheit, and a missing Type reads as 0;
    // neither is an error. The name of the Points element does not matter, and in the last case
    // the root is itself the Points element.
    const Case cases[] = {
        {"<Temperature><Type>1</Type></Temperature>", 1, 2, ""},
        {"<Temperature></Temperature>", 0, 2, ""},
        {"<Temperature><Type EU=''>1</Type></Temperature>", 1, 2, ""},
        {"<Temperature><Type EU='3'>2</Type><Points name='any'><Row x='1' y='2'/></Points>"
         "</Temperature>",
         2, 3, "0:1:2"},
        {"<Points name='Temperature'><Row x='5' y='6'/></Points>", 0, 2, "0:5:6"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.load(c.xml));
        // Starting from a filled object proves that absent elements reset the type and unit and
        // empty the table.
        cls_TemperatureInput t = sample();
        t.LoadXML(doc.root());
        EXPECT_EQ(static_cast<int>(t.InputType()), c.type) << c.xml;
        EXPECT_EQ(static_cast<int>(t.EngineeringUnit()), c.unit) << c.xml;
        // Type, unit and count take one digit each here, so mid(3) leaves just the rows.
        EXPECT_EQ(t.toStringDelimited(":", "").mid(3), c.points) << c.xml;
    }

    XmlDocument doc;
    ASSERT_TRUE(doc.load(sample().xml()));
    cls_TemperatureInput back;
    back.LoadXML(doc.root());
    EXPECT_EQ(back.xml(), sample().xml());
}

TEST(cls_TemperatureInput, ABadTypeFailsAfterThePoints) {
    XmlDocument doc;
    // The points are already replaced when the type x fails to convert. The object is left mixed:
    // the new point 7, 8 beside the old type.
    ASSERT_TRUE(doc.load("<Temperature><Points><Row x='7' y='8'/></Points><Type EU='1'>x</Type>"
                         "</Temperature>"));
    cls_TemperatureInput t = sample();
    RecordingNotifier notes;
    t.LoadXML(doc.root());
    EXPECT_EQ(notes.messages(), QStringList({"Error in TemperatureInpute:LoadXML\r\nType mismatch"}));
    EXPECT_EQ(t.InputType(), Temperature_Type::RTD);
    EXPECT_EQ(t.EngineeringUnit(), Temperature_EU::Celsius);
    EXPECT_EQ(t.toStringDelimited(":", ""), "2110:7:8");
}

TEST(cls_TemperatureInput, DeviceArrayForm) {
    cls_TemperatureInput t = sample();
    // The array holds type, unit, count and then one entry per point. A count of 0 returns false,
    // yet the type 1 and unit 4 are taken and the old points are gone, so false does not mean
    // unchanged.
    EXPECT_FALSE(t.LoadRS485({"1", "4", "0"}, false));
    EXPECT_EQ(t.toStringDelimited(":", ""), "140");
    EXPECT_TRUE(t.LoadRS485({"2", "3", "1", "0:5:6"}, false));
    EXPECT_EQ(t.toStringDelimited(":", ""), "2310:5:6");
    RecordingNotifier notes;
    // A type that is not a number is reported and also gives false; the message tells it from an
    // empty table.
    EXPECT_FALSE(t.LoadRS485({"x"}, false));
    EXPECT_EQ(notes.messages(), QStringList({"Error in Temperature:LoadRS485\r\nType mismatch"}));
}

using cls_TemperatureInputDb = test::HistoryDbFixture;

TEST_F(cls_TemperatureInputDb, RoundTripAndNullColumns) {
    HistoryRow meter = newRow();
    EXPECT_TRUE(sample().saveToDb(meter, db()));
    // Type and unit are columns of the meter row, so the row is updated before it is loaded again.
    meter.update(db());
    const HistoryRow stored = *HistoryRow::load(db(), "meter", meter.id());
    cls_TemperatureInput back;
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.toStringDelimited(":", ""), sample().toStringDelimited(":", ""));

    HistoryRow empty = newRow();  // TempInputType and TempInputEU hold NULL
    cls_TemperatureInput kept = sample();
    kept.LoadRecordset(empty, db());
    // NULL columns keep the type 2 and unit 1 held before, but the points are replaced by the none
    // stored for this row, hence the count 0.
    EXPECT_EQ(kept.toStringDelimited(":", ""), "210");
    EXPECT_TRUE(cls_TemperatureInput().saveToDb(empty, db()));
}

TEST_F(cls_TemperatureInputDb, FailureTexts) {
    HistoryRow profile = newRow("profile");  // has no temperature columns
    cls_TemperatureInput t = sample();
    RecordingNotifier notes;
    EXPECT_FALSE(t.saveToDb(profile, db()));
    // Loading hits the same lack of columns, and as it returns nothing the message is the only
    // sign of it.
    t.LoadRecordset(profile, db());
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in TemperatureInput:saveToDB\r\nItem cannot"));
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in TemperatureInput:LoadRecordset\r\n"));
}
