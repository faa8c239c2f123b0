/*
 * Checks analog output and analog input channels with one shared set of tests, since the two
 * differ mainly in names, texts and one extra output flag. Two traits structs hold those
 * differences, and a templated base builds sample channels, loads XML into them and composes the
 * expected error texts and column names. One fixture uses that base alone, the other adds a
 * history database, and the typed suites run their cases once per traits struct. A last plain test
 * covers the flag that only outputs have.
 */
#include "profile/AnalogChannel.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/AnalogOutputs.h"
#include "profile/PointRows.h"
#include "profile/cls_AnalogInputs.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// What differs between the analog outputs and inputs, with the exact texts of each.
struct Outputs {
    using Channel = AnalogOutputs;
    // Appears in the expected error texts and, with "_Cal" added for the calibration table, as the
    // name of the Points elements.
    static constexpr const char* name = "AnalogOutput";
    static constexpr const char* prefix = "AnalOut";
    // Moves the flag off its default of False, so that a round trip which loses it shows up in the
    // fingerprint.
    static void setFlag(AnalogOutputs& c) { c.setSetAccumulation(true); }
    // The settings in front of the device array's point count.
    static QStringList deviceSettings() { return {"1", "2", "True"}; }

    // The fingerprint runs signal, unit, point count, flag, points, calibration count, calibration
    // points, with nothing between them: here 0, 0, 0, False, 0. The example reads 3, 11, 2,
    // False, 10 20 30 40, 1, 5 1000.
    static constexpr const char* newFingerprint = "000False0";
    static constexpr const char* exampleFingerprint = "3112False10203040151000";
    // Delimiters stand only inside a table, where rows are numbered from 0. The "4010:5:1000" at
    // the end is therefore the 40 of the second point, the calibration count 1, and calibration
    // row 0 with 5 and 1000.
    static constexpr const char* exampleDelimited = "3112False0:10:20;1:30:4010:5:1000";
    static constexpr const char* handedFingerprint = "002False123421234";
    // In this form the settings, counts and points all end in "}", the last one included, and x
    // and y are parted by a comma. The points carry no row number here.
    static constexpr const char* exampleDeviceText = "3}11}2}False}10,20}30,40}1}5,1000}";
    // A table without points writes no Points element at all, not an empty one.
    static constexpr const char* emptyXml =
        "\t<AnalogOutput channel='1'>\r\n"
        "\t\t<ST>0</ST>\r\n"
        "\t\t<EU>0</EU>\r\n"
        "\t\t<SetAccumulation>False</SetAccumulation>\r\n"
        "\t</AnalogOutput>\r\n";
    // Rows are numbered from 1 in the XML, whereas the delimited text numbers them from 0.
    static constexpr const char* exampleXml =
        "\t<AnalogOutput channel='4'>\r\n"
        "\t\t<ST>3</ST>\r\n"
        "\t\t<EU>11</EU>\r\n"
        "\t\t<SetAccumulation>False</SetAccumulation>\r\n"
        "\t\t<Points name='AnalogOutput'>\r\n"
        "\t\t\t<Row index='1' x='10' y='20'/>\r\n"
        "\t\t\t<Row index='2' x='30' y='40'/>\r\n"
        "\t\t</Points>\r\n"
        "\t\t<Points name='AnalogOutput_Cal'>\r\n"
        "\t\t\t<Row index='1' x='5' y='1000'/>\r\n"
        "\t\t</Points>\r\n"
        "\t</AnalogOutput>\r\n";
};

struct Inputs {
    using Channel = cls_AnalogInputs;
    static constexpr const char* name = "AnalogInput";
    static constexpr const char* prefix = "AnalIn";
    // Inputs have no such flag; the empty function lets the shared tests call it for both kinds.
    static void setFlag(cls_AnalogInputs&) {}
    static QStringList deviceSettings() { return {"1", "2"}; }

