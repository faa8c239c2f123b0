/*
 * Checks the linearization settings of a meter as one object: its single values, its rotor and
 * pressure parts and its point tables. The same filled object is sent through XML and through the
 * database, and the results are compared by xml() and by toString(), a fingerprint made of the
 * values run together. The two ways in differ: LoadXML puts new part objects in place, while
 * LoadRecordset fills the existing ones. The failure tests pin where a read or save stops and that
 * a single message is reported.
 */
#include "profile/cls_Linearization.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/XmlDocument.h"
#include "profile/PointRows.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

// The exact text of an untouched object, white space and blank lines included. Method 5 with EU 3
// and a true DualRotor are the only defaults that are not zero; empty tables write no Points
// element.
const QString kNewXml =
    "\t\t<Linearization>\r\n"
    "\t\t\t<ReferenceTemperature>0</ReferenceTemperature>\r\n"
    "\t\t\t<DualRotor>True</DualRotor>\r\n"
    "\t\t\t<Method EU='3'>5</Method>\r\n"
    "\t\t\t<Alpha EU='0'>0</Alpha>\r\n"
    "\t\t\t<Rotor name='A'>\r\n\t\t\t\t<Min>0</Min>\r\n\t\t\t\t<Max>0</Max>\r\n\t\t\t</Rotor>\r\n"
    "\t\t\t<Rotor name='B'>\r\n\t\t\t\t<Min>0</Min>\r\n\t\t\t\t<Max>0</Max>\r\n\t\t\t</Rotor>\r\n"
    "\t\t\t<Rotor name='Sum'>\r\n\t\t\t</Rotor>\r\n"
    "\t\t\t<Rotor name='FreqRatio'>\r\n"
    "\t\t\t\t<ErrorRange>0</ErrorRange>\r\n"
    "\t\t\t\t<ErrorTimer>0</ErrorTimer>\r\n"
    "\t\t\t\t<ErrorOutputFreq>0</ErrorOutputFreq>\r\n"
    "\t\t\t\t<ErrorDisplayPercent>0</ErrorDisplayPercent>\r\n"
    "\t\t\t</Rotor>\r\n"
    "\t\t\t<Pressure>\r\n\t\t\t\t<EU>0</EU>\r\n\t\t\t</Pressure>\r\n\r\n"
    "\t\t\t<PressureDiff>\r\n\t\t\t\t<EU>0</EU>\r\n\t\t\t</PressureDiff>\r\n\r\n"
    "\r\n"
    "\r\n"
    "\t\t</Linearization>\r\n";

// Every value and table set, each to something distinct.
std::shared_ptr<cls_Linearization> filled() {
    // The numbers 1 to 20 are spread over the parts without a repeat, so a value that lands in the
    // wrong place changes the fingerprint or the XML.
    auto lin = std::make_shared<cls_Linearization>();
    lin->setDualRotor(false);
    lin->setMethod(Linearization_Method::CFactor);
    lin->setMethodEU(Linearization_Method_EU::Pulses_Cubic_Liter);
    lin->setAlpha(1.5e-5);
    lin->setAlphaEU(Temperature_EU::Kelvin);
    lin->setReferenceTemperature(60);
    lin->RotorA()->setMinHz(1);
    lin->RotorA()->setMaxHz(2);
    lin->RotorB()->setMinHz(3);
    lin->RotorB()->setMaxHz(4);
    lin->RotorSum()->Add(5, "6");
    lin->FreqRatio()->Add(7, 8);
    lin->FreqRatio()->setErrorRange(9);
    lin->FreqRatio()->setErrorTimer(10);
    lin->FreqRatio()->setErrorOutputFreq(11);
    lin->FreqRatio()->setErrorDisplayPercent(12);
    lin->Pressure()->setEngineeringUnit(Temperature_EU::Fahrenheit);
    lin->Pressure()->Add(13, 14);
    lin->PressureDiff()->setEngineeringUnit(Temperature_EU::Celsius);
    lin->PressureDiff()->Add(15, 16);
    lin->CFactor()->Add(17, "18");
    lin->GenericGrid()->Add(19, "20");
    return lin;
}

// An ASSERT returns only from this helper, so after a text that does not parse the calling test
// goes on with the object unread.
void load(cls_Linearization& lin, const QString& xml) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    lin.LoadXML(doc.root());
}

}  // namespace

