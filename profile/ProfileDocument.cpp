/*
 * Turns a Profile into its XML text and back, and carries that text to and from files. Writing
 * goes through writeReported, which traps failures and remembers the size, into write, which puts
 * out the header and then the parts. Both ways of reading, from a text and from a file, meet in
 * loadParsed, which checks the root element and fills a new Profile that replaces the target at
 * the end. The header has to be read before the parts, because the meters take over the report
 * style that the header decides. A header number that cannot be converted is reported and becomes
 * empty, while an error raised among the parts abandons the load.
 */
#include "profile/ProfileDocument.h"

#include <QDateTime>
#include <QDir>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "common/AtomicFile.h"
#include "common/FileFault.h"
#include "common/Notifier.h"
#include "common/OutsideFile.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlSource.h"
#include "common/modGUID.h"
#include "profile/AnalogOutputs.h"
#include "profile/ErrorTrap.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/XmlValue.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Grid.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRefused = QStringLiteral("Unable to load profile:\r\n");

// A refusal of the file at `path` names it; a document from elsewhere (the store, the history)
// is told by its reason alone.
QString named(const QString& path, const QString& why) {
    return path.isEmpty() ? why : FileFault::named(QStringLiteral("Profile"), path, why);
}

// The quotes keep T a literal letter, so 5 March 2024 at 14:07:09 gives "20240305T14:07:09". The
// first eight characters are what savedDateOf reads back.
QString dateText(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
}

// The date part of a "YYYYMMDDT..." text, days and months past their end carried over as the
// date arithmetic of the stored files did; anything else is a type mismatch.
QDate savedDateOf(const QString& text) {
    bool okYear = false, okMonth = false, okDay = false;
    const int year = text.mid(0, 4).toInt(&okYear);
    const int month = text.mid(4, 2).toInt(&okMonth);
    const int day = text.mid(6, 2).toInt(&okDay);
    // Starting from 1 January lets the excess carry over: "20240231" becomes 1 February plus 30
    // days, which is 2 March 2024, and month 13 becomes January of the next year.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    // A part that is too short or not a number leaves its flag false, and the flags are looked at
    // after the arithmetic, which does no harm with the 0 that a failed conversion gives.
    if (!okYear || !okMonth || !okDay || !date.isValid()) throw VbError::typeMismatch();
    return date;
}

// A header value that fails its conversion is reported and read as its empty value, and the
// reader goes on with the next one.
template <typename Read>
auto orEmpty(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& e) {
        Notifier::reportError(QStringLiteral("Profile:xmlLoadProfile"), e);
        // The empty value is 0 for numbers and false for flags. A callback without a result
        // returns nothing, and whatever it had changed before the failure stays changed.
        if constexpr (!std::is_void_v<decltype(read())>) return {};
    }
}

// A value that is not found comes back as an empty string, so a caller such as the ReportMask test
// cannot tell an absent element from an empty one.
QString textOf(const pugi::xml_node& root, const QString& name) {
    return modGUID::xmlReadValue(root, name).value_or(QString());
}

double doubleOf(const pugi::xml_node& root, const char* name) {
    return orEmpty([&] { return XmlValue::toDouble(root, QString::fromLatin1(name)); });
}

int32_t intOf(const pugi::xml_node& root, const char* name) {
    return orEmpty([&] { return XmlValue::toInt32(root, QString::fromLatin1(name)); });
}

// Channels 1 to `count` of one class, each new with its class's defaults and loaded from the
// element whose channel attribute holds its number, when there is one.
template <typename Channel, typename Store>
void readChannels(const pugi::xml_node& root, const char* name, int16_t count, Store store) {
    for (int16_t c = 1; c <= count; ++c) {
        auto channel = std::make_shared<Channel>();
        // The number is set before loading and does not depend on an element being there, so a
        // channel missing from the document still knows its place.
        channel->setChannel(c);
        const std::string number = std::to_string(c);
        // The attribute is compared as text: "1" matches channel 1 and "01" does not. Of several
        // elements with the same number the first is taken.
        if (const pugi::xml_node element =
                root.find_child_by_attribute(name, "channel", number.c_str())) {
            channel->LoadXML(element);
        }
        // Runs for channels without an element too, so each slot from 1 to `count` ends up with an
        // object.
        store(c, channel);
    }
}

}  // namespace

// ---- the Profile's members ----

QString Profile::ProfileToXml() {
    return ProfileToXml(QDateTime::currentDateTime());
}

