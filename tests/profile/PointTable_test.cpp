/*
 * Checks the growing table of text pairs that the profile's inputs and grids build on. Points are
 * appended by Add, by device texts, from XML rows or from history rows, and leave again through a
 * cursor, fingerprints, a Points fragment or child rows. Count says how many points are valid,
 * Capacity how many slots exist, and Index is the one-based cursor that PointToStringDelimited
 * advances. Much of the checking is about limits: sizes must fit 16 bits, and a failed load leaves
 * a defined state behind.
 */
#include "profile/PointTable.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/modGUID.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

PointTable twoPoints() {
    PointTable t;
    t.Add(1, 2);
    t.Add(3, 4);
    return t;
}

// Runs the body and gives the number of the VbError it throws, or 0 when it throws nothing, so a
// test can compare the exact error. Exceptions of other types pass through.
int vbNumber(const std::function<void()>& body) {
    try {
        body();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(PointTable, AddStoresValueTextsAndItemIsACopy) {
    PointTable t;
    // Numbers are stored as text with a capital E and a two-digit exponent: 1.5e-8 becomes
    // "1.5E-08".
    t.Add(1.5e-8, -0.25);
    t.Add({"a", ""});
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Item(1), (XYPoint{"1.5E-08", "-0.25"}));
    XYPoint copy = t.Item(2);
    copy.X = "changed";
    EXPECT_EQ(t.Item(2).X, "a");
    // Slot 0 exists and stays empty, as points start at 1. Valid subscripts therefore run from 0
    // to the capacity of 200, and both 201 and -1 throw.
    EXPECT_EQ(t.Item(0), XYPoint{});
    EXPECT_EQ(vbNumber([&] { t.Item(201); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(vbNumber([&] { t.Item(-1); }), VbError::SubscriptOutOfRange);
}

TEST(PointTable, ClearKeepsStorageAndSlots) {
    PointTable t = twoPoints();
    t.setIndex(2);
    // Resets Count and Index but wipes no slot, so code that reads through Item has to check Count
    // itself.
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Index(), 0);
    EXPECT_EQ(t.Capacity(), 200);
    EXPECT_EQ(t.Item(1).X, "1");  // only Item shows a slot past Count
    EXPECT_EQ(t.toStringDelimited(":", ""), "");
}

// Points written again and again leave texts behind that the table drops now and then; every
// slot keeps its own texts through that, those past Count too.
TEST(PointTable, SlotsKeepTheirTextsThroughManyRewrites) {
    PointTable t;
    for (int i = 1; i <= 200; ++i) t.Add({QString::number(i), QStringLiteral("old")});
    // The rounds rewrite slots 1 to 10 only. Slot 10 must end with the text of round 50, and slot
    // 11, the first one not rewritten, must still hold its text from the first fill.
    for (int round = 1; round <= 50; ++round) {
        t.Clear();
        for (int i = 1; i <= 10; ++i) t.Add({QStringLiteral("r%1").arg(round), QString::number(i)});
    }
    EXPECT_EQ(t.Item(10), (XYPoint{"r50", "10"}));
    EXPECT_EQ(t.Item(11), (XYPoint{"11", "old"}));
    EXPECT_EQ(t.Item(200), (XYPoint{"200", "old"}));
}

// A null text is stored in the history as NULL, an empty one as an empty text.
TEST(PointTable, NullAndEmptyTextsStayApart) {
    PointTable t;
    // QString() is null while an empty literal is not, and the table has to keep the two apart.
    t.Add({QString(), QStringLiteral("")});
    EXPECT_TRUE(t.Item(1).X.isNull());
    EXPECT_FALSE(t.Item(1).Y.isNull());
    EXPECT_TRUE(t.Item(1).Y.isEmpty());
    EXPECT_TRUE(t.Item(2).X.isNull());  // never written
}

TEST(PointTable, GrowsByOneHundredAndStopsAtSixteenBits) {
    struct Case {
        int16_t start;
        int adds;
        int16_t capacity;
    };
    // The storage grows only when the next point does not fit: 200 points stay in 200 slots, the
    // 201st makes it 300, and a table started with 5 goes to 105 at its sixth.
    for (const Case c :
         {Case{200, 200, 200}, Case{200, 201, 300}, Case{5, 5, 5}, Case{5, 6, 105}}) {
        PointTable t(c.start);
        for (int i = 1; i <= c.adds; ++i) t.Add(i, -i);
        EXPECT_EQ(t.Capacity(), c.capacity) << c.start << " " << c.adds;
        // The first point was written before the growth and the last one after it, so both the
        // copied and the new slots are checked.
        EXPECT_EQ(t.Item(1).X, "1");
        EXPECT_EQ(t.Item(static_cast<int16_t>(c.adds)).Y, QString::number(-c.adds));
    }

    PointTable full;
    // 200 + 325 * 100 = 32700 slots are full. The next growth would need 32800, more than the
    // 32767 a 16-bit size can hold.
    for (int i = 0; i < 32700; ++i) full.Add({"x", "y"});
    EXPECT_EQ(full.Capacity(), 32700);
    EXPECT_EQ(vbNumber([&] { full.Add(1, 1); }), VbError::Overflow);
    EXPECT_EQ(full.Count(), 32700);
    RecordingNotifier notes;
    // Add throws the overflow, but this load catches it, names the place given by the caller in
    // the message and returns false.
    EXPECT_FALSE(full.LoadRS485Points("0:1:2", "Grid :LoadRS485Points"));
    EXPECT_EQ(full.Count(), 32700);
    EXPECT_EQ(notes.messages(), QStringList({"Error in Grid :LoadRS485Points\r\nOverflow"}));
}

TEST(PointTable, CursorWalksThePointsFromZero) {
    PointTable t = twoPoints();
    t.setIndex(1);
    EXPECT_EQ(t.PointToStringDelimited(":"), "0:1:2");
    // The separator belongs to the call, not to the cursor, so it may change from one point to the
    // next.
    EXPECT_EQ(t.PointToStringDelimited(","), "1,3,4");
    EXPECT_EQ(t.PointToStringDelimited(":"), "");
    EXPECT_EQ(t.Index(), 3);

    PointTable empty;
    empty.setIndex(1);
    EXPECT_EQ(empty.PointToStringDelimited(":"), "");
    EXPECT_EQ(empty.Index(), 1);

    PointTable small;
    small.Add({"1.5E-08", "2"});
    small.setIndex(1);
    // The last argument writes exponents out in full: 1.5E-08 becomes 0.000000015.
    EXPECT_EQ(small.PointToStringDelimited(":", true), "0:0.000000015:2");
}

TEST(PointTable, DevicePointTexts) {
    struct Case {
        const char* text;
        bool loaded;
    };
    // Exactly three fields are needed. "::" passes because it has three, even though they are
    // empty.
    const Case cases[] = {{"5:2.5:10", true}, {"2.5:10", false}, {"1:2:3:4", false},
                          {"", false},        {"0", false},      {"::", true}};
    for (const Case& c : cases) {
        PointTable t;
        EXPECT_EQ(t.LoadRS485Points(c.text, "X:LoadRS485Points"), c.loaded) << c.text;
        EXPECT_EQ(t.Count(), c.loaded ? 1 : 0) << c.text;
    }
    PointTable t;
    t.LoadRS485Points("5:2.5:10", "");
    // The leading number is dropped and the point goes to the next free slot. The texts are stored
    // without conversion, so "x" is kept as well.
    t.LoadRS485Points("0:-1E-05:x", "");
    EXPECT_EQ(t.Item(1), (XYPoint{"2.5", "10"}));
    EXPECT_EQ(t.Item(2), (XYPoint{"-1E-05", "x"}));

    PointTable channel(PointTable::ChannelCapacity);
    for (int i = 0; i < 6; ++i) channel.LoadRS485Points("0:1:1", "");
    // Five slots plus one growth of 100.
    EXPECT_EQ(channel.Capacity(), 105);
    EXPECT_EQ(channel.Count(), 6);
}

TEST(PointTable, FingerprintForms) {
    const PointTable t = twoPoints();
    // The first separator stands between the fields of a point, the second between points.
    EXPECT_EQ(t.toStringDelimited(":", ""), "0:1:21:3:4");
    EXPECT_EQ(t.toStringDelimited(",", "|"), "0,1,2|1,3,4");
    EXPECT_EQ(t.toString(), "1234");
    EXPECT_EQ(t.getRS485(), "1,2}3,4}");
    EXPECT_EQ(PointTable().toString(), "");
}

TEST(PointTable, PointsFragmentIsWrittenByteForByte) {
    PointTable t;
    t.Add({"1.5E-08", "2"});
    t.Add({"a&b<'c'", "\t"});
    // The attributes stand in single quotes, so an apostrophe in a text has to be escaped. A raw
    // tab would be read back as a space under XML's attribute rules, hence the character
    // reference.
    EXPECT_EQ(t.xml("Temp'1", modGUID::Tab3),
              "\t\t\t<Points name='Temp&apos;1'>\r\n"
              "\t\t\t\t<Row index='1' x='1.5E-08' y='2'/>\r\n"
              "\t\t\t\t<Row index='2' x='a&amp;b&lt;&apos;c&apos;' y='&#9;'/>\r\n"
              "\t\t\t</Points>\r\n");
    EXPECT_EQ(t.xml("g", modGUID::Tab1, true).section("\r\n", 1, 1),
              "\t\t<Row index='1' x='0.000000015' y='2'/>");
    EXPECT_EQ(PointTable().xml("g", modGUID::Tab3), "");
}

TEST(PointTable, PointsFragmentReadsBack) {
    PointTable t;
    t.Add({"1.5E-08", "a&b<'c'\r\n\t"});
    t.Add({"", " "});
    XmlDocument doc;
    // RowsOfPointsChildren looks for Points below the node it is given, so the fragment needs an
    // element around it.
    ASSERT_TRUE(doc.load("<T>" + t.xml("T", "") + "</T>"));
    PointTable back;
    back.LoadXML(doc.root(), PointTable::RowsOfPointsChildren);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(1), t.Item(1));
    EXPECT_EQ(back.Item(2), t.Item(2));
    EXPECT_EQ(back.Index(), 0);
}

// Other names that start like x and y are passed over, and a text that is not ASCII reads as its
// characters beside an ASCII one in its row, in its first eight bytes or after them.
TEST(PointTable, RowsAreReadInDocumentOrderByAttributeName) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load(
        "<E><Points name='a'><Row yy='0' y='2' index='9' xx='0' x='1'/></Points>"
        "<Points name='b'><Row index='1' x='3' y='4'/>"
        "<Row index='2' x='\u00E91234567' y='5'/><Row index='3' x='6' y='\u20AC'/></Points></E>"));
    PointTable t;
    t.LoadXML(doc.root(), PointTable::RowsOfPointsChildren);
    EXPECT_EQ(t.Count(), 4);
    // The rows of both Points elements are appended in one run. The index attribute has no say:
    // the first row claims 9 and still comes out as point 0.
    EXPECT_EQ(t.toStringDelimited(":", ""), "0:1:21:3:42:\u00E91234567:53:6:\u20AC");

    PointTable direct;
    const pugi::xml_node points = doc.root().first_child();
    ASSERT_TRUE(PointTable::isPoints(points));
    EXPECT_FALSE(PointTable::isPoints(doc.root()));
    // RowsOfPoints takes the Points element itself, so just the row of the first one is read.
    direct.LoadXML(points, PointTable::RowsOfPoints);
    EXPECT_EQ(direct.toStringDelimited(":", ""), "0:1:2");
}

