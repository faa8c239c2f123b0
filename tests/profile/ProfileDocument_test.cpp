/*
 * Tests how a profile is written to its XML document and read back, both as text and through
 * files. Small helpers at the top write and read files, fill a profile with known values and
 * compare two profiles; the tests build on them. The usual path sets values on a Profile, turns it
 * into XML, loads that into a second Profile and compares the two, with the writing date replaced
 * by a fixed one wherever whole documents are compared. The failure tests declare a
 * RecordingNotifier before the call that should fail, since its messages are checked word for word
 * or by their start. They also mark the profile with a known value or keep its document
 * beforehand, to show that a refused load changes nothing.
 */
#include "profile/ProfileDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <limits>

#include "common/AnsiFile.h"
#include "common/Notifier.h"
#include "common/XmlWriter.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// Matches the attribute wherever it stands in the text: single quotes, eight digits, a T and the
// time. A document written with double quotes or without a time would not match, and withFixedDate
// would report it.
const QRegularExpression kDateAttribute(QStringLiteral("date='\\d{8}T\\d\\d:\\d\\d:\\d\\d'"));

// The document with its writing date replaced by a fixed one, so it compares with a fixture.
QString withFixedDate(QString xml) {
    // Checked first because the replace below leaves a text without a match as it is. The start of
    // the text is enough for the failure output, since the date stands in the opening tag.
    EXPECT_TRUE(kDateAttribute.match(xml).hasMatch()) << xml.left(60).toStdString();
    return xml.replace(kDateAttribute, QStringLiteral("date='20061231T13:45:07'"));
}

// EXPECT is used and not ASSERT, because an ASSERT returns without a value and so cannot stand in
// a function that returns one. After a failed open the result is empty and the caller's comparison
// fails too.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The fixture is read through AnsiFile, so its bytes are decoded as a profile file's text. A
// fixture that cannot be read fails here by name and then counts as an empty text.
QString fixtureText(const QString& name) {
    const std::optional<QString> text = AnsiFile::read(test::fixturePath(name));
    EXPECT_TRUE(text.has_value()) << name.toStdString();
    return text.value_or(QString());
}

// Replaces whatever the file held. A failed ASSERT ends this helper but not the calling test,
// which then goes on without the file. The bytes are flushed when `file` goes out of scope, so a
// load may follow at once.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString fileIn(const QString& folder, const char* name) {
    return folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".tvp");
}

// How a refusal names the file `name`: "Profile <path>: ".
QString named(const QString& folder, const char* name) {
    // The path is given with the platform's own separators, as the expected messages show it.
    // Tests put the reason directly behind this prefix.
    return QStringLiteral("Profile ") + QDir::toNativeSeparators(fileIn(folder, name)) +
           QStringLiteral(": ");
}

// The messages of a load of `bytes` saved as the file `name`, which must fail and leave the
// profile as it was.
QStringList refusalsOf(const QString& folder, const char* name, const QByteArray& bytes) {
    // The notifier exists before the load so that it catches the message, and the name "kept" is
    // set before it so that a load which stored anything into TechName, even an empty value, would
    // show.
    const QString path = fileIn(folder, name);
    writeBytes(path, bytes);
    RecordingNotifier notes;
    Profile p;
    p.setTechName(QStringLiteral("kept"));
    EXPECT_FALSE(p.LoadProfileFromXMLFile(path));
    EXPECT_EQ(p.TechName(), QStringLiteral("kept"));
    return notes.messages();
}

