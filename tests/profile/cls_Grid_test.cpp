/*
 * Checks how a table of x/y points comes out as XML, delimited text, device text and database
 * rows. Points are held as text, so a number is turned into text on Add, and an output form either
 * passes that text on or rewrites it without an exponent. The plain tests work in memory; the
 * fixture tests store points under a history row's id and read them back. RecordingNotifier
 * collects reported errors, which tells a reported failure from a thrown one.
 */
#include "profile/cls_Grid.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

TEST(cls_Grid, NewGridHasNoNamesAndWritesNothingWithoutAName) {
    cls_Grid g;
    EXPECT_EQ(g.DatabaseTableName(), "");
    EXPECT_EQ(g.XMLBaseName(), "");
    g.Add(1, "2");
    EXPECT_EQ(g.xml(), "");
    g.setXMLBaseName("cfactor");
    EXPECT_EQ(g.xml(), "\t\t\t<Points name='cfactor'>\r\n"
                       "\t\t\t\t<Row index='1' x='1' y='2'/>\r\n"
                       "\t\t\t</Points>\r\n");
    EXPECT_EQ(cls_Grid("cfactor", "cfactor").xml(), "");
}

TEST(cls_Grid, ValuesLeaveForXmlAndDeviceWithoutExponent) {
    cls_Grid g("GenGrid", "GenGrid");
    g.Add(1.5e-8, "2");
    g.Add(3);  // a single-column table: empty y
    EXPECT_EQ(g.Item(1), (XYPoint{"1.5E-08", "2"}));
    EXPECT_EQ(g.Item(2), (XYPoint{"3", ""}));
    EXPECT_EQ(g.xml(), "\t\t\t<Points name='GenGrid'>\r\n"
                       "\t\t\t\t<Row index='1' x='0.000000015' y='2'/>\r\n"
                       "\t\t\t\t<Row index='2' x='3' y=''/>\r\n"
                       "\t\t\t</Points>\r\n");
    // The index set here is one-based but the row number written is zero-based. Each call also
    // moves the index on, so the second call gives row 1 without another setIndex.
    g.setIndex(1);
    EXPECT_EQ(g.PointToStringDelimited(":"), "0:0.000000015:2");
    EXPECT_EQ(g.PointToStringDelimited(":"), "1:3:");
    // The row separator is empty, so 0:1.5E-08:2 runs straight into 1:3: and the exponent stays.
    EXPECT_EQ(g.toStringDelimited(":", ""), "0:1.5E-08:21:3:");
    EXPECT_EQ(g.toString(), "21.5E-0823");
    EXPECT_EQ(g.getRS485Points(false), "2}1.5E-08,2}3,}");
}

TEST(cls_Grid, EmptyGridForms) {
    cls_Grid g("RotorSum", "RotorSum");
    EXPECT_EQ(g.toStringDelimited(":", ""), "");
    EXPECT_EQ(g.toString(), "");
    EXPECT_EQ(g.getRS485Points(false), "0}");
    EXPECT_FALSE(g.LoadRS485Points("0"));
    EXPECT_TRUE(g.LoadRS485Points("4:1E-09:7"));
    g.setIndex(1);
    EXPECT_EQ(g.PointToStringDelimited(":"), "0:0.0000000010:7");
}

TEST(cls_Grid, LoadXmlTakesThePointsElementAndRaises) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<Points name='x'><Row y='b' x='a'/><Row x='c'/></Points>"));
    cls_Grid g("GenGrid", "GenGrid");
    RecordingNotifier notes;
    // The second Row has no y. The error is raised after the first row was added, so whoever
    // catches it holds a partly filled grid.
    EXPECT_THROW(g.LoadXML(doc.root()), VbError);
    EXPECT_TRUE(notes.messages().isEmpty());
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.Item(1), (XYPoint{"a", "b"}));
}

using cls_GridDb = test::HistoryDbFixture;

TEST_F(cls_GridDb, StoresTextsAsHeldAndReadsThemBack) {
    HistoryRow meter = newRow();
    cls_Grid g("viscosity", "viscosity");
    g.Add(1.5e-8, "2");
    g.Add(4, "");
    EXPECT_TRUE(g.saveToDb(meter, db()));
    EXPECT_EQ(PointRows::select(db(), "viscosity", meter.id()),
              QList<XYPoint>({{"1.5E-08", "2"}, {"4", ""}}));
    // The NULL y comes back as an empty text, the 2:5: at the end below.
    insertNullY("viscosity", meter.id(), "5");

    cls_Grid back("viscosity", "viscosity");
    back.LoadRecordset(meter, db());
    EXPECT_EQ(back.toStringDelimited(":", ""), "0:1.5E-08:21:4:2:5:");

    cls_Grid unnamed;
    unnamed.Add(1, "1");
    // Without a table name nothing is read, yet the point held before is still dropped.
    unnamed.LoadRecordset(meter, db());
    EXPECT_EQ(unnamed.Count(), 0);
    EXPECT_TRUE(cls_Grid().saveToDb(meter, db()));  // no points: nothing to write
}

TEST_F(cls_GridDb, FailuresNameTheGrid) {
    HistoryRow meter = newRow();
    // The first name is the table, the second the one used in messages.
    cls_Grid g("meter", "cfactor");
    g.Add(1, "1");
    RecordingNotifier notes;
    EXPECT_FALSE(g.saveToDb(meter, db()));
    g.LoadRecordset(meter, db());
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in cfactor :saveToDb\r\n"));
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in cfactor :LoadRecordset\r\n"));
    EXPECT_EQ(g.Count(), 0);
}