TEST(PointTable, ARowWithoutXOrYStopsTheLoadAtTheRowsRead) {
    PointTable t;
    for (int i = 0; i < 5; ++i) t.Add({"old", "old"});
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<Points><Row x='1' y='2'/><Row x='3'/><Row x='5' y='6'/></Points>"));
    // The second row has no y. The five old points are already gone by then, the first row stays
    // loaded and the third is not reached.
    EXPECT_EQ(vbNumber([&] { t.LoadXML(doc.root(), PointTable::RowsOfPoints); }),
              VbError::ObjectNotSet);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Item(1), (XYPoint{"1", "2"}));
}

TEST(PointTable, LoadsCheckTheCountBeforeStoring) {
    QString rows;
    // A load wants room for its rows plus 100 slots: 32668 + 100 = 32768 is one too many for 16
    // bits. The error comes before the storage is resized, but after the table was emptied.
    for (int i = 0; i < 32668; ++i) rows += "<Row x='1' y='2'/>";
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<Points>" + rows + "</Points>"));
    PointTable t = twoPoints();
    EXPECT_EQ(vbNumber([&] { t.LoadXML(doc.root(), PointTable::RowsOfPoints); }),
              VbError::Overflow);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Capacity(), 200);

    // One row fewer fits exactly: 32667 + 100 = 32767.
    doc.root().remove_child(doc.root().first_child());
    t.LoadXML(doc.root(), PointTable::RowsOfPoints);
    EXPECT_EQ(t.Count(), 32667);
    EXPECT_EQ(t.Capacity(), 32767);
}