QString Profile::ProfileToXml(const QDateTime& date) {
    XmlWriter out(XmlWriter::Form::Text, m_documentSize);
    // The writer is new, so a trapped failure cuts it back to nothing and the caller receives an
    // empty text. ProfileHistory::listBySerialNumber relies on that to notice the failure.
    ProfileDocument::writeReported(*this, date, out);
    return out.takeText();
}

bool Profile::SaveProfileToXMLfile(const QString& sFileName, QString* why) {
    return ProfileDocument::save(*this, sFileName, why);
}

bool Profile::LoadProfileFromXML(const QString& sXML, bool /*Merge*/) {
    return ProfileDocument::load(*this, sXML);
}

bool Profile::LoadProfileFromXMLFile(const QString& sFileName, bool /*Merge*/) {
    return ProfileDocument::loadFile(*this, sFileName);
}

// ---- writing ----

QString ProfileDocument::write(Profile& profile, const QDateTime& date) {
    XmlWriter out;
    write(profile, date, out);
    return out.takeText();
}

void ProfileDocument::write(Profile& profile, const QDateTime& date, XmlWriter& out) {
    // Truncating to this mark instead of to zero keeps whatever the writer already held before the
    // document began.
    const qsizetype start = out.size();
    if (!trapErrors(QStringLiteral("Profile:xmlFormatProfile"),
                    [&] { writeHeader(profile, date, out); })) {
        out.truncate(start);
        return;
    }
    // Stands outside the trap above, so an error here reaches writeReported, which removes the
    // header as well. Trapping it here would leave a document cut off in the middle.
    writeParts(profile, out);
    out.raw("</Profile>");
}

void ProfileDocument::writeReported(Profile& profile, const QDateTime& date, XmlWriter& out) {
    const qsizetype start = out.size();
    if (!trapErrors(QStringLiteral("Profile:ProfileToXml"), [&] { write(profile, date, out); }))
        out.truncate(start);
    // Becomes 0 after a failure, because the writer is back at `start`. The size is handed to the
    // next writer that ProfileToXml or save creates.
    profile.m_documentSize = out.size() - start;
}

void ProfileDocument::writeParts(Profile& profile, XmlWriter& out) {
    for (const std::shared_ptr<MeterInfo>& meter : *profile.Meters()) meter->xml(out);
    const std::shared_ptr<PCB_TemperatureInput>& temperature = profile.PCBTemperatureInput();
    // Raising here turns a missing object into an error that writeReported can trap, where using
    // the null pointer could not be caught.
    if (!temperature) throw VbError::objectNotSet();
    temperature->xml(out);
    // The surrounding element is written here and the grid fills its inside. On loading, readParts
    // enters the same element and looks for its Points child.
    out.raw(modGUID::Tab1).raw("<PCBOscillation>\r\n");
    profile.PCBOscillation()->xml(out);
    out.raw(modGUID::Tab1).raw("</PCBOscillation>\r\n");
    // Channel numbers start at 1. Loading finds channels by their attribute and not by position,
    // but the counts 2, 4 and 3 must agree with those in readParts.
    for (int16_t c = 1; c <= 2; ++c) profile.FrequencyOutputs(c)->xml(out);
    for (int16_t c = 1; c <= 4; ++c) profile.AnalogOutputs(c)->xml(out);
    for (int16_t c = 1; c <= 3; ++c) profile.AnalogInputs(c)->xml(out);
}