    static constexpr const char* newFingerprint = "0000";
    static constexpr const char* exampleFingerprint = "311210203040151000";
    static constexpr const char* exampleDelimited = "31120:10:20;1:30:4010:5:1000";
    static constexpr const char* handedFingerprint = "002123421234";
    static constexpr const char* exampleDeviceText = "3}11}2}10,20}30,40}1}5,1000}";
    static constexpr const char* emptyXml =
        "\t<AnalogInput channel='1'>\r\n"
        "\t\t<ST>0</ST>\r\n"
        "\t\t<EU>0</EU>\r\n"
        "\t</AnalogInput>\r\n";
    static constexpr const char* exampleXml =
        "\t<AnalogInput channel='4'>\r\n"
        "\t\t<ST>3</ST>\r\n"
        "\t\t<EU>11</EU>\r\n"
        "\t\t<Points name='AnalogInput'>\r\n"
        "\t\t\t<Row index='1' x='10' y='20'/>\r\n"
        "\t\t\t<Row index='2' x='30' y='40'/>\r\n"
        "\t\t</Points>\r\n"
        "\t\t<Points name='AnalogInput_Cal'>\r\n"
        "\t\t\t<Row index='1' x='5' y='1000'/>\r\n"
        "\t\t</Points>\r\n"
        "\t</AnalogInput>\r\n";
};

template <typename Kind>
class AnalogChannelCases {
protected:
    using Channel = typename Kind::Channel;

    // Signal 3, unit 11, points (10, 20) and (30, 40), calibration point (5, 1000).
    static Channel example(int16_t channel = 1) {
        Channel c;
        c.setChannel(channel);
        c.setSignal(Signal_Type::VDC_0to10);
        c.setEngineeringUnit(Output_EU::output_Fahrenheit);
        c.Add(10, 20);
        c.Add(30, 40);
        c.Add_Cal(5, 1000);
        return c;
    }

    // `c` is the channel to load into. A new one shows what the element alone yields; passing
    // example() shows which old values a load replaces and which it leaves. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    static Channel loaded(const QString& element, Channel c = Channel()) {
        XmlDocument doc;
        EXPECT_TRUE(doc.load(element)) << element.toStdString();
        c.LoadXML(doc.root());
        return c;
    }

    // With an empty description the result ends after the line break, so it serves as a prefix
    // where only the start of a message is compared.
    static QString text(const char* member, const char* description) {
        return QStringLiteral("Error in %1:%2\r\n%3").arg(Kind::name, member, description);
    }

    // column(3, "ST") gives "AnalOut3ST" for outputs. The suffixes "" and "_Cal" give the names
    // under which PointRows finds the two point tables of that channel.
    static QString column(int channel, const char* suffix) {
        return QString(Kind::prefix) + QString::number(channel) + suffix;
    }
};

// The helpers sit in a base that depends on the template parameter, so test bodies must reach them
// through `this->`.
template <typename Kind>
class AnalogChannelTest : public ::testing::Test, protected AnalogChannelCases<Kind> {};

template <typename Kind>
class AnalogChannelDbTest : public test::HistoryDbFixture, protected AnalogChannelCases<Kind> {};

}  // namespace

using Kinds = ::testing::Types<Outputs, Inputs>;
TYPED_TEST_SUITE(AnalogChannelTest, Kinds);
TYPED_TEST_SUITE(AnalogChannelDbTest, Kinds);

TYPED_TEST(AnalogChannelTest, NewChannelAndTheGrowthOfEachTable) {
    typename TypeParam::Channel c;
    EXPECT_EQ(c.Channel(), 1);
    EXPECT_EQ(c.Signal(), Signal_Type{0});
    EXPECT_EQ(c.EngineeringUnit(), Output_EU{0});
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(c.Index_Cal(), 0);
    EXPECT_EQ(c.toString(), TypeParam::newFingerprint);
    EXPECT_EQ(c.Rows().size(), 6);  // slots 0 to 5
    EXPECT_EQ(c.Rows_Cal().size(), 6);

    // Points are stored from slot 1, so five fit into the first six slots. The sixth needs slot 6
    // and makes the storage grow by 100, to 106, while the other table keeps its size.
    for (int i = 1; i <= 6; ++i) c.Add(i, i);
    EXPECT_EQ(c.Rows().size(), 106);
    EXPECT_EQ(c.Rows_Cal().size(), 6);
    for (int i = 1; i <= 6; ++i) c.Add_Cal(-i, i);
    EXPECT_EQ(c.Rows_Cal().size(), 106);
    EXPECT_EQ(c.Rows_Cal()[5], (XYPoint{"-5", "5"}));
    EXPECT_EQ(c.Count(), 6);
    EXPECT_EQ(c.Count_Cal(), 6);
    EXPECT_EQ(c.Item_Cal(6), (XYPoint{"-6", "6"}));
    // Item_Cal is bounded by the storage and not by the count: with 106 slots the last valid index
    // is 105.
    EXPECT_THROW(c.Item_Cal(106), VbError);

    // Any integer is stored as given.
    c.setSignal(Signal_Type{7});
    EXPECT_EQ(c.Signal(), Signal_Type{7});
}