TEST(cls_Linearization, NewObject) {
    cls_Linearization lin;
    EXPECT_EQ(lin.xml(), kNewXml);
    // 1 is DualRotor, 5 the method and 3 its unit. The 17 zeros are alpha, its unit and the
    // reference temperature (3), the rotor limits (4), the RotorSum count (1), four error settings
    // and a count for FreqRatio (5), and a unit and a count for each pressure part (4). An empty
    // CFactor adds nothing, not even a count.
    EXPECT_EQ(lin.toString(), "153" + QString(17, '0'));
    EXPECT_EQ(lin.RotorSum()->XMLBaseName(), "RotorSum");
    EXPECT_EQ(lin.CFactor()->DatabaseTableName(), "cfactor");
    EXPECT_EQ(lin.GenericGrid()->XMLBaseName(), "GenGrid");
}

TEST(cls_Linearization, Fingerprint) {
    // Pieces follow a fixed order: 0, 6 and 4 are DualRotor, method and method unit, then come
    // alpha, its unit and the reference temperature. Tables carry their count in front, so
    // 210:13:14 is unit 2, one point, then row 0 with 13 and 14. CFactor is the exception and has
    // no count.
    EXPECT_EQ(filled()->toString(),
              "064" "1.5E-05" "3" "60" "1234" "1" "0:5:6" "9101112" "1" "0:7:8"
              "210:13:14" "110:15:16" "0:17:18");
    // The generic grid is left out of the fingerprint, so two objects with equal toString() can
    // still differ there.
    auto other = filled();
    other->GenericGrid()->Add(99, "99");
    EXPECT_EQ(other->toString(), filled()->toString());
}

TEST(cls_Linearization, XmlRoundTrip) {
    const QString xml = filled()->xml();
    EXPECT_TRUE(xml.contains("\t\t\t<Rotor name='Sum'>\r\n\t\t\t<Points name='RotorSum'>\r\n"
                             "\t\t\t\t<Row index='1' x='5' y='6'/>\r\n\t\t\t</Points>\r\n"
                             "\t\t\t</Rotor>\r\n"));
    EXPECT_TRUE(xml.endsWith("\t\t\t<Points name='GenGrid'>\r\n"
                             "\t\t\t\t<Row index='1' x='19' y='20'/>\r\n"
                             "\t\t\t</Points>\r\n\r\n\t\t</Linearization>\r\n"));
    cls_Linearization back;
    load(back, xml);
    // Comparing the XML also covers the generic grid, which the fingerprint on the next line
    // cannot see.
    EXPECT_EQ(back.xml(), xml);
    EXPECT_EQ(back.toString(), filled()->toString());
}

TEST(cls_Linearization, ReadingReplacesEveryPart) {
    cls_Linearization lin;
    const auto oldPressure = lin.Pressure();
    oldPressure->Add(1, 1);
    lin.CFactor()->Add(1, "1");
    // The table name rotorSum differs in case from the RotorSum that is written, and still
    // matches. DualRotor is absent here and reads as false, although a new object has true.
    load(lin, "<Linearization><Method EU='1'>2</Method><Alpha EU='2'>0.5</Alpha>"
              "<Rotor name='Sum'><Points name='rotorSum'><Row x='1' y='2'/></Points></Rotor>"
              "<Points name='GenGrid'></Points></Linearization>");
    EXPECT_FALSE(lin.DualRotor());
    EXPECT_EQ(lin.Method(), Linearization_Method::Linear);
    EXPECT_EQ(lin.AlphaEU(), Temperature_EU::Fahrenheit);
    EXPECT_EQ(lin.RotorSum()->Count(), 1);
    EXPECT_TRUE(lin.xml().contains("<Points name='RotorSum'>"));
    EXPECT_NE(lin.Pressure(), oldPressure);
    EXPECT_EQ(oldPressure->Count(), 1);  // a part handed out stays as it was
    EXPECT_EQ(lin.Pressure()->Count(), 0);
    EXPECT_EQ(lin.CFactor()->Count(), 0);
    EXPECT_EQ(lin.GenericGrid()->Count(), 0);

    RecordingNotifier notes;
    // An absent table is no error: the point read by the load before goes away and nothing is
    // reported.
    load(lin, "<Linearization><Method EU='1'>2</Method><Alpha EU='2'>0.5</Alpha></Linearization>");
    EXPECT_TRUE(notes.messages().isEmpty());
    EXPECT_EQ(lin.RotorSum()->Count(), 0);
}