void ProfileDocument::writeHeader(const Profile& p, const QDateTime& date, XmlWriter& out) {
    // The date consists of digits, T and colons, which need no escaping in XML. The guid may be
    // any text taken from a loaded document, so it goes through attribute().
    out.raw("<Profile date='").raw(dateText(date)).raw("' guid='").attribute(p.m_guid);
    out.raw("'>\r\n");
    const auto element = [&out](const char16_t* name, const QString& value) {
        out.element(value, name, modGUID::Tab1);
    };
    // The revision goes out twice, here and as Revision further down. readHeader takes it from
    // Revision alone.
    element(u"firmware", p.m_revision);
    element(u"ZeqModelNumber", p.m_zeqModelNumber);
    element(u"RTC", p.m_rtc);
    element(u"ZeqSerialNumber", p.m_zeqSerialNumber);
    element(u"TechName", p.m_techName);
    element(u"CompanyName", p.m_companyName);
    element(u"BusID", p.m_busID);
    element(u"PowerUpMode", ValueText::fromInt(int32_t(p.m_powerUpMode)));
    element(u"OutputAverage", ValueText::fromDouble(p.m_outputAverage));
    element(u"InputAverage", ValueText::fromDouble(p.m_inputAverage));
    element(u"CarrierFrequency", ValueText::fromInt(p.m_carrierFrequency));
    element(u"ClockFrequency", ValueText::fromInt(p.m_clockFrequency));
    element(u"Revision", p.m_revision);
    // Leaving the element out is how the old report style is recorded: readHeader turns a missing
    // or empty mask back into that style.
    if (!p.m_oldReportStyle) element(u"ReportMask", p.ReportMasks(1));
    element(u"StandardTemp", ValueText::fromDouble(p.m_standardTemperature));
    element(u"StandardPress", ValueText::fromDouble(p.m_standardPressure));
    element(u"LowFlowCutOff", ValueText::fromDouble(p.m_lowFlowCutOff));
    element(u"PersistanceLow", ValueText::fromInt(p.m_persistanceLow));
    element(u"PersistanceHi", ValueText::fromInt(p.m_persistanceHi));
    element(u"InactivityTimeout", ValueText::fromInt(p.m_inactivityTimeout));
    // Each row gives two elements named by prefix and base name, so a base name X gives ReportX
    // and StatusX. readReportRows builds the same names, so changing a base name cuts off the
    // values in existing documents.
    for (const udtReportItem& row : p.m_report.rows()) {
        out.element(row.Enabled ? QStringLiteral("1") : QStringLiteral("0"),
                    QStringLiteral("Report") + row.XMLBaseName, modGUID::Tab2);
        out.element(row.Value, QStringLiteral("Status") + row.XMLBaseName, modGUID::Tab2);
    }
    writeKestrix(u"KestrixDisplay", p.m_kestrixDisplay, out);
    writeKestrix(u"KestrixReport", p.m_kestrixReport, out);
}

void ProfileDocument::writeKestrix(QStringView name, const KestrixRows& rows, XmlWriter& out) {
    // An empty list leaves no element at all, and readKestrix then ends with a cleared list, so
    // the round trip still holds.
    if (rows.Count() == 0) return;
    out.raw(modGUID::Tab1).raw("<").raw(name).raw(" xml:space='preserve'>\r\n");
    for (int16_t i = 0; i < rows.Count(); ++i) {
        // The written index starts at 1 while Get counts from 0. It is informative: readKestrix
        // ignores it and goes by document order.
        out.raw(modGUID::Tab2).raw("<Row index='").number(i + 1).raw("'>").text(rows.Get(i));
        out.raw("</Row>\r\n");
    }
    out.raw(modGUID::Tab1).raw("</").raw(name).raw(">\r\n");
}

bool ProfileDocument::save(Profile& profile, const QString& sFileName, QString* why) {
    XmlWriter out(XmlWriter::Form::Cp1252, profile.m_documentSize);
    writeReported(profile, QDateTime::currentDateTime(), out);
    // An empty writer means that the build failed and its cause has already been reported.
    // Returning before the write leaves an existing file of that name as it was.
    if (out.size() == 0) {
        if (why)
            *why = QStringLiteral("No data to save");
        else
            Notifier::show(QStringLiteral("No data to save"));
        return false;
    }
    QString error;
    if (AtomicFile::write(sFileName, out.takeBytes(), &error)) return true;
    // A caller that passes `why` gets the bare reason and does the telling itself; otherwise the
    // message is reported here with the file's name.
    if (why)
        *why = error;
    else
        Notifier::reportError(QStringLiteral("Profile:SaveProfileToXMLfile"),
                              named(sFileName, error));
    return false;
}

// ---- reading ----

bool ProfileDocument::loadFile(Profile& target, const QString& sFileName) {
    QString why;
    const std::optional<QByteArray> bytes = OutsideFile::read(sFileName, MaxSize, &why);
    if (!bytes) {
        Notifier::reportError(QStringLiteral("Profile:LoadProfileFromXMLFile"),
                              named(sFileName, why));
        return false;
    }
    // Checked before decoding and parsing so that an empty file gets its own message and not a
    // parse error.
    if (bytes->isEmpty()) {
        Notifier::show(QStringLiteral("Unable to load profile, file was empty") + kCrLf +
                       named(sFileName, QStringLiteral("the file is empty")));
        return false;
    }
    // Matches the Cp1252 form that save writes. The result is UTF-8, which is what loadUtf8 below
    // takes.
    const XmlSource::Decoded decoded = XmlSource::decodeDeviceText(
        *bytes, QStringLiteral("a profile file is ANSI text (code page 1252)"));
    if (!decoded) {
        Notifier::show(kRefused + named(sFileName, decoded.why));
        return false;
    }
    XmlDocument document;
    const XmlDocument::ParseResult parsed = document.loadUtf8(decoded.utf8);
    // The size handed on is that of the file as read, not of the decoded UTF-8 text, which is
    // longer once there are characters beyond ASCII.
    return loadParsed(target, document, parsed, bytes->size(), sFileName);
}