// A profile with a value in every header element and in the rows the document holds.
void fillHeader(Profile& p) {
    // 32 characters, set through the setter. A GUID of another length is tested through the
    // document's attribute instead.
    p.setGUID(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    p.setRevision(QStringLiteral("4.12"));
    p.setZEQModelNumber(QStringLiteral("ZEQ16"));
    p.setRTC(QStringLiteral("12/31/06 13:45"));
    p.setZEQSerialNumber(QStringLiteral("SN 4711"));
    // This name and the company name below hold the five characters XML reserves: &, <, >, the
    // apostrophe and the double quote. A writer that missed one would give a broken document or
    // another value on reading.
    p.setTechName(QStringLiteral("Jo & <Sam>"));
    p.setCompanyName(QStringLiteral("O'Neil \"Flow\""));
    // One digit on purpose: the bus ID comes back as "07" after a round trip.
    p.setBusID(QStringLiteral("7"));
    p.setPowerUpMode(PowerUpMode_Type(2));
    p.setOutputAverage(2.5);
    // Neither this value nor 101.325 has an exact binary form, and expectSameHeader compares
    // doubles without tolerance. The text in the document must therefore carry enough digits to
    // give the identical double again.
    p.setInputAverage(1E-05);
    p.setCarrierFrequency(38400);
    p.setClockFrequency(-12);
    p.setStandardTemperature(15.5);
    p.setStandardPressure(101.325);
    p.setLowFlowCutOff(0.125);
    p.setPersistanceLow(3);
    p.setPersistanceHi(4);
    p.setInactivityTimeout(600);
}

void expectSameHeader(const Profile& a, const Profile& b) {
    EXPECT_EQ(a.GUID(), b.GUID());
    EXPECT_EQ(a.Revision(), b.Revision());
    EXPECT_EQ(a.ZEQModelNumber(), b.ZEQModelNumber());
    EXPECT_EQ(a.RTC(), b.RTC());
    EXPECT_EQ(a.ZEQSerialNumber(), b.ZEQSerialNumber());
    EXPECT_EQ(a.TechName(), b.TechName());
    EXPECT_EQ(a.CompanyName(), b.CompanyName());
    EXPECT_EQ(int(a.PowerUpMode()), int(b.PowerUpMode()));
    EXPECT_EQ(a.OutputAverage(), b.OutputAverage());
    EXPECT_EQ(a.InputAverage(), b.InputAverage());
    EXPECT_EQ(a.CarrierFrequency(), b.CarrierFrequency());
    EXPECT_EQ(a.ClockFrequency(), b.ClockFrequency());
    EXPECT_EQ(a.StandardTemperature(), b.StandardTemperature());
    EXPECT_EQ(a.StandardPressure(), b.StandardPressure());
    EXPECT_EQ(a.LowFlowCutOff(), b.LowFlowCutOff());
    EXPECT_EQ(a.PersistanceLow(), b.PersistanceLow());
    EXPECT_EQ(a.PersistanceHi(), b.PersistanceHi());
    EXPECT_EQ(a.InactivityTimeout(), b.InactivityTimeout());
    EXPECT_EQ(a.OldReportStyle(), b.OldReportStyle());
    // An ASSERT, because the loop below uses a's count to index b's rows as well. Profiles of
    // different styles have different counts.
    ASSERT_EQ(a.ReportItemCount(), b.ReportItemCount());
    // ReportItemCount is the highest index and not the number of rows, hence the <=. An old style
    // profile gives 5 and has the six rows 0 to 5; a new style one gives 15 and has sixteen.
    for (int16_t i = 0; i <= a.ReportItemCount(); ++i) {
        EXPECT_EQ(a.ReportItem(i).Enabled, b.ReportItem(i).Enabled) << i;
        EXPECT_EQ(a.ReportItem(i).Value, b.ReportItem(i).Value) << i;
    }
    EXPECT_EQ(a.KestrixDisplay_Get(), b.KestrixDisplay_Get());
    EXPECT_EQ(a.KestrixReport_Get(), b.KestrixReport_Get());
}

// Loads `xml` into a new profile, expecting success and no message.
Profile loaded(const QString& xml) {
    // Checking the result alone is not enough: a value that fails its conversion is reported while
    // the load still returns true. An empty message list shows that the values were read without
    // such a report.
    RecordingNotifier notes;
    Profile p;
    EXPECT_TRUE(p.LoadProfileFromXML(xml));
    EXPECT_TRUE(notes.messages().isEmpty()) << notes.messages().join("|").toStdString();
    return p;
}

QString profileElement(const QString& body, const QString& attributes = QString()) {
    return QStringLiteral("<Profile") + attributes + QStringLiteral(">\r\n") + body +
           QStringLiteral("</Profile>");
}

TEST(ProfileDocument, NewProfileDocumentByteForByte) {
    Profile p;
    // The fixture carries the same fixed date, so the comparison covers the rest of the document
    // to the last byte, line breaks and element order included.
    EXPECT_EQ(withFixedDate(p.ProfileToXml()), fixtureText(QStringLiteral("profile/new_profile.tvp")));
}

TEST(ProfileDocument, MeterDocumentByteForByte) {
    Profile p;
    p.setGUID(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    p.setBusID(QStringLiteral("3"));
    p.setTechName(QStringLiteral("Jo & <Sam>"));
    // The style has to be new for the masks to reach the document; an old style document leaves
    // them out. The meter below has a style and masks of its own.
    p.setOldReportStyle(false);
    p.setReportMasks(QStringLiteral("00000100:00000000"));
    p.ReportItemSetValue(0, QStringLiteral("12.5"));
    p.KestrixDisplay_Set(QStringLiteral("  first row"));
    p.KestrixReport_Set(QStringLiteral("report"));
    auto meter = std::make_shared<MeterInfo>();
    meter->setOldReportStyle(false);
    meter->setSerialNumber(QStringLiteral("S1"));
    meter->setReportMasks(QStringLiteral("00000001:00000000"));
    meter->TemperatureInput()->Add(20, 1.5);
    p.Meters()->AddMeter(meter);
    p.PCBOscillation()->Add(1, QStringLiteral("2"));
    p.FrequencyOutputs(1)->Add(100, 1000);
    // Used twice: first as what the writer must produce, then as the input of the load. A fault
    // that reader and writer share would so still show against the fixture.
    const QString expected = fixtureText(QStringLiteral("profile/meter_new_style.tvp"));
    EXPECT_EQ(withFixedDate(p.ProfileToXml()), expected);
    // Read back, the document comes out the same, its date included.
    Profile back;
    ASSERT_TRUE(back.LoadProfileFromXML(expected));
    // The fixture's date is 20061231T13:45:07, but only the day is kept: the time reads as
    // midnight.
    EXPECT_EQ(back.SavedDate(), QDateTime(QDate(2006, 12, 31), QTime(0, 0)));
    EXPECT_EQ(withFixedDate(back.ProfileToXml()), expected);
}

TEST(ProfileDocument, HeaderAndRowsReadBackInBothStyles) {
    for (const bool oldStyle : {true, false}) {
        Profile p;
        fillHeader(p);
        p.setOldReportStyle(oldStyle);
        // Row 1 is both enabled and given a value, while the last row gets a value alone, so the
        // two parts of a row are seen to travel independently.
        p.ReportItemSetEnabled(1, true);
        p.ReportItemSetValue(1, QStringLiteral("12.5"));
        // The count is the last index, so this writes row 5 in the old style and row 15 in the new
        // one. The text again needs escaping.
        p.ReportItemSetValue(p.ReportItemCount(), QStringLiteral("a<b & 'c'"));
        p.KestrixDisplay_Set(QStringLiteral("   leading spaces & <tags>"));
        // An empty row between two filled ones would be easy to lose on the way. The comparison of
        // the display rows in expectSameHeader shows whether it survives.
        p.KestrixDisplay_Set(QString());
        p.KestrixReport_Set(QStringLiteral("report row"));
        Profile back = loaded(p.ProfileToXml());
        expectSameHeader(p, back);
        // Only the new style carries the masks.
        EXPECT_EQ(back.ReportMask1(), oldStyle ? 0.0 : p.ReportMask1());
        // The ID was set as "7" in fillHeader; the two-digit form is what a profile hands out.
        EXPECT_EQ(back.BusID().toStdString(), "07");
        // A profile just loaded counts as changed, even though its values match the document it
        // came from.
        EXPECT_TRUE(back.Dirty());
    }
}

TEST(ProfileDocument, MetersReadBackWhole) {
    Profile p;
    sample::fillProfile(p, 3, 4, 2);
    // One digit again, so that the lookup by ID further down has to use the two-digit form "07".
    p.Meters()->Item(2)->setIDinZEQ(QStringLiteral("7"));
    Profile back = loaded(p.ProfileToXml());
    ASSERT_EQ(back.Meters()->Count(), 3);
    int position = 1;
    for (const std::shared_ptr<MeterInfo>& meter : *p.Meters()) {
        // With a number, find looks up the position counted from 1; with a string, as below, it
        // looks up the ID. Walking both collections in step shows that the meters keep their
        // order.
        const std::shared_ptr<MeterInfo> read = back.Meters()->find(position++);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->OldReportStyle());
        EXPECT_EQ(read->IDinZEQ(), meter->IDinZEQ());
        EXPECT_EQ(read->xml(), meter->xml());
        EXPECT_EQ(read->toString(), meter->toString());
    }
    EXPECT_NE(back.Meters()->find(QStringLiteral("07")), nullptr);
    // The two documents may be written in different seconds, so both dates are replaced before the
    // comparison.
    EXPECT_EQ(withFixedDate(back.ProfileToXml()), withFixedDate(p.ProfileToXml()));
}

TEST(ProfileDocument, BoardTablesAndChannelsReadBackWhole) {
    Profile p;
    sample::fillChannels(p, 3, 5);
    Profile back = loaded(p.ProfileToXml());
    EXPECT_EQ(back.PCBTemperatureInput()->xml(), p.PCBTemperatureInput()->xml());
    // The name becomes the element name when the table is written. If a load lost it, the next
    // save would give a document that could not be read back the same.
    EXPECT_EQ(back.PCBOscillation()->XMLBaseName(), QStringLiteral("PCBOscillation"));
    EXPECT_EQ(back.PCBOscillation()->xml(), p.PCBOscillation()->xml());
    // Channels are counted from 1: two frequency outputs, four analog outputs and three analog
    // inputs.
    for (int16_t c = 1; c <= 2; ++c) {
        EXPECT_EQ(back.FrequencyOutputs(c)->toString(), p.FrequencyOutputs(c)->toString()) << c;
    }
    for (int16_t c = 1; c <= 4; ++c) {
        EXPECT_EQ(back.AnalogOutputs(c)->toString(), p.AnalogOutputs(c)->toString()) << c;
    }
    for (int16_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(back.AnalogInputs(c)->toString(), p.AnalogInputs(c)->toString()) << c;
    }
    EXPECT_EQ(back.toString(), p.toString());
}

TEST(ProfileDocument, MissingChannelsKeepTheirClassDefaults) {
    Profile p;  // a new profile's channels hold unit 11 and signal 3
    // With nothing in the document, unit and signal come out as 0 and not as the 11 and 3 held
    // before. The load therefore does not leave the old channels standing, while the channel
    // numbers are still filled in.
    ASSERT_TRUE(p.LoadProfileFromXML(QStringLiteral("<Profile/>")));
    for (int16_t c = 1; c <= 4; ++c) {
        EXPECT_EQ(p.AnalogOutputs(c)->Channel(), c);
        EXPECT_EQ(int(p.AnalogOutputs(c)->EngineeringUnit()), 0) << c;
        EXPECT_EQ(int(p.AnalogOutputs(c)->Signal()), 0) << c;
    }
    EXPECT_EQ(int(p.FrequencyOutputs(2)->EngineeringUnit()), 0);
    EXPECT_EQ(int(p.AnalogInputs(3)->Signal()), 0);
    EXPECT_EQ(p.PCBOscillation()->Count(), 0);
    EXPECT_EQ(p.PCBTemperatureInput()->Count(), 0);
}

TEST(ProfileDocument, ChannelsAreFoundByTheirNumber) {
    // Channel 3 stands before channel 1 and channel 2 is missing. Reading by position would give
    // units 7, 5 and 0 for channels 1 to 3; reading by the attribute gives 5, 0 and 7.
    const Profile p = loaded(profileElement(QStringLiteral(
        "\t<AnalogOutput channel='3'>\r\n\t\t<EU>7</EU>\r\n\t</AnalogOutput>\r\n"
        "\t<AnalogOutput channel='1'>\r\n\t\t<EU>5</EU>\r\n\t</AnalogOutput>\r\n")));
    // The channels are fetched through a non-const reference, but the object itself is const, so
    // nothing may be changed through q. The checks below only read.
    Profile& q = const_cast<Profile&>(p);
    EXPECT_EQ(int(q.AnalogOutputs(1)->EngineeringUnit()), 5);
    EXPECT_EQ(int(q.AnalogOutputs(2)->EngineeringUnit()), 0);
    EXPECT_EQ(int(q.AnalogOutputs(3)->EngineeringUnit()), 7);
}

TEST(ProfileDocument, FailingPartLeavesTheProfileUnchanged) {
    Profile p;
    sample::fillProfile(p, 1, 2, 1);
    const QString before = withFixedDate(p.ProfileToXml());
    RecordingNotifier notes;
    // The row of the PCBOscillation table carries just index and x, and that fails the load.
    // TechName and the meter are well-formed and stand before it, so a load that stored values as
    // it went would have changed the profile by then.
    EXPECT_FALSE(p.LoadProfileFromXML(profileElement(QStringLiteral(
        "\t<TechName>other</TechName>\r\n\t<MeterInfo/>\r\n\t<PCBOscillation>\r\n"
        "\t\t\t<Points name='PCBOscillation'>\r\n\t\t\t\t<Row index='1' x='1'/>\r\n"
        "\t\t\t</Points>\r\n\t</PCBOscillation>\r\n"))));
    // Must stop the test when it fails, since the next line takes the first message.
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith(
        QStringLiteral("Error in profile:LoadProfileFromXML\r\n")));
    EXPECT_EQ(withFixedDate(p.ProfileToXml()), before);
}