TYPED_TEST(AnalogChannelTest, Fingerprints) {
    const auto c = this->example();
    EXPECT_EQ(c.toString(), TypeParam::exampleFingerprint);
    EXPECT_EQ(c.toStringDelimited(":", ";"), TypeParam::exampleDelimited);
    EXPECT_EQ(c.getRS485(false), TypeParam::exampleDeviceText);
}

TYPED_TEST(AnalogChannelTest, EachTableHasItsOwnCursor) {
    auto c = this->example();
    c.setIndex(2);
    c.setIndex_Cal(1);
    // Reading a point formats the one at the cursor, with its row number counted from 0, and moves
    // the cursor on. The second read finds cursor 2 beyond the single calibration point and
    // returns an empty text.
    EXPECT_EQ(c.PointToStringDelimited_Cal(":"), "0:5:1000");
    EXPECT_EQ(c.Index_Cal(), 2);
    EXPECT_EQ(c.PointToStringDelimited_Cal(":"), "");
    EXPECT_EQ(c.Index(), 2);
    EXPECT_EQ(c.PointToStringDelimited(":"), "1:30:40");

    // The point is appended as number 2 although its text starts with row 0, so the leading number
    // does not decide where it goes.
    EXPECT_TRUE(c.LoadRS485Points_Cal("0:1.5:20"));
    EXPECT_FALSE(c.LoadRS485Points_Cal("0"));
    EXPECT_EQ(c.Count_Cal(), 2);
    EXPECT_EQ(c.Item_Cal(2), (XYPoint{"1.5", "20"}));
    EXPECT_EQ(c.Count(), 2);

    c.Clear_Cal();
    EXPECT_EQ(c.Count_Cal(), 0);
    EXPECT_EQ(c.Index_Cal(), 0);
    // The cursor went from 2 to 3 with the read above; clearing the calibration table did not
    // touch it.
    EXPECT_EQ(c.Index(), 3);
    c.Clear();
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(c.Item(1).X, "10");  // the storage stays
}

TYPED_TEST(AnalogChannelTest, PointPastTheSixteenBitLimitIsReported) {
    typename TypeParam::Channel c;
    // Growing by 100 from 6 slots, the storage reaches 32706, which 32705 points fill because slot
    // 0 is not used. One more point would need 32806 slots, above the 16-bit maximum of 32767.
    for (int i = 0; i < 32705; ++i) {
        c.Add(1, 2);
        c.Add_Cal(3, 4);
    }
    RecordingNotifier notes;
    EXPECT_FALSE(c.LoadRS485Points("0:1:2"));
    EXPECT_FALSE(c.LoadRS485Points_Cal("0:3:4"));
    EXPECT_EQ(notes.messages(), QStringList({this->text("LoadRS485Points", "Overflow"),
                                             this->text("LoadRS485Points_Cal", "Overflow")}));
}

TYPED_TEST(AnalogChannelTest, ElementIsWrittenByteForByte) {
    EXPECT_EQ(typename TypeParam::Channel().xml(), TypeParam::emptyXml);
    EXPECT_EQ(this->example(4).xml(), TypeParam::exampleXml);
}

TYPED_TEST(AnalogChannelTest, ElementReadsBack) {
    auto c = this->example(3);
    TypeParam::setFlag(c);
    c.setIndex(1);
    const auto back = this->loaded(c.xml());
    EXPECT_EQ(back.toString(), c.toString());
    // The element was written for channel 3, but its channel attribute is not read back: the new
    // channel keeps its 1. The cursor is not stored either.
    EXPECT_EQ(back.Channel(), 1);
    EXPECT_EQ(back.Index(), 0);

    // A table the writer left out reads back empty; the other is found by its name.
    typename TypeParam::Channel calOnly;
    // Loaded over the example, which holds two points, so a count of 0 proves that the old points
    // were removed.
    calOnly.Add_Cal(5, 1000);
    const auto calBack = this->loaded(calOnly.xml(), this->example());
    EXPECT_EQ(calBack.Count(), 0);
    EXPECT_EQ(calBack.Count_Cal(), 1);
    EXPECT_EQ(calBack.Item_Cal(1), (XYPoint{"5", "1000"}));

    // A Points element handed over fills both tables; there are no settings to find.
    const auto handed = this->loaded(
        "<Points name='any'><Row x='1' y='2'/><Row y='4' x='3'/></Points>", this->example());
    // Both tables get the same two rows, and the example's signal and unit fall back to 0. The
    // second row names y before x, which shows that the attributes are found by name.
    EXPECT_EQ(handed.toString(), TypeParam::handedFingerprint);

    // Missing settings read as 0 (and False); a Points child of another name is no table.
    const auto sparse = this->loaded(
        "<A><EU>7</EU><Points name='Other'><Row x='1' y='2'/></Points></A>", this->example());
    EXPECT_EQ(sparse.Signal(), Signal_Type{0});
    EXPECT_EQ(sparse.EngineeringUnit(), Output_EU{7});
    EXPECT_EQ(sparse.Count(), 0);
    EXPECT_EQ(sparse.Count_Cal(), 0);
}