bool ProfileDocument::load(Profile& target, const QString& sXML) {
    // The limit is 64 × 1,048,576 = 67,108,864 characters, and a text of exactly that length is
    // still accepted.
    if (sXML.size() > MaxSize) {
        Notifier::show(kRefused + QStringLiteral("The document is larger than 64 MiB."));
        return false;
    }
    XmlDocument document;
    const XmlDocument::ParseResult parsed = document.load(sXML);
    return loadParsed(target, document, parsed, sXML.size(), QString());
}

bool ProfileDocument::loadParsed(Profile& target, const XmlDocument& document,
                                 const XmlDocument::ParseResult& parsed, qsizetype size,
                                 const QString& path) {
    if (!parsed) {
        Notifier::show(kRefused + named(path, parsed.reason) + kCrLf + kCrLf +
                       QStringLiteral("Source text: ") + parsed.srcText + kCrLf + kCrLf +
                       QStringLiteral("Line: ") + QString::number(parsed.line));
        return false;
    }
    const pugi::xml_node root = document.root();
    // The comparison is exact, so "profile" in lower case is refused too.
    if (std::strcmp(root.name(), "Profile") != 0) {
        Notifier::show(kRefused + named(path, QStringLiteral("The document element is not Profile.")));
        return false;
    }
    Profile fresh;
    // Has to come before readHeader, which overwrites the saved date when the document supplies a
    // readable one.
    keepUnstored(target, fresh);
    readHeader(fresh, root);
    // Returning here drops `fresh` with whatever parts it had already received; the target has not
    // been touched yet.
    if (!trapErrors(QStringLiteral("profile:LoadProfileFromXML"),
                    [&] { readParts(fresh, root); })) {
        return false;
    }
    // Set on `fresh` before the move, since the move replaces the target's own size with this one.
    fresh.m_documentSize = size;
    target = std::move(fresh);
    return true;
}

void ProfileDocument::keepUnstored(const Profile& from, Profile& into) {
    into.m_firmwareProgramChecksum = from.m_firmwareProgramChecksum;
    into.m_firmwareTableChecksum = from.m_firmwareTableChecksum;
    into.m_checkSumOfAllValues = from.m_checkSumOfAllValues;
    // This is a fallback for a document whose date is absent or cannot be read.
    into.m_savedDate = from.m_savedDate;
    into.m_calData = from.m_calData;
}

void ProfileDocument::readHeader(Profile& p, const pugi::xml_node& root) {
    if (const pugi::xml_attribute date = root.attribute("date")) {
        orEmpty([&] {
            // The assignment comes after the conversion, so a bad date is reported and the earlier
            // one stays. The time of day is dropped: "20240305T14:07:09" is kept as 5 March 2024,
            // 00:00.
            p.m_savedDate = QDateTime(savedDateOf(QString::fromUtf8(date.value())), QTime(0, 0));
        });
    }
    p.m_guid = QString::fromUtf8(root.attribute("guid").value());
    p.m_zeqModelNumber = textOf(root, QStringLiteral("ZeqModelNumber"));
    p.m_zeqSerialNumber = textOf(root, QStringLiteral("ZeqSerialNumber"));
    p.m_rtc = textOf(root, QStringLiteral("RTC"));
    p.m_techName = textOf(root, QStringLiteral("TechName"));
    p.m_companyName = textOf(root, QStringLiteral("CompanyName"));
    p.setBusID(textOf(root, QStringLiteral("BusID")));
    p.m_outputAverage = doubleOf(root, "OutputAverage");
    p.m_inputAverage = doubleOf(root, "InputAverage");
    // The number is converted to the enumeration as it stands, and is 0 when its conversion fails.
    p.m_powerUpMode = PowerUpMode_Type(intOf(root, "PowerUpMode"));
    p.m_carrierFrequency = intOf(root, "CarrierFrequency");
    p.m_clockFrequency = intOf(root, "ClockFrequency");
    p.m_revision = textOf(root, QStringLiteral("Revision"));
    const QString mask = textOf(root, QStringLiteral("ReportMask"));
    p.setReportMasksWithoutMeterBits(mask);
    // Counterpart of the omitted ReportMask in writeHeader. It must be settled before readMeters
    // copies the style into the meters.
    p.setOldReportStyle(mask.isEmpty());
    p.m_standardTemperature = doubleOf(root, "StandardTemp");
    p.m_standardPressure = doubleOf(root, "StandardPress");
    p.m_lowFlowCutOff = doubleOf(root, "LowFlowCutOff");
    p.m_persistanceLow = intOf(root, "PersistanceLow");
    p.m_persistanceHi = intOf(root, "PersistanceHi");
    p.m_inactivityTimeout = intOf(root, "InactivityTimeout");
    readReportRows(p, root);
    readKestrix(p, root);
}