TEST(ProfileDocument, MetersTakeTheDocumentsStyle) {
    Profile p;
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    // A new profile is old style, so this document carries no mask. The target starts as new
    // style, and the meter it reads must still come out in the old one.
    const QString oldStyle = p.ProfileToXml();
    Profile target;
    target.setOldReportStyle(false);
    ASSERT_TRUE(target.LoadProfileFromXML(oldStyle));
    ASSERT_EQ(target.Meters()->Count(), 1);
    EXPECT_TRUE(target.Meters()->find(1)->OldReportStyle());
    EXPECT_EQ(target.Meters()->find(1)->ReportItemCount(), 24);
}

TEST(ProfileDocument, TooManyMetersAreRefused) {
    QString body;
    // The <= adds one meter more than allowed: with MaxMeters at 255 the body holds 256, the
    // number the message names.
    for (int i = 0; i <= ProfileDocument::MaxMeters; ++i) body += QStringLiteral("<MeterInfo/>");
    Profile p;
    p.setTechName(QStringLiteral("kept"));
    RecordingNotifier notes;
    EXPECT_FALSE(p.LoadProfileFromXML(profileElement(body)));
    EXPECT_EQ(notes.messages(),
              QStringList{QStringLiteral("Error in profile:LoadProfileFromXML\r\nThe document "
                                         "holds 256 meters, at most 255 are read.")});
    EXPECT_EQ(p.TechName(), QStringLiteral("kept"));
    // The document is refused as a whole. The first 255 meters are not taken either.
    EXPECT_EQ(p.Meters()->Count(), 0);
}