TYPED_TEST(AnalogChannelTest, FailedLoadXMLReportsAndStops) {
    const QString name = TypeParam::name;
    {
        RecordingNotifier notes;
        // An empty ST element is an error, unlike a missing one, which reads as 0. Both tables are
        // filled all the same, so they are loaded before the settings.
        const auto c = this->loaded("<A><ST/><EU>4</EU><Points name='" + name +
                                    "'><Row x='1' y='2'/></Points><Points name='" + name +
                                    "_Cal'><Row x='3' y='4'/></Points></A>");
        EXPECT_EQ(notes.messages(), QStringList{this->text("LoadXML", "Type mismatch")});
        EXPECT_EQ(c.EngineeringUnit(), Output_EU{0});  // not read after the failure
        EXPECT_EQ(c.Count(), 1);
        EXPECT_EQ(c.Count_Cal(), 1);
    }
    RecordingNotifier notes;
    const auto c =
        this->loaded("<A><ST>2</ST><Points name='" + name +
                         "'><Row x='1' y='2'/><Row y='4'/><Row x='5' y='6'/></Points></A>",
                     this->example());
    EXPECT_EQ(notes.messages(),
              QStringList{this->text("LoadXML", "Object variable or With block variable not set")});
    // The example's two points were cleared first, then one row was added before the row without x
    // failed. The calibration point and signal 3 are still the example's own, since loading
    // stopped before reaching them.
    EXPECT_EQ(c.Count(), 1);      // the rows read before the failing one
    EXPECT_EQ(c.Count_Cal(), 1);  // the calibration table was not reached
    EXPECT_EQ(c.Signal(), Signal_Type::VDC_0to10);
}

TYPED_TEST(AnalogChannelTest, DeviceArrayLoadsThePointTableOnly) {
    const QString note =
        QString(TypeParam::name) + ":LoadRS485 has not been implemented with Calibration Table";
    auto c = this->example();
    {
        RecordingNotifier notes;
        // A point count of 0 returns false, yet the signal and unit are already taken over and the
        // example's two points stay.
        EXPECT_FALSE(c.LoadRS485(TypeParam::deviceSettings() << "0", false));
        EXPECT_EQ(notes.messages(), QStringList{note});
        EXPECT_EQ(c.Signal(), Signal_Type{1});
        EXPECT_EQ(c.EngineeringUnit(), Output_EU{2});
        EXPECT_EQ(c.Count(), 2);
    }
    RecordingNotifier notes;
    EXPECT_TRUE(c.LoadRS485(TypeParam::deviceSettings() << "1"
                                                        << "9:5:6",
                            false));
    // The new point replaces the two old ones and becomes item 1 in spite of its leading 9. The
    // calibration point is the example's, untouched.
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(1), (XYPoint{"5", "6"}));
    EXPECT_EQ(c.Count_Cal(), 1);
    // The array announces six points but ends there, so reading the first one runs past its end.
    EXPECT_FALSE(c.LoadRS485(TypeParam::deviceSettings() << "6", false));
    EXPECT_EQ(notes.messages(),
              QStringList({note, note, this->text("LoadRS485", "Subscript out of range")}));
}

