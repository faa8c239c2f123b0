/*
 * Pins how a cls_Fluid is written as XML, as plain text and as database rows, and how it is read
 * back. Most tests start from filled(), and those that read XML go through load(). The reading
 * tests also fix what stays when the input lacks something: a table, the name, or a column's
 * value. Failures are checked through the messages a RecordingNotifier collects.
 */
#include "profile/cls_Fluid.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// Gives a new object on every call, with points in four of the eight tables, so both filled and
// empty tables are written. The name holds the characters that XML has to escape.
std::shared_ptr<cls_Fluid> filled() {
    auto f = std::make_shared<cls_Fluid>();
    f->setName("Oil 'MIL' <7> & co");
    f->setUnivGasConstant(8.314);
    f->setThroatDiameter(1);
    f->setUpStreamDiameter(2);
    f->setPressureCoefficient(3);
    f->setReferencePressure(14.7);
    f->Viscosity()->Add(60, "1.2");
    f->SpecificGravity()->Add(60, "0.85");
    // A small x shows the two number forms: toString gives 1.5E-08, the XML 0.000000015.
    f->CompressabilityConstantD()->Add(1.5e-8, "4");
    f->PressureCorrectionCoefficient()->Add(5, "6");
    return f;
}

// The ASSERT needs a void function and leaves only this helper: after a parse error the calling
// test runs on with the fluid unchanged.
void load(cls_Fluid& fluid, const QString& xml) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    fluid.LoadXML(doc.root());
}

}  // namespace

TEST(cls_Fluid, NewObject) {
    cls_Fluid f;
    // Empty tables write no Points element, but their line ends and the extra tabs before the
    // closing tag remain part of the text.
    EXPECT_EQ(f.xml(), "\t\t<Fluid name=''>\r\n"
                       "\t\t\t<UGC>0</UGC>\r\n"
                       "\t\t\t<ThroatDiameter>0</ThroatDiameter>\r\n"
                       "\t\t\t<UpStreamDiameter>0</UpStreamDiameter>\r\n"
                       "\t\t\t<PressureCoefficient>0</PressureCoefficient>\r\n"
                       "\t\t\t<ReferencePressure>0</ReferencePressure>\r\n"
                       "\r\n\r\n\r\n\r\n\r\n\r\n"
                       "\t\t\t\t</Fluid>\r\n");
    // The empty name adds nothing; the zeros are five numbers and the counts of eight tables.
    EXPECT_EQ(f.toString(), QString(13, '0'));
    EXPECT_EQ(f.SpecificGravity()->DatabaseTableName(), "specificgravity");
    EXPECT_EQ(f.SpecificGravity()->XMLBaseName(), "specific_gravity");
    EXPECT_EQ(f.CompressabilityConstantB()->XMLBaseName(), "CompConB");
}

TEST(cls_Fluid, WritesItsTablesWithTheirOddIndents) {
    const QString xml = filled()->xml();
    EXPECT_TRUE(xml.startsWith("\t\t<Fluid name='Oil &apos;MIL&apos; &lt;7> &amp; co'>\r\n"));
    EXPECT_TRUE(xml.contains("\t\t\t<Points name='specific_gravity'>\r\n"
                             "\t\t\t\t<Row index='1' x='60' y='0.85'/>\r\n\t\t\t</Points>\r\n\r\n"));
    EXPECT_TRUE(xml.endsWith("<Row index='1' x='0.000000015' y='4'/>\r\n\t\t\t</Points>\r\n"
                             "\t\t\t\t\t<Points name='PressureCorrectionCoefficient'>\r\n"
                             "\t\t\t\t<Row index='1' x='5' y='6'/>\r\n\t\t\t</Points>\r\n"
                             "\t\t</Fluid>\r\n"));
    // The pieces join into one string without separators. "10:60:1.2" is a count of 1 followed by
    // the row 0:60:1.2, and each lone "0" after the gravity table is an empty table.
    EXPECT_EQ(filled()->toString(), "Oil 'MIL' <7> & co" "8.314" "1" "2" "3" "14.7"
                                    "10:60:1.2" "10:60:0.85" "0" "0" "0" "0" "10:1.5E-08:4"
                                    "10:5:6");
}