TEST(ProfileDocument, NewStyleMaskTravelsInTheHeader) {
    Profile p;
    p.setOldReportStyle(false);
    // Two halves of eight hexadecimal digits with a colon between them; the text must appear in
    // the document and come back unchanged.
    p.setReportMasks(QStringLiteral("40020F00:00000003"));
    const QString xml = p.ProfileToXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("\t<ReportMask>40020F00:00000003</ReportMask>\r\n")));
    const Profile back = loaded(xml);
    // `back` began as an old style profile. The mask in the document is what makes it new style,
    // and with that its highest row index becomes 15.
    EXPECT_FALSE(back.OldReportStyle());
    EXPECT_EQ(back.ReportMasks(1), QStringLiteral("40020F00:00000003"));
    EXPECT_EQ(back.ReportItemCount(), 15);
}

TEST(ProfileDocument, OldStyleDocumentHasNoMaskAndSixRowPairs) {
    const QString xml = Profile().ProfileToXml();
    EXPECT_FALSE(xml.contains(QStringLiteral("ReportMask")));
    // The search text would also match a ReportMask element, so this count holds only because the
    // line above has shown there is none. Six matches are the rows 0 to 5.
    EXPECT_EQ(xml.count(QStringLiteral("<Report")), 6);
    EXPECT_EQ(xml.count(QStringLiteral("<Status")), 6);
}

TEST(ProfileDocument, NewStyleRowsReadIntoAnOldStyleProfile) {
    Profile p;
    p.setOldReportStyle(false);
    // Row 15 exists in the new style alone. Reading it needs the style to be settled from the mask
    // before the rows are stored, because the old style ends at row 5.
    p.ReportItemSetEnabled(15, true);
    p.ReportItemSetValue(15, QStringLiteral("99"));
    const QString xml = p.ProfileToXml();
    Profile target;  // six rows until the document's mask makes it new style
    ASSERT_TRUE(target.LoadProfileFromXML(xml));
    ASSERT_EQ(target.ReportItemCount(), 15);
    EXPECT_TRUE(target.ReportItem(15).Enabled);
    EXPECT_EQ(target.ReportItem(15).Value, QStringLiteral("99"));
}

TEST(ProfileDocument, EmptyProfileElementLoadsEmptyValues) {
    Profile target;
    fillHeader(target);
    target.setOldReportStyle(false);
    target.ReportItemSetEnabled(0, true);
    target.KestrixDisplay_Set(QStringLiteral("row"));
    // The comparison is with a profile that loaded the same empty document, not with a new one,
    // because a load without elements gives other values than the constructor does, as the
    // channels show.
    const Profile empty = loaded(QStringLiteral("<Profile/>"));
    // Elements missing from the document empty their values instead of leaving them, and a missing
    // mask turns the new style target back to the old style with its six rows.
    ASSERT_TRUE(target.LoadProfileFromXML(QStringLiteral("<Profile/>")));
    expectSameHeader(empty, target);
    EXPECT_EQ(target.GUID(), QString());
    EXPECT_EQ(target.TechName(), QString());
    EXPECT_EQ(target.CarrierFrequency(), 0);
    EXPECT_TRUE(target.OldReportStyle());
    EXPECT_EQ(target.ReportItemCount(), 5);
    for (int16_t i = 0; i <= 5; ++i) EXPECT_FALSE(target.ReportItem(i).Enabled) << i;
    EXPECT_EQ(target.KestrixDisplay_Count(), 0);
}

TEST(ProfileDocument, RowsWithoutElementsEndDisabledAndEmpty) {
    // FO1 is row 0 and FO2 is row 1. Row 1 has a value but no Report element, so it ends disabled
    // with the value "2"; row 3 has neither and ends empty.
    const Profile p = loaded(profileElement(
        QStringLiteral("\t\t<ReportFO1>True</ReportFO1>\r\n\t\t<StatusFO1>1.5</StatusFO1>\r\n"
                       "\t\t<StatusFO2>2</StatusFO2>\r\n\t\t<ReportAO1>0</ReportAO1>\r\n")));
    EXPECT_TRUE(p.ReportItem(0).Enabled);
    EXPECT_EQ(p.ReportItem(0).Value, QStringLiteral("1.5"));
    EXPECT_FALSE(p.ReportItem(1).Enabled);
    EXPECT_EQ(p.ReportItem(1).Value, QStringLiteral("2"));
    EXPECT_FALSE(p.ReportItem(2).Enabled);
    EXPECT_EQ(p.ReportItem(3).Value, QString());
}

TEST(ProfileDocument, DateAttribute) {
    const QDateTime before(QDate(2001, 2, 3), QTime(0, 0));
    struct Case { const char* attributes; QDateTime expected; };
    // The time is dropped in the first case and may be missing, as in the second. Month 13 of 2006
    // is no error but runs on into the next year and gives 1 January 2007. Without the attribute
    // the earlier date stays, unlike the header elements, which are emptied.
    const Case cases[] = {
        {" date='20061231T13:45:07'", QDateTime(QDate(2006, 12, 31), QTime(0, 0))},
        {" date='20061301'", QDateTime(QDate(2007, 1, 1), QTime(0, 0))},
        {"", before},
    };
    for (const Case& c : cases) {
        Profile p;
        p.setSavedDate(before);
        ASSERT_TRUE(p.LoadProfileFromXML(profileElement({}, QString::fromLatin1(c.attributes))));
        EXPECT_EQ(p.SavedDate(), c.expected) << c.attributes;
    }
}

TEST(ProfileDocument, GuidAttributeIsStoredWithoutTheLengthRule) {
    // 40 characters, eight more than the GUID fillHeader sets. The attribute must come back whole,
    // neither cut nor refused.
    const QString longGuid(40, u'A');
    const Profile p = loaded(profileElement({}, QStringLiteral(" guid='") + longGuid + u'\''));
    EXPECT_EQ(p.GUID(), longGuid);
}