TEST(cls_Linearization, FailingReadStopsWhereItFails) {
    struct Case {
        const char* xml;
        int method;
    };
    // Method is stored before its unit is needed. With no Method element it therefore ends as 0,
    // not as the 5 of a new object, and in the other cases as the 6 just read. The last case has a
    // method unit and fails on the empty EU of Alpha.
    const Case cases[] = {
        {"<Linearization><DualRotor>True</DualRotor></Linearization>", 0},
        {"<Linearization><Method>6</Method></Linearization>", 6},
        {"<Linearization><Method EU='1'>6</Method><Alpha EU=''>1</Alpha></Linearization>", 6},
    };
    for (const Case& c : cases) {
        cls_Linearization lin;
        const auto rotorA = lin.RotorA();
        RecordingNotifier notes;
        load(lin, c.xml);
        EXPECT_EQ(notes.messages(), QStringList({"Error in Linearization:LoadXML\r\nType mismatch"}))
            << c.xml;
        EXPECT_EQ(static_cast<int>(lin.Method()), c.method) << c.xml;
        // The same pointer as before shows that the read stopped before the rotor was replaced.
        EXPECT_EQ(lin.RotorA(), rotorA) << c.xml;
    }
}

TEST(cls_Linearization, AnEmptySetGivesAFreshPart) {
    cls_Linearization lin;
    // The getters keep giving a usable part after a null is set, and a fresh grid has its table
    // and XML names again.
    lin.setPressureDiff(nullptr);
    lin.setCFactor(nullptr);
    lin.setRotorA(nullptr);
    ASSERT_NE(lin.PressureDiff(), nullptr);
    EXPECT_EQ(lin.PressureDiff()->xml(), cls_PressureDiff().xml());
    ASSERT_NE(lin.CFactor(), nullptr);
    EXPECT_EQ(lin.CFactor()->XMLBaseName(), "cfactor");
    EXPECT_EQ(lin.CFactor()->DatabaseTableName(), "cfactor");
    ASSERT_NE(lin.RotorA(), nullptr);
    const auto mine = std::make_shared<cls_Grid>();
    lin.setGenericGrid(mine);
    // A part that is not null is shared with the caller, not copied.
    EXPECT_EQ(lin.GenericGrid(), mine);
}

using cls_LinearizationDb = test::HistoryDbFixture;

TEST_F(cls_LinearizationDb, RoundTripInPlace) {
    HistoryRow meter = newRow();
    EXPECT_TRUE(filled()->saveToDb(meter, db()));
    // The single values travel in columns of the row itself, so the row has to be written before
    // it is loaded again.
    meter.update(db());
    HistoryRow stored = *HistoryRow::load(db(), "meter", meter.id());

    cls_Linearization back;
    const auto pressure = back.Pressure();
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.Pressure(), pressure);
    EXPECT_EQ(back.toString(), filled()->toString());
    // Checked apart from the fingerprint, which does not include this grid.
    EXPECT_EQ(back.GenericGrid()->toStringDelimited(":", ""), "0:19:20");

    // A NULL column leaves the value already held, so alpha stays 2.5 while the reference
    // temperature is overwritten. The tables are replaced, not added to: FreqRatio still has one
    // point after the second load.
    stored.setValue("LinAlpha", QVariant());
    stored.setValue("LinRefTemp", 7.0);
    back.setAlpha(2.5);
    back.LoadRecordset(stored, db());
    EXPECT_EQ(back.Alpha(), 2.5);
    EXPECT_EQ(back.ReferenceTemperature(), 7);
    EXPECT_EQ(back.FreqRatio()->Count(), 1);
}

TEST_F(cls_LinearizationDb, SaveReportsTheFirstFailure) {
    RecordingNotifier notes;
    HistoryRow profile = newRow("profile");
    // A profile row cannot take these settings, so the save fails at the column values, with one
    // message.
    EXPECT_FALSE(filled()->saveToDb(profile, db()));
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in Linearization:getSQL\r\n"));

    notes.clear();
    HistoryRow meter = newRow();
    auto lin = filled();
    // Pointing one table at meter makes that grid's own save fail. The grid reports it under its
    // own name and the outer save returns false without a second message. FreqRatio comes after
    // RotorSum, so its rows are not written.
    lin->RotorSum()->setDatabaseTableName("meter");
    EXPECT_FALSE(lin->saveToDb(meter, db()));
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in RotorSum :saveToDb\r\n"));
    EXPECT_TRUE(PointRows::select(db(), "FreqRatio", meter.id()).isEmpty());  // stopped there

    HistoryRow broken = newRow();
    // A text where a number belongs makes the load itself fail; the error is reported, not thrown.
    broken.setValue("LinMethod", "x");
    notes.clear();
    cls_Linearization back;
    back.LoadRecordset(broken, db());
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in Linearization:LoadRecordset\r\n"));
}