void ProfileDocument::readParts(Profile& p, const pugi::xml_node& root) {
    readMeters(p, root);
    auto temperature = std::make_shared<PCB_TemperatureInput>();
    // Without the element the object keeps its defaults but is still set, which satisfies the null
    // check in writeParts.
    if (const pugi::xml_node element = root.child("PCBTemperature")) temperature->LoadXML(element);
    p.setPCBTemperatureInput(temperature);
    auto oscillation = std::make_shared<cls_Grid>(QStringLiteral("PCBOscillation"),
                                                  QStringLiteral("PCBOscillation"));
    // Takes the first PCBOscillation that has a Points child and passes over those without one;
    // the grid stays as constructed when there is none.
    for (const pugi::xml_node& element : root.children("PCBOscillation")) {
        if (const pugi::xml_node points = element.child("Points")) {
            oscillation->LoadXML(points);
            break;
        }
    }
    p.setPCBOscillation(oscillation);
    readChannels<FrequencyOutputs>(root, "FrequencyOutput", 2, [&](int16_t c, const auto& channel) {
        p.setFrequencyOutputs(c, channel);
    });
    readChannels<AnalogOutputs>(root, "AnalogOutput", 4, [&](int16_t c, const auto& channel) {
        p.setAnalogOutputs(c, channel);
    });
    readChannels<cls_AnalogInputs>(root, "AnalogInput", 3, [&](int16_t c, const auto& channel) {
        p.setAnalogInputs(c, channel);
    });
}

void ProfileDocument::readMeters(Profile& p, const pugi::xml_node& root) {
    const auto elements = root.children("MeterInfo");
    const auto count = std::distance(elements.begin(), elements.end());
    // The count is tested before any meter is built: 255 meters are read, 256 raise and the load
    // fails.
    if (count > MaxMeters) {
        throw VbError::service(QStringLiteral("The document holds %1 meters, at most %2 are read.")
                                   .arg(count)
                                   .arg(MaxMeters));
    }
    for (const pugi::xml_node& element : elements) {
        auto meter = std::make_shared<MeterInfo>();
        // Set before LoadXML so that the meter already has the style while it loads.
        meter->setOldReportStyle(p.m_oldReportStyle);
        meter->LoadXML(element);
        p.Meters()->AddMeter(meter);
    }
}

void ProfileDocument::readReportRows(Profile& p, const pugi::xml_node& root) {
    // The upper bound is itself a valid index, hence the <=.
    for (int16_t i = 0; i <= p.m_report.upperBound(); ++i) {
        const QString base = p.m_report.item(i).XMLBaseName;
        // A flag that cannot be converted is reported and read as false, and the loop goes on with
        // the row's status text and the next row.
        p.m_report.setEnabledOnly(
            i, orEmpty([&] { return XmlValue::toBool(root, QStringLiteral("Report") + base); }));
        p.m_report.setValue(i, textOf(root, QStringLiteral("Status") + base));
    }
}

void ProfileDocument::readKestrix(Profile& p, const pugi::xml_node& root) {
    // Every Row of every list element, in document order; a count past 16 bits overflows.
    const auto readRows = [&root](const char* name, KestrixRows& rows) {
        // Clearing comes first and the count is checked before a row is added, so an overflow
        // leaves the list empty and not half filled. 32,767 rows still pass.
        rows.Clear();
        qsizetype count = 0;
        for (const pugi::xml_node& list : root.children(name)) {
            const auto elements = list.children("Row");
            count += std::distance(elements.begin(), elements.end());
        }
        if (count > INT16_MAX) throw VbError::overflow();
        for (const pugi::xml_node& list : root.children(name)) {
            for (const pugi::xml_node& row : list.children("Row")) rows.Set(xmlNodeText(row));
        }
    };
    // The two lists are trapped separately, so a failure in the first does not keep the second
    // from being read.
    orEmpty([&] { readRows("KestrixDisplay", p.m_kestrixDisplay); });
    orEmpty([&] { readRows("KestrixReport", p.m_kestrixReport); });
}

}  // namespace zeq