TEST(ProfileDocument, ValuesThatFailTheirConversionAreReportedAndReadEmpty) {
    // Five values here do not convert: the date, "fast", the empty CarrierFrequency, 99999999999,
    // which is beyond the 32-bit limit of 2147483647, and "maybe". The others must still be read.
    const QString xml = profileElement(QStringLiteral(
        "\t<TechName>Sam</TechName>\r\n\t<OutputAverage>fast</OutputAverage>\r\n"
        "\t<CarrierFrequency/>\r\n\t<ClockFrequency>99999999999</ClockFrequency>\r\n"
        "\t<InactivityTimeout>60</InactivityTimeout>\r\n\t\t<ReportFO1>maybe</ReportFO1>\r\n"
        "\t\t<StatusFO1>5</StatusFO1>\r\n\t<KestrixDisplay><Row>kept</Row></KestrixDisplay>\r\n"),
        QStringLiteral(" date='2006XX31T13:45:07'"));
    RecordingNotifier notes;
    Profile p;
    // Set to 7 first, so that the 0 expected below shows the value was emptied and not just left
    // alone.
    p.setOutputAverage(7);
    ASSERT_TRUE(p.LoadProfileFromXML(xml));
    const QString where = QStringLiteral("Error in Profile:xmlLoadProfile\r\n");
    // The messages follow the order in which the values are read, the date first and the report
    // row last. A number out of range gives Overflow; text or nothing where a number belongs gives
    // Type mismatch. The load still returns true.
    EXPECT_EQ(notes.messages(),
              QStringList({where + "Type mismatch", where + "Type mismatch", where + "Type mismatch",
                           where + "Overflow", where + "Type mismatch"}));
    // A date that is present but unreadable becomes day zero of the OLE date count, whereas a
    // missing one leaves the date as it was.
    EXPECT_EQ(p.SavedDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(p.TechName(), QStringLiteral("Sam"));
    EXPECT_EQ(p.OutputAverage(), 0);
    EXPECT_EQ(p.CarrierFrequency(), 0);
    EXPECT_EQ(p.ClockFrequency(), 0);
    EXPECT_EQ(p.InactivityTimeout(), 60);
    EXPECT_FALSE(p.ReportItem(0).Enabled);
    // The row's value is read although its Report element failed just before.
    EXPECT_EQ(p.ReportItem(0).Value, QStringLiteral("5"));
    EXPECT_EQ(p.KestrixDisplay_Count(), 1);
}

TEST(ProfileDocument, KestrixRowsKeepSpacesAndTheirWidth) {
    const QString longRow(90, u'x');
    // The index attributes run 7, 1, 2, yet the rows are stored in the order they stand: the one
    // marked 7 comes first. Display rows are 80 wide, so the row of 90 characters loses ten and
    // shorter ones are filled with spaces; report rows are 82 wide.
    const Profile p = loaded(profileElement(QStringLiteral(
        "\t<KestrixDisplay xml:space='preserve'>\r\n"
        "\t\t<Row index='7'>  two leading</Row>\r\n\t\t<Row index='1'>") + longRow +
        QStringLiteral("</Row>\r\n\t\t<Row index='2'>        </Row>\r\n\t</KestrixDisplay>\r\n"
                       "\t<KestrixReport xml:space='preserve'>\r\n\t\t<Row index='1'>r</Row>\r\n"
                       "\t</KestrixReport>\r\n")));
    ASSERT_EQ(p.KestrixDisplay_Count(), 3);
    EXPECT_EQ(p.KestrixDisplay_Get(0), QStringLiteral("  two leading").leftJustified(80));
    EXPECT_EQ(p.KestrixDisplay_Get(1), QString(80, u'x'));
    // A row of nothing but spaces is still a row. A reader that dropped white space would lose it,
    // and the count above would be 2.
    EXPECT_EQ(p.KestrixDisplay_Get(2), QString(80, u' '));
    ASSERT_EQ(p.KestrixReport_Count(), 1);
    EXPECT_EQ(p.KestrixReport_Get(0), QStringLiteral("r").leftJustified(82));
}

TEST(ProfileDocument, MergeMakesNoDifference) {
    Profile source;
    fillHeader(source);
    const QString xml = source.ProfileToXml();
    Profile merged, replaced;
    // Both targets start out as new profiles, so this shows that the flag changes nothing in the
    // header values of such a load.
    ASSERT_TRUE(merged.LoadProfileFromXML(xml, true));
    ASSERT_TRUE(replaced.LoadProfileFromXML(xml, false));
    expectSameHeader(merged, replaced);
}

TEST(ProfileDocument, RefusedDocumentsLeaveTheProfileUnchanged) {
    struct Case { QString xml; QString message; };
    const QString unable = QStringLiteral("Unable to load profile:\r\n");
    // The oversized document consists of spaces and so has no document element either. Getting the
    // size message shows that the length is checked before the text is parsed. MaxSize itself is
    // still allowed, one character more is not.
    const Case cases[] = {
        {QStringLiteral("<Profile>\r\n\t<TechName>x</Tech>\r\n</Profile>"),
         unable + QStringLiteral("Start-end tags mismatch\r\n\r\nSource text: \t<TechName>x</Tech>"
                                 "\r\n\r\nLine: 2")},
        {QStringLiteral("not xml"),
         unable + QStringLiteral("No document element found\r\n\r\nSource text: not xml\r\n\r\n"
                                 "Line: 1")},
        {QStringLiteral("<Profiles><Profile/></Profiles>"),
         unable + QStringLiteral("The document element is not Profile.")},
        {QString(ProfileDocument::MaxSize + 1, u' '),
         unable + QStringLiteral("The document is larger than 64 MiB.")},
    };
    for (const Case& c : cases) {
        Profile p;
        fillHeader(p);
        const QString before = p.ProfileToXml();
        RecordingNotifier notes;
        EXPECT_FALSE(p.LoadProfileFromXML(c.xml));
        EXPECT_EQ(notes.messages(), QStringList{c.message});
        // Both documents are written anew, possibly seconds apart, hence the fixed dates on both
        // sides.
        EXPECT_EQ(withFixedDate(p.ProfileToXml()), withFixedDate(before));
    }
}

TEST(ProfileDocument, DocumentTypeDeclarationsAreNotProcessed) {
    const Profile p = loaded(QStringLiteral(
        "<!DOCTYPE Profile [<!ENTITY name \"expanded\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
        "<Profile><TechName>&name;</TechName><CompanyName>&ext;</CompanyName></Profile>"));
    // The references stay in the value as they were typed. The internal entity is not replaced by
    // its text, and the external one does not bring in the content of the file it names.
    EXPECT_EQ(p.TechName(), QStringLiteral("&name;"));
    EXPECT_EQ(p.CompanyName(), QStringLiteral("&ext;"));
}

TEST(ProfileDocument, ValuesOutsideTheDocumentAreKept) {
    Profile p;
    // These values have no element in the document. A load that began from a blank profile has to
    // carry them over, or a checksum or calibration record would be lost with each document
    // opened.
    p.setFirmwareProgramChecksum(QStringLiteral("1A2B"));
    p.setFirmwareTableChecksum(QStringLiteral("3C4D"));
    p.setCheckSumOfAllValues(QStringLiteral("BEEF"));
    udtCalData record;
    record.FieldTags.Report = QStringLiteral("tags");
    p.CalDataSet(3, record);
    ASSERT_TRUE(p.LoadProfileFromXML(QStringLiteral("<Profile/>")));
    EXPECT_EQ(p.FirmwareProgramChecksum(), QStringLiteral("1A2B"));
    EXPECT_EQ(p.FirmwareTableChecksum(), QStringLiteral("3C4D"));
    EXPECT_EQ(p.CheckSumOfAllValues(), QStringLiteral("BEEF"));
    EXPECT_EQ(p.CalData(3).FieldTags.Report, QStringLiteral("tags"));
}

TEST(ProfileDocument, FileErrors) {
    const QString folder = test::freshFolder();
    const QString empty = folder + QStringLiteral("/empty.tvp");
    writeBytes(empty, {});
    const QString large = folder + QStringLiteral("/large.tvp");
    writeBytes(large, {});
    ASSERT_TRUE(QFile::resize(large, ProfileDocument::MaxSize + 1));  // sparse: no time spent
    const QString missing = folder + QStringLiteral("/missing.tvp");
    struct Case { QString path; QString message; };
    // An empty file has a headline of its own, while the other two share the one that names the
    // loading method. After it comes the path and then the reason; for the missing file the
    // system's own error text is added in brackets.
    const Case cases[] = {
        {empty, QStringLiteral("Unable to load profile, file was empty\r\nProfile ") + empty +
                    QStringLiteral(": the file is empty")},
        {large, QStringLiteral("Error in Profile:LoadProfileFromXMLFile\r\nProfile ") + large +
                    QStringLiteral(": it is larger than 64 MiB")},
        {missing, QStringLiteral("Error in Profile:LoadProfileFromXMLFile\r\nProfile ") + missing +
                      QStringLiteral(": the file is missing (No such file or directory)")},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the list compared below holds the messages of one load.
        RecordingNotifier notes;
        Profile p;
        p.setTechName(QStringLiteral("kept"));
        EXPECT_FALSE(p.LoadProfileFromXMLFile(c.path));
        EXPECT_EQ(notes.messages(), QStringList{c.message});
        EXPECT_EQ(p.TechName(), QStringLiteral("kept"));
    }
}

// Without the one opening a named pipe held the open until something wrote to it, and /dev/zero
// was read until the memory ran out.
TEST(ProfileDocument, WhatIsNoFileIsRefusedByName) {
    // Declared first so that it spans the whole loop, including a load that would hang.
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        // The names may hold slashes, which would be taken for folders in the path, so they become
        // underscores.
        const QString path = folder.filePath(QString::fromUtf8(special.name).replace(u'/', u'_') +
                                             QStringLiteral(".tvp"));
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        RecordingNotifier notes;
        Profile p;
        p.setTechName(QStringLiteral("kept"));
        EXPECT_FALSE(p.LoadProfileFromXMLFile(path));
        ASSERT_EQ(notes.messages().size(), 1);
        // The start must name the method and the path, the rest must hold the reason that belongs
        // to this kind of file. The text between and behind is left open.
        EXPECT_TRUE(notes.messages()[0].startsWith(
            QStringLiteral("Error in Profile:LoadProfileFromXMLFile\r\nProfile ") + path +
            QStringLiteral(": ")))
            << notes.messages()[0].toStdString();
        EXPECT_TRUE(notes.messages()[0].contains(QString::fromUtf8(special.why)))
            << notes.messages()[0].toStdString();
        EXPECT_EQ(p.TechName(), QStringLiteral("kept"));
    }
}

