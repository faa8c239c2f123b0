/*
 * Runs the same checks over two pressure tables that share the PressureTable interface, a unit
 * with a list of points. The Twin records hold what differs between them, so each test loops over
 * kTwins and builds its expected texts from the record. The tests cover the XML element,
 * fingerprints, device texts and the history, where the unit goes into a column of the meter row
 * and the points into child rows.
 */
#include "profile/PressureTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/Notifier.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// What one class does differently from the other: its element and table name, the indent of its
// Points element, the history column of its unit and the start of its error messages. The factory
// gives a fresh object per call, as the tests change what they get.
struct Twin {
    std::function<std::unique_ptr<PressureTable>()> make;
    QString name;
    QString pointsIndent;
    QString column;
    QString prefix;
};

// The Points element of PressureDiff is indented by four tabs and that of Pressure by three, while
// the EU line has four in both.
const Twin kTwins[] = {
    {[] { return std::make_unique<cls_Pressure>(); }, "Pressure", "\t\t\t", "PressureEU",
     "Error in cls_Pressure:"},
    {[] { return std::make_unique<cls_PressureDiff>(); }, "PressureDiff", "\t\t\t\t",
     "PressureDiffEU", "Error in cls_PressureDiff:"},
};

std::unique_ptr<PressureTable> sample(const Twin& twin) {
    auto t = twin.make();
    t->setEngineeringUnit(Temperature_EU::Celsius);
    t->Add(10, 0.5);
    t->Add(20, 0.75);
    return t;
}

}  // namespace

TEST(PressureTable, WritesItsElement) {
    for (const Twin& twin : kTwins) {
        const QString open = "\t\t\t<" + twin.name + ">\r\n\t\t\t\t<EU>0</EU>\r\n";
        const QString close = "\t\t\t</" + twin.name + ">\r\n";
        EXPECT_EQ(twin.make()->xml(), open + close);
        const QString rows = twin.pointsIndent + "\t<Row index='1' x='10' y='0.5'/>\r\n" +
                             twin.pointsIndent + "\t<Row index='2' x='20' y='0.75'/>\r\n";
        EXPECT_EQ(sample(twin)->xml(),
                  QString(open).replace("<EU>0", "<EU>1") + twin.pointsIndent + "<Points name='" +
                      twin.name + "'>\r\n" + rows + twin.pointsIndent + "</Points>\r\n" + close);
    }
}

TEST(PressureTable, FingerprintsAndDeviceTexts) {
    for (const Twin& twin : kTwins) {
        auto t = sample(twin);
        // Reads as unit 1, count 2, then "0:10:0.5" and "1:20:0.75" run together.
        EXPECT_EQ(t->toStringDelimited(":", ""), "120:10:0.51:20:0.75");
        EXPECT_EQ(t->toString(), "12100.5200.75");
        EXPECT_EQ(t->getRS485(false), "1}2}10,0.5}20,0.75}");
        t->setIndex(2);
        EXPECT_EQ(t->PointToStringDelimited(":"), "1:20:0.75");
        t->setEngineeringUnit(Temperature_EU::Fahrenheit);
        t->Clear();
        // Clear drops the points but not the unit, which leaves unit 2 and count 0.
        EXPECT_EQ(t->toStringDelimited(":", ""), "20");
        EXPECT_EQ(twin.make()->toStringDelimited(":", ""), "00");
        EXPECT_TRUE(t->LoadRS485Points("0:5:1"));
        EXPECT_EQ(t->toStringDelimited(":", ""), "210:5:1");

        // A count of 0 returns false, yet the unit is stored and the table emptied.
        EXPECT_FALSE(t->LoadRS485({"3", "ignored", "0"}, false));
        EXPECT_EQ(t->toStringDelimited(":", ""), "30");
        EXPECT_TRUE(t->LoadRS485({"1", "x", "1", "0:2:3"}, false));
        EXPECT_EQ(t->toStringDelimited(":", ""), "110:2:3");
    }
}

TEST(PressureTable, ReadsItsElementBack) {
    for (const Twin& twin : kTwins) {
        XmlDocument doc;
        ASSERT_TRUE(doc.load(sample(twin)->xml()));
        auto back = twin.make();
        back->LoadXML(doc.root());
        EXPECT_EQ(back->xml(), sample(twin)->xml());

        // Without an EU element the unit falls back to 0, although the load before had set 1. The
        // name of the Points element is not compared.
        ASSERT_TRUE(doc.load("<P><Points name='other'><Row x='1' y='2'/></Points></P>"));
        back->LoadXML(doc.root());
        EXPECT_EQ(back->toStringDelimited(":", ""), "010:1:2");

        ASSERT_TRUE(doc.load("<P><Points><Row x='3' y='4'/></Points><EU/></P>"));
        // Unlike an absent EU, an empty one is reported and keeps the unit set here, 3. The points
        // load either way.
        back->setEngineeringUnit(Temperature_EU::Kelvin);
        RecordingNotifier notes;
        back->LoadXML(doc.root());
        EXPECT_EQ(notes.messages(), QStringList({twin.prefix + "LoadXML\r\nType mismatch"}));
        EXPECT_EQ(back->toStringDelimited(":", ""), "310:3:4");
    }
}

using PressureTableDb = test::HistoryDbFixture;

TEST_F(PressureTableDb, RoundTripAndResults) {
    for (const Twin& twin : kTwins) {
        HistoryRow meter = newRow();
        auto empty = twin.make();
        empty->setEngineeringUnit(Temperature_EU::Fahrenheit);
        EXPECT_TRUE(empty->saveToDb(meter, db()));
        // Read from the row object itself, with no update in between.
        EXPECT_EQ(meter.value(twin.column)->toInt(), 2);
        EXPECT_TRUE(PointRows::select(db(), twin.name, meter.id()).isEmpty());

        HistoryRow second = newRow();
        EXPECT_TRUE(sample(twin)->saveToDb(second, db()));
        // Writes the unit held in the row object to the database, from which the row is loaded
        // again below.
        second.update(db());
        auto back = twin.make();
        back->LoadRecordset(*HistoryRow::load(db(), "meter", second.id()), db());
        EXPECT_EQ(back->toStringDelimited(":", ""), "120:10:0.51:20:0.75");

        back->setEngineeringUnit(Temperature_EU::Kelvin);
        back->LoadRecordset(newRow(), db());  // NULL unit: kept; no rows: empty
        EXPECT_EQ(back->toStringDelimited(":", ""), "30");

        RecordingNotifier notes;
        // A profile row stands in for the meter row, which makes both the save and the load fail,
        // each with its own message and in this order.
        HistoryRow profile = newRow("profile");
        EXPECT_FALSE(back->saveToDb(profile, db()));
        back->LoadRecordset(profile, db());
        ASSERT_EQ(notes.messages().size(), 2);
        EXPECT_TRUE(notes.messages()[0].startsWith(twin.prefix + "saveToDB\r\n"));
        EXPECT_TRUE(notes.messages()[1].startsWith(twin.prefix + "LoadRecordset\r\n"));
    }
}