TYPED_TEST(AnalogChannelDbTest, DatabaseRoundTripOfBothTables) {
    HistoryRow row = this->newRow("profile");
    auto c = this->example(3);
    TypeParam::setFlag(c);
    // The settings go into `row`, which update() then stores, while the points are written to
    // their own tables under the row's id.
    ASSERT_TRUE(c.saveToDb(row, this->db()));
    row.update(this->db());

    const HistoryRow stored = *HistoryRow::load(this->db(), "profile", row.id());
    EXPECT_EQ(stored.value(this->column(3, "ST"))->toInt(), 3);
    EXPECT_EQ(stored.value(this->column(3, "EU"))->toInt(), 11);
    EXPECT_EQ(PointRows::select(this->db(), this->column(3, ""), row.id()).size(), 2);
    EXPECT_EQ(PointRows::select(this->db(), this->column(3, "_Cal"), row.id()).size(), 1);

    typename TypeParam::Channel back;
    // The channel number must be set before loading, because it selects the columns and point
    // tables to read.
    back.setChannel(3);
    back.LoadRecordset(stored, this->db());
    EXPECT_EQ(back.toString(), c.toString());

    // Another channel of the same row has no rows: both tables end empty.
    auto other = this->example(2);
    other.LoadRecordset(stored, this->db());
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(other.Count_Cal(), 0);
}

TYPED_TEST(AnalogChannelDbTest, SavesOnlyWhatItHolds) {
    HistoryRow row = this->newRow("profile");
    typename TypeParam::Channel c;
    c.setChannel(2);
    c.setSignal(Signal_Type::mA_4to20);
    EXPECT_TRUE(c.saveToDb(row, this->db()));
    EXPECT_EQ(row.value(this->column(2, "ST"))->toInt(), 2);
    EXPECT_EQ(row.value(this->column(2, "EU"))->toInt(), 0);
    EXPECT_TRUE(PointRows::select(this->db(), this->column(2, ""), row.id()).isEmpty());

    c.Add_Cal(1, 2);
    EXPECT_TRUE(c.saveToDb(row, this->db()));
    // The point table is still empty, so only the calibration row is written.
    EXPECT_TRUE(PointRows::select(this->db(), this->column(2, ""), row.id()).isEmpty());
    EXPECT_EQ(PointRows::select(this->db(), this->column(2, "_Cal"), row.id()).size(), 1);

    RecordingNotifier notes;
    c.setChannel(5);  // no such channel in the database
    EXPECT_FALSE(c.saveToDb(row, this->db()));
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith(this->text("saveToDb", "")));
}

TYPED_TEST(AnalogChannelDbTest, LoadRecordsetSkipsNullsAndReportsMissingColumns) {
    auto c = this->example();
    {
        RecordingNotifier notes;
        c.LoadRecordset(this->newRow("profile"), this->db());  // settings columns are NULL
        EXPECT_TRUE(notes.messages().isEmpty());
    }
    // NULL columns leave the example's settings as they were, but the tables are replaced by the
    // row's points, of which there are none.
    EXPECT_EQ(c.Signal(), Signal_Type::VDC_0to10);
    EXPECT_EQ(c.EngineeringUnit(), Output_EU::output_Fahrenheit);
    EXPECT_EQ(c.Count() + c.Count_Cal(), 0);

    // The first load emptied the tables, so a fresh example is needed to show that they also end
    // empty when the settings columns are missing.
    c = this->example();
    RecordingNotifier notes;
    c.LoadRecordset(this->newRow("meter"), this->db());
    EXPECT_EQ(notes.messages(),
              QStringList{this->text("LoadRecordset",
                                     "Item cannot be found in the collection corresponding to "
                                     "the requested name or ordinal.")});
    EXPECT_EQ(c.Count() + c.Count_Cal(), 0);
}

TEST(AnalogOutputs, AccumulationFlagInEveryForm) {
    AnalogOutputs c;
    c.setSignal(Signal_Type::VDC_0to10);
    c.setEngineeringUnit(Output_EU::output_Fahrenheit);
    EXPECT_EQ(c.toString(), "3110False0");
    c.setSetAccumulation(true);
    EXPECT_EQ(c.toString(), "3110True0");
    EXPECT_TRUE(c.xml().contains("\t\t<SetAccumulation>True</SetAccumulation>\r\n"));

    XmlDocument doc;
    // The flag is written as "True", but a 1 is read as true as well.
    ASSERT_TRUE(doc.load("<AnalogOutput><SetAccumulation>1</SetAccumulation></AnalogOutput>"));
    AnalogOutputs back;
    back.LoadXML(doc.root());
    EXPECT_TRUE(back.SetAccumulation());
    ASSERT_TRUE(doc.load("<Points/>"));
    back.LoadXML(doc.root());
    // `back` still held True from the load before, so the False comes from loading an element
    // without settings.
    EXPECT_FALSE(back.SetAccumulation());
}