// Files no writer makes: each fails in a message of a few lines, its place a short excerpt.
TEST(ProfileDocument, DeepOrBrokenFilesFailWithAShortMessage) {
    const QString folder = test::freshFolder();
    const QString unable = QStringLiteral("Unable to load profile:\r\n");
    // 40 characters either side of the first element too deep.
    const QString deepPlace = QStringLiteral("...>") + QString("<x>").repeated(26) + "<...";
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"deep firmware",
         "<Profile>\r\n\t<firmware>" + test::nestedElements(100000) + "</firmware>\r\n</Profile>",
         unable + named(folder, "deep firmware") + xmlTooDeepReason() +
             QStringLiteral("\r\n\r\nSource text: ") + deepPlace +
             QStringLiteral("\r\n\r\nLine: 2")},
        {"deep firmware behind a declaration",
         test::kDoctypeLine + "\r\n<Profile>\r\n\t<firmware>" + test::nestedElements(100000) +
             "</firmware>\r\n</Profile>",
         unable + named(folder, "deep firmware behind a declaration") + xmlTooDeepReason() +
             QStringLiteral("\r\n\r\nSource text: ") + deepPlace +
             QStringLiteral("\r\n\r\nLine: 3")},
        // 3 MB on one line, never closed: told at its end.
        {"unclosed", "<Profile>" + test::nestedElements(1000000, false),
         unable + named(folder, "unclosed") +
             QStringLiteral("Start-end tags mismatch\r\n\r\nSource text: ...") +
             QStringLiteral("x>") + QString("<x>").repeated(13) +
             QStringLiteral("\r\n\r\nLine: 1")},
        // 3 MB on one line, broken at its end.
        {"broken", "<Profile>" + QByteArray("<x/>").repeated(750000) + "</Profil>",
         unable + named(folder, "broken") +
             QStringLiteral("Start-end tags mismatch\r\n\r\nSource text: .../>") +
             QString("<x/>").repeated(9) + QStringLiteral("</Profil>\r\n\r\nLine: 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList messages = refusalsOf(folder, c.name, c.bytes);
        ASSERT_EQ(messages.size(), 1);
        // Compared as std::string, so that a difference prints as readable text.
        EXPECT_EQ(messages[0].toStdString(), c.message.toStdString());
    }
}