TEST(cls_Fluid, XmlRoundTrip) {
    cls_Fluid back;
    load(back, filled()->xml());
    EXPECT_EQ(back.Name(), filled()->Name());
    // Compared as XML because both sides then show x in its expanded form.
    EXPECT_EQ(back.xml(), filled()->xml());
    // The grids take the expanded values the document holds.
    EXPECT_EQ(back.CompressabilityConstantD()->Item(1).X, "0.000000015");
}

TEST(cls_Fluid, ReadingLoadsInPlaceAndKeepsTablesTheDocumentLacks) {
    auto f = filled();
    // Kept to show that reading fills the grid the fluid already has, so a pointer taken earlier
    // stays good.
    const auto viscosity = f->Viscosity();
    load(*f, "<Fluid name='Water'><ThroatDiameter>4</ThroatDiameter>"
             "<Points name='specific_gravity'><Row x='1' y='0.99'/></Points>"
             "<Points name='viscosity'/></Fluid>");
    EXPECT_EQ(f->Name(), "Water");
    // A number missing from the document becomes 0, while a missing table keeps its points.
    EXPECT_EQ(f->UnivGasConstant(), 0);
    EXPECT_EQ(f->ThroatDiameter(), 4);
    EXPECT_EQ(f->Viscosity(), viscosity);
    EXPECT_EQ(f->Viscosity()->Count(), 1);  // childless element: untouched
    // The new row replaces the old one at x = 60, and it is read without an index attribute.
    EXPECT_EQ(f->SpecificGravity()->toStringDelimited(":", ""), "0:1:0.99");
    EXPECT_EQ(f->PressureCorrectionCoefficient()->Count(), 1);
}

// The missing name stops the reading before anything is stored: neither the UGC value nor the
// viscosity row gets in.
TEST(cls_Fluid, ReadingWithoutANameChangesNothing) {
    auto f = filled();
    const QString before = f->toString();
    RecordingNotifier notes;
    load(*f, "<Fluid><UGC>1</UGC><Points name='viscosity'><Row x='1' y='1'/></Points></Fluid>");
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in Fluid:LoadXML\r\n"));
    EXPECT_EQ(f->toString(), before);
}

TEST(cls_Fluid, AnEmptySetGivesAFreshNamedGrid) {
    cls_Fluid f;
    f.Viscosity()->Add(1, "1");
    // Null does not leave the fluid without a grid: an empty one takes its place, with its table
    // and XML names set again.
    f.setViscosity(nullptr);
    f.setSpecificGravity(nullptr);
    EXPECT_EQ(f.Viscosity()->Count(), 0);
    EXPECT_EQ(f.SpecificGravity()->DatabaseTableName(), "specificgravity");
    EXPECT_EQ(f.SpecificGravity()->XMLBaseName(), "specific_gravity");
}

using cls_FluidDb = test::HistoryDbFixture;

TEST_F(cls_FluidDb, RoundTripAndNullName) {
    HistoryRow meter = newRow();
    // saveToDb puts the values into the row object; the update after it is needed before the row
    // is loaded again.
    EXPECT_TRUE(filled()->saveToDb(meter, db()));
    meter.update(db());
    EXPECT_EQ(PointRows::select(db(), "specificgravity", meter.id()),
              QList<XYPoint>({{"60", "0.85"}}));
    HistoryRow stored = *HistoryRow::load(db(), "meter", meter.id());
    cls_Fluid back;
    back.LoadRecordset(stored, db());
    // Unlike the XML, the database gives x back as 1.5E-08, or the texts would differ.
    EXPECT_EQ(back.toString(), filled()->toString());

    // A NULL name keeps the current one but does not stop the load, unlike a missing name in XML.
    stored.setValue("FluidName", QVariant());
    stored.setValue("UnivGasConst", 1.0);
    back.setName("kept");
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.Name(), "kept");
    EXPECT_EQ(back.UnivGasConstant(), 1);
    // Loading a second time does not add the stored point again.
    EXPECT_EQ(back.Viscosity()->Count(), 1);
}

TEST_F(cls_FluidDb, SaveAndLoadFailures) {
    RecordingNotifier notes;
    HistoryRow profile = newRow("profile");
    // A row of the "profile" table makes both directions fail: saving returns false and reports
    // under getSQL, loading reports under its own name.
    EXPECT_FALSE(filled()->saveToDb(profile, db()));
    cls_Fluid().LoadRecordset(profile, db());
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in Fluid:getSQL\r\n"));
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in Fluid:LoadRecordset\r\n"));
}