TEST(PointTable, DeviceArrayForm) {
    PointTable t = twoPoints();
    // The second argument is the position of the count, with the points behind it. A count that is
    // zero, empty or absent returns false and leaves the points alone.
    EXPECT_FALSE(t.LoadRS485({"7", "0"}, 1));
    EXPECT_FALSE(t.LoadRS485({"7", ""}, 1));
    EXPECT_FALSE(t.LoadRS485({"7"}, 1));
    EXPECT_EQ(t.Count(), 2);
    EXPECT_TRUE(t.LoadRS485({"7", "1", "0:9:8"}, 1));
    EXPECT_EQ(t.toStringDelimited(":", ""), "0:9:8");
    // The array must hold as many points as the count says, and here the second is absent. The
    // failing calls from here on leave the loaded point in place.
    EXPECT_EQ(vbNumber([&] { t.LoadRS485({"2", "0:1:2"}, 0); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(vbNumber([&] { t.LoadRS485({"2", "0:1:2", "3"}, 0); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(vbNumber([&] { t.LoadRS485({"201"}, 0); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(vbNumber([&] { t.LoadRS485({"x"}, 0); }), VbError::TypeMismatch);
    EXPECT_EQ(t.toStringDelimited(":", ""), "0:9:8");
}

using PointTableDb = test::HistoryDbFixture;

TEST_F(PointTableDb, ChildRowsRoundTripInOrder) {
    const HistoryRow meter = newRow();
    PointTable t;
    // The x values are in neither rising nor falling order, so a load that sorted by value would
    // fail. "1.50" must also come back with its zero.
    t.Add({"3", "c"});
    t.Add({"1.50", ""});
    t.Add({"-1E-05", "a"});
    t.saveToDb(db(), "Temperature", meter.id());
    PointTable().saveToDb(db(), "NoSuchTable", meter.id());  // nothing to write: no table needed

    PointTable back;
    // More points than the load brings, so leftovers would show in Count. The lower-case table
    // name below has to find the same rows.
    for (int i = 0; i < 7; ++i) back.Add(9, 9);
    back.LoadRecordset(db(), "temperature", meter.id());
    EXPECT_EQ(back.Count(), 3);
    for (int16_t i = 1; i <= 3; ++i) EXPECT_EQ(back.Item(i), t.Item(i));

    back.LoadRecordset(db(), "Temperature", meter.id() + 1);
    EXPECT_EQ(back.Count(), 0);
}

TEST_F(PointTableDb, NullColumnsLoadAsEmptyTextNotStaleSlots) {
    const HistoryRow meter = newRow();
    // The slot that receives the NULL held "old" before and must come out empty.
    insertNullY("Pressure", meter.id(), "1");
    PointTable t;
    t.Add({"old", "old"});
    t.LoadRecordset(db(), "Pressure", meter.id());
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Item(1), (XYPoint{"1", ""}));
}

TEST_F(PointTableDb, OnlySchemaPointTablesAreUsed) {
    const HistoryRow meter = newRow();
    PointTable t = twoPoints();
    // The meter table exists, but it is no point table, so the name is refused. The next name
    // carries SQL of its own and is refused too, and the last line checks that the meter table is
    // still there.
    EXPECT_THROW(t.saveToDb(db(), "meter", meter.id()), VbError);
    EXPECT_THROW(t.saveToDb(db(), "Temperature\"; DROP TABLE meter; --", meter.id()), VbError);
    EXPECT_THROW(t.LoadRecordset(db(), "profile", meter.id()), VbError);
    // The refused load has emptied the table nevertheless.
    EXPECT_EQ(t.Count(), 0);
    EXPECT_TRUE(db().tables().contains("meter"));
}