// A file in another encoding than a profile file's is told so, by its name, before it is read.
TEST(ProfileDocument, AWideFileIsToldByItsEncoding) {
    const QString folder = test::freshFolder();
    const QString document = QStringLiteral("<Profile><TechName>J\u00FCrgen</TechName></Profile>");
    // Puts the optional declaration before the document and encodes the two together. With `mark`
    // a byte order mark comes first; without it the encoding has to be told from the content.
    const auto encoded = [&document](QStringEncoder::Encoding encoding, bool mark,
                                     const QString& declaration = QString()) -> QByteArray {
        return QStringEncoder(encoding,
                              mark ? QStringEncoder::Flag::WriteBom
                                   : QStringEncoder::Flag::Default)(declaration + document);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        {"utf16 with its mark", encoded(QStringEncoder::Utf16LE, true), "UTF-16"},
        {"utf16 big-endian with its mark", encoded(QStringEncoder::Utf16BE, true), "UTF-16"},
        {"utf16 declared",
         encoded(QStringEncoder::Utf16LE, false, "<?xml version='1.0' encoding='UTF-16'?>"),
         "UTF-16"},
        {"utf32 with its mark", encoded(QStringEncoder::Utf32LE, true), "UTF-32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both byte orders are reported simply as UTF-16. The arg call applies to the last literal
        // alone, before the parts are joined, so a percent sign in the folder's path could not be
        // taken for a place marker.
        EXPECT_EQ(refusalsOf(folder, c.name, c.bytes),
                  QStringList{QStringLiteral("Unable to load profile:\r\n") + named(folder, c.name) +
                              QStringLiteral("it is %1 text; a profile file is ANSI text (code "
                                             "page 1252)")
                                  .arg(c.encoding)});
    }
}

// A document that declares UTF-8 is read so; the file written back is ANSI text, as every profile
// file, and reads back the same. What the device could not hold is refused as it is where typed.
TEST(ProfileDocument, ADeclaredUtf8DocumentIsReadAsUtf8) {
    const QString folder = test::freshFolder();
    const QByteArray declared = "<?xml version='1.0' encoding='UTF-8'?>\r\n<Profile>\r\n";
    const QString path = fileIn(folder, "utf8");
    // In UTF-8 the three signs take two bytes each: C2 B0 is the degree sign, C2 B5 the micro
    // sign, C3 A9 the e with acute accent.
    writeBytes(path, declared + "\t<TechName>Ann \xC2\xB0 \xC2\xB5 \xC3\xA9</TechName>\r\n</Profile>");
    Profile p;
    ASSERT_TRUE(p.LoadProfileFromXMLFile(path));
    EXPECT_EQ(p.TechName(), QStringLiteral("Ann ° µ é"));
    // Saved over the file it was read from. The saved text starts with the Profile element and no
    // longer declares UTF-8, so the same signs must now be the single bytes B0, B5 and E9 for the
    // second load to read them.
    ASSERT_TRUE(p.SaveProfileToXMLfile(path));
    const QByteArray saved = fileBytes(path);
    EXPECT_TRUE(saved.startsWith("<Profile date='"));
    EXPECT_TRUE(saved.contains("<TechName>Ann \xB0 \xB5 \xE9</TechName>"));
    Profile back;
    ASSERT_TRUE(back.LoadProfileFromXMLFile(path));
    EXPECT_EQ(back.TechName(), QStringLiteral("Ann ° µ é"));

    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } refused[] = {
        {"omega", declared + "\t<TechName>\xCE\xA9</TechName>\r\n</Profile>",
         QString::fromUtf8("it holds \"Ω\" (line 3), which the ZEQ cannot hold")},
        {"no utf8", declared + "\t<TechName>\xE9</TechName>\r\n</Profile>",
         QStringLiteral("it is declared UTF-8, but line 3 holds bytes that are no UTF-8")},
        {"nul", "<Profile>\r\n<TechName>" + QByteArray(1, '\0') + "</TechName></Profile>",
         QStringLiteral("it holds a NUL byte (line 2)")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalsOf(folder, c.name, c.bytes),
                  QStringList{QStringLiteral("Unable to load profile:\r\n") + named(folder, c.name) +
                              c.why});
    }
}

// What no document can hold is left out of the file, so the file is well-formed and reads back
// with the rest of each value.
TEST(ProfileDocument, ASavedDocumentHoldsNoCharacterXmlCannotCarry) {
    const QString path = test::freshFolder() + QStringLiteral("/p.tvp");
    // NUL, 0x01 and 0x1F, joined from single characters because a plain literal would end at the
    // NUL. They are placed within, behind and before a text below.
    const QString ctl = QString(QChar(0)) + QChar(1) + QChar(0x1F);
    Profile p;
    sample::fillProfile(p, 1, 2);
    p.setTechName("Jo" + ctl + "e");
    // A tab is a control character too, but XML allows it, so it has to be kept.
    p.setCompanyName(QStringLiteral("Tab\tCo"));
    // Set returns the row's position counted from 1, while Get counts from 0, hence the row - 1
    // further down.
    const int16_t row = p.KestrixDisplay_Set("row" + ctl);
    p.setZEQModelNumber(ctl + "ZEQ16");
    ASSERT_TRUE(p.SaveProfileToXMLfile(path));
    const QByteArray bytes = fileBytes(path);
    // The result -1 stands for no such character found. Latin-1 turns each byte into one
    // character, so any control byte in the file would be seen.
    EXPECT_EQ(XmlWriter::unwritable(QString::fromLatin1(bytes)), -1);
    // XML 1.0 does not allow these characters as numeric references either, so writing them as
    // &#1; would still give a document that is not well-formed.
    EXPECT_FALSE(bytes.contains("&#0;") || bytes.contains("&#1;") || bytes.contains("&#31;"));
    Profile back;
    ASSERT_TRUE(back.LoadProfileFromXMLFile(path));
    EXPECT_EQ(back.TechName(), QStringLiteral("Joe"));
    EXPECT_EQ(back.CompanyName(), QStringLiteral("Tab\tCo"));
    EXPECT_EQ(back.KestrixDisplay_Get(int16_t(row - 1)), QStringLiteral("row").leftJustified(80));
    EXPECT_EQ(back.ZEQModelNumber(), QStringLiteral("ZEQ16"));
}

