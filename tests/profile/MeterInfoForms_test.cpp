/*
 * Checks that a whole meter, with its linearization, fluid and temperature tables, survives a trip
 * through XML and through the database. The tests fill a meter with richMeter, write it out, load
 * the result into a new object and compare the two by XML text or by the fingerprint from
 * toString. The report style is set on the copy before loading, because it decides how many report
 * rows there are to fill. Others cover missing children, an unreadable value and the fluid's place
 * in the fingerprint.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/Notifier.h"
#include "common/SqlConnection.h"
#include "common/XmlDocument.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_TemperatureInput.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// Builds a meter with a value in most areas that the forms have to carry. The style must be
// changed first: in the old style row 26 does not exist and setting its value would be ignored.
// The mask text turns on row 25 through the top bit of the first mask and row 26 through bit 4 of
// the second. The model and serial numbers hold characters that XML or SQL treat specially.
std::shared_ptr<MeterInfo> richMeter(const QString& id) {
    auto m = std::make_shared<MeterInfo>();
    m->setOldReportStyle(false);
    m->setIDinZEQ(id);
    m->setModelNumber("T-100 & <co>");
    m->setSerialNumber("SN'42");
    m->setMeterType(3);
    m->setComment_All(QString(80, u'a') + "second: with colon");
    m->setReportMasks("80000003:00000004");
    m->ReportItemSetValue(0, "21.5");
    m->ReportItemSetValue(26, "101.3");
    m->Linearization()->setAlpha(0.00001);
    m->Linearization()->RotorSum()->Add(1.5, "2");
    m->Fluid()->setName("Water");
    m->Fluid()->Viscosity()->Add(20, "1.002");
    m->TemperatureInput()->Add(0, 32);
    return m;
}

TEST(MeterInfoXml, ElementLinesAndEmptyElements) {
    MeterInfo m;
    m.setIDinZEQ("1");
    const QString xml = m.xml();
    // An id of one character is stored with a leading zero. Empty texts become self-closing
    // elements, while numbers are written as 0.
    EXPECT_TRUE(xml.startsWith("\t<MeterInfo>\r\n\t\t<MeterIDinZEQ>01</MeterIDinZEQ>\r\n"));
    EXPECT_TRUE(xml.contains("\r\n\t\t<MeterSerialNumber/>\r\n"));
    EXPECT_TRUE(xml.contains("\t\t<MeterType>0</MeterType>\r\n"));
    EXPECT_TRUE(xml.contains("\t\t<ReportMask>00000000:00000000</ReportMask>\r\n"));
    EXPECT_TRUE(xml.contains("\t\t<ReportTempIn>0</ReportTempIn>\r\n\t\t<StatusTempIn/>\r\n"));
    EXPECT_FALSE(xml.contains("ReportCFactor"));  // old style: 25 rows
    EXPECT_TRUE(xml.endsWith("\t</MeterInfo>\r\n"));
}

TEST(MeterInfoXml, ElementReadsBackIntoANewMeter) {
    const auto original = richMeter("02");
    const QString xml = original->xml();
    XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    MeterInfo copy;
    // With the old style the copy would lack rows 25 and up, and the comparison below would fail.
    copy.setOldReportStyle(false);
    copy.LoadXML(doc.root());
    EXPECT_EQ(copy.xml().toStdString(), xml.toStdString());
    EXPECT_EQ(copy.toString().toStdString(), original->toString().toStdString());
    EXPECT_EQ(copy.ModelNumber(), "T-100 & <co>");
    EXPECT_EQ(copy.Comment(1), "second: with colon");
    EXPECT_EQ(copy.ReportItem(26).Value, "101.3");
    EXPECT_TRUE(copy.ReportItem(25).Enabled);
}

TEST(MeterInfoXml, MissingChildrenReadAsEmpty) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<MeterInfo><MeterModelNumber>M</MeterModelNumber></MeterInfo>"));
    MeterInfo m;
    // Set beforehand to show the difference: a missing simple element resets its value, here from
    // 4 to 0, but a missing Linearization element leaves that object alone.
    m.setMeterType(4);
    m.Linearization()->setAlpha(2);
    m.LoadXML(doc.root());
    EXPECT_EQ(m.IDinZEQ(), "");
    EXPECT_EQ(m.MeterType(), 0);
    EXPECT_EQ(m.ModelNumber(), "M");
    EXPECT_EQ(m.Linearization()->Alpha(), 2);  // no Linearization child: left as it was
}

TEST(MeterInfoXml, UnreadableValueStopsTheLoad) {
    RecordingNotifier notes;
    XmlDocument doc;
    ASSERT_TRUE(
        doc.load("<MeterInfo><MeterIDinZEQ>03</MeterIDinZEQ><MeterType>abc</MeterType>"
                 "<ReportMask>00000001</ReportMask></MeterInfo>"));
    MeterInfo m;
    m.LoadXML(doc.root());
    // The id is read before the bad meter type and stays. The mask would be read after it, so it
    // keeps its zeros, and the failure is reported once.
    EXPECT_EQ(m.IDinZEQ(), "03");
    EXPECT_EQ(m.ReportMasks(), "00000000:00000000");
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in MeterInfo:LoadXML\r\n"));
}

TEST(MeterInfoFingerprint, OnlyMeterOneAddsItsFluid) {
    const auto one = richMeter("01");
    const auto two = richMeter("02");
    const QString lin = one->Linearization()->toString();
    const QString fluid = one->Fluid()->toString();
    // The fluid's fingerprint follows directly after that of the linearization.
    EXPECT_TRUE(one->toString().contains(lin + fluid));
    EXPECT_FALSE(two->toString().contains(fluid));
    // For meter 02 a change to its fluid goes unnoticed in the fingerprint, so comparing
    // fingerprints does not reveal it.
    const QString before = two->toString();
    two->Fluid()->setName("Oil");
    EXPECT_EQ(two->toString(), before);
    // Model, serial and id run together, then the four comment lines follow with their numbers,
    // the last two empty. The final 3 is the meter type.
    EXPECT_TRUE(
        one->toString().startsWith("T-100 & <co>SN'4201"
                                   "0:" +
                                   QString(80, u'a') + "1:second: with colon2:3:3"));
}

TEST(MeterInfoDb, RowReadsBackIntoANewMeter) {
    const QString path = QDir(test::freshFolder()).filePath("ZEQ15.db");
    QString error;
    ASSERT_TRUE(HistorySchema::createDatabase(path, &error)) << error.toStdString();
    auto connection = SqlConnection::open(path, &error);
    ASSERT_NE(connection, nullptr);
    QSqlDatabase& db = connection->db();

    const auto original = richMeter("01");
    HistoryRow row = HistoryRow::insertNew(db, "meter");
    // The 7 ends up in the profileID column. No update call is needed here: the meter stores the
    // row itself and takes over its id.
    ASSERT_TRUE(original->saveToDb(7, row, db));
    EXPECT_EQ(original->iD(), row.id());

    const std::optional<HistoryRow> stored = HistoryRow::load(db, "meter", row.id());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("profileID")->toInt(), 7);
    MeterInfo copy;
    copy.setOldReportStyle(false);
    copy.LoadRecordset(int32_t(row.id()), *stored, db);
    // The id is 01, so this comparison includes the fluid.
    EXPECT_EQ(copy.toString().toStdString(), original->toString().toStdString());
    EXPECT_EQ(copy.ReportItem(0).Value, "21.5");
}

}  // namespace