TEST(ProfileDocument, SaveWritesCodePage1252WithReferencesForOtherCharacters) {
    const QString path = test::freshFolder() + QStringLiteral("/p.tvp");
    Profile p;
    // One character for each case: ü and the euro sign exist in code page 1252, the omega does
    // not, and the last lies outside the 16-bit range and takes two QChars.
    p.setTechName(QStringLiteral("Jürgen \u20AC \u03A9 \U0001F600"));
    ASSERT_TRUE(p.SaveProfileToXMLfile(path));
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.startsWith("<Profile date='"));
    // ü is the byte FC and the euro sign 80. The omega U+03A9 becomes 937, and U+1F600 becomes the
    // single reference 128512; two references for its two surrogate halves would not be valid XML.
    EXPECT_TRUE(bytes.contains("<TechName>J\xFCrgen \x80 &#937; &#128512;</TechName>"));
    EXPECT_TRUE(bytes.endsWith("</Profile>"));
    Profile back;
    ASSERT_TRUE(back.LoadProfileFromXMLFile(path));
    EXPECT_EQ(back.TechName(), p.TechName());
}

TEST(ProfileDocument, FailedSaveLeavesWhatWasThere) {
    // The target is a folder: the save cannot replace it, and leaves no temporary file behind.
    const QString folder = test::freshFolder();
    const QString path = folder + QStringLiteral("/p.tvp");
    ASSERT_TRUE(QDir().mkpath(path));
    // A file inside the folder shows afterwards that the failed save did not clear what stood at
    // the target.
    writeBytes(path + QStringLiteral("/inside"), "previous");
    RecordingNotifier notes;
    Profile p;
    EXPECT_FALSE(p.SaveProfileToXMLfile(path));
    ASSERT_EQ(notes.messages().size(), 1);
    EXPECT_TRUE(notes.messages()[0].startsWith(
        QStringLiteral("Error in Profile:SaveProfileToXMLfile\r\n")));
    EXPECT_EQ(fileBytes(path + QStringLiteral("/inside")), QByteArray("previous"));
    // The folder must hold the target and nothing else, which also rules out a leftover temporary
    // file.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("p.tvp")});
}

TEST(ProfileDocument, SaveReplacesTheFileWhole) {
    const QString path = test::freshFolder() + QStringLiteral("/p.tvp");
    // A long run of x stands in the file first. If the save wrote over its start without cutting
    // the rest, the x would follow the document and the comparison below would fail.
    writeBytes(path, QByteArray(100000, 'x'));
    Profile p;
    ASSERT_TRUE(p.SaveProfileToXMLfile(path));
    EXPECT_EQ(withFixedDate(QString::fromLatin1(fileBytes(path))), withFixedDate(p.ProfileToXml()));
    // One file in the folder: whatever was used to build the new content has taken the old file's
    // place or is gone.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST(ProfileDocument, MissingBoardTableGivesNoDocument) {
    Profile p;
    // Without this table the document cannot be completed. The result is an empty string and one
    // message, not a document with a part left out.
    p.setPCBTemperatureInput(nullptr);
    RecordingNotifier notes;
    EXPECT_EQ(p.ProfileToXml(), QString());
    EXPECT_EQ(notes.messages(),
              QStringList{QStringLiteral("Error in Profile:ProfileToXml\r\nObject variable or With "
                                         "block variable not set")});
}

TEST(ProfileDocument, HeaderFailureGivesNoDocument) {
    Profile p;
    // Infinity has no number the document could hold, so formatting the header reports Overflow.
    p.setOutputAverage(std::numeric_limits<double>::infinity());
    RecordingNotifier notes;
    EXPECT_EQ(p.ProfileToXml(), QString());
    // Saving formats the document again, so the Overflow is reported a second time, and the empty
    // result then gives "No data to save". That makes the three messages below, in this order.
    EXPECT_FALSE(p.SaveProfileToXMLfile(test::freshFolder() + QStringLiteral("/p.tvp")));
    EXPECT_EQ(notes.messages(),
              QStringList({QStringLiteral("Error in Profile:xmlFormatProfile\r\nOverflow"),
                           QStringLiteral("Error in Profile:xmlFormatProfile\r\nOverflow"),
                           QStringLiteral("No data to save")}));
}

}  // namespace

// A save onto what is no file, or into a folder that is missing, names the file and why, and
// leaves what stands there as it was.
TEST(ProfileDocument, SavesOntoWhatIsNoFileAreRefusedByName) {
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    Profile profile;
    // `paths` and `whys` belong together by index, so anything added to one must be added to the
    // other. The first pair is a target whose folder does not exist.
    QStringList paths{folder.filePath(QStringLiteral("missing/saved.tvp"))};
    QStringList whys{QStringLiteral("its folder is missing")};
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        // Skipped before anything is added, which keeps the two lists in step. The load test above
        // does take this kind.
        if (special.kind == test::Special::Unreadable) continue;
        paths << folder.filePath(QString::fromUtf8(special.name).replace(u'/', u'_') +
                                 QStringLiteral(".tvp"));
        whys << QString::fromUtf8(special.why);
        ASSERT_TRUE(test::makeSpecial(special.kind, paths.last()));
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        // Taken before the first save and compared after it, so that a refused save which replaced
        // or altered the pipe, link or folder would show.
        const QString before = test::standing(paths[i]);
        RecordingNotifier notes;
        EXPECT_FALSE(profile.SaveProfileToXMLfile(paths[i]));
        ASSERT_EQ(notes.messages().size(), 1);
        EXPECT_TRUE(notes.messages()[0].startsWith(
            "Error in Profile:SaveProfileToXMLfile\r\nProfile " + paths[i] + ": " + whys[i]))
            << notes.messages()[0].toStdString();
        EXPECT_EQ(test::standing(paths[i]), before);
        // Asked for, the reason comes back instead.
        QString why;
        EXPECT_FALSE(profile.SaveProfileToXMLfile(paths[i], &why));
        // The text handed back begins with the reason itself, without the headline and path that
        // the message puts before it.
        EXPECT_TRUE(why.startsWith(whys[i])) << why.toStdString();
        // Still the one message from the first save: with `why` passed in, the second one notifies
        // nobody.
        EXPECT_EQ(notes.messages().size(), 1);
    }
}
