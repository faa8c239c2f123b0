/*
 * Moves a temperature input between its fields and XML, the RS485 field list, the database and
 * plain text. The kind and unit are handled here as decimal numbers, while the table itself is
 * delegated to m_points. Loads assign the fields directly inside trapErrors, so a load that fails
 * partway keeps what it had already set.
 */
#include "profile/cls_TemperatureInput.h"

#include "common/ValueText.h"
#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"

namespace zeq {

namespace {

const QString kTable = QStringLiteral("Temperature");
const QString kTypeColumn = QStringLiteral("TempInputType");
const QString kUnitColumn = QStringLiteral("TempInputEU");

QString decimal(auto value) {
    return QString::number(static_cast<int32_t>(value));
}

}  // namespace

// Unit comes before type here, the reverse of toStringDelimited, and nothing separates the
// numbers: unit 1, type 2 and 10 points begin "1210".
QString cls_TemperatureInput::toString() const {
    return decimal(m_engineeringUnit) + decimal(m_inputType) + decimal(Count()) +
           m_points.toString();
}

QString cls_TemperatureInput::toStringDelimited(const QString& sColDelim,
                                                const QString& sRowDelim) const {
    return decimal(m_inputType) + decimal(m_engineeringUnit) + decimal(Count()) +
           m_points.toStringDelimited(sColDelim, sRowDelim);
}

void cls_TemperatureInput::xml(XmlWriter& out) const {
    out.raw(modGUID::Tab2).raw("<Temperature>\r\n").raw(modGUID::Tab3).raw("<Type EU='");
    out.number(int32_t(m_engineeringUnit)).raw("'>").number(int32_t(m_inputType));
    out.raw("</Type>\r\n");
    m_points.xml(out, kTable, modGUID::Tab3);
    out.raw(modGUID::Tab2).raw("</Temperature>\r\n");
}

void cls_TemperatureInput::LoadXML(const pugi::xml_node& oT) {
    trapErrors(QStringLiteral("TemperatureInpute:LoadXML"), [&] {
        m_points.LoadXML(oT, PointTable::isPoints(oT) ? PointTable::RowsOfPoints
                                                      : PointTable::RowsOfPointsChildren);
        // `unit` goes in as the attribute name "EU" and is then read as that attribute's text.
        // Empty text selects Fahrenheit, and a missing Type element gives input type 0.
        QString unit = QStringLiteral("EU"), none;
        const auto type = modGUID::xmlReadValue(oT, QStringLiteral("Type"), unit, none);
        const int32_t inputType = type ? ValueText::toInt32(*type) : 0;
        m_engineeringUnit = unit.isEmpty() ? Temperature_EU::Fahrenheit
                                           : static_cast<Temperature_EU>(ValueText::toInt32(unit));
        m_inputType = static_cast<Temperature_Type>(inputType);
    });
}

// The field order must match LoadRS485: type, unit, count, points. Type 2, unit 1 and 10 points
// begin "2}1}10}".
QString cls_TemperatureInput::getRS485(bool) const {
    return decimal(m_inputType) + u'}' + decimal(m_engineeringUnit) + u'}' + decimal(Count()) +
           u'}' + m_points.getRS485();
}

bool cls_TemperatureInput::LoadRS485(const QStringList& arProfile, bool) {
    bool loaded = false;
    trapErrors(QStringLiteral("Temperature:LoadRS485"), [&] {
        // QStringList::value yields an empty string past the end, so a short list does not index
        // out of range.
        m_inputType = static_cast<Temperature_Type>(ValueText::toInt32(arProfile.value(0)));
        m_engineeringUnit = static_cast<Temperature_EU>(ValueText::toInt32(arProfile.value(1)));
        Clear();
        // Index 2 is the count field, the first one after type and unit.
        loaded = m_points.LoadRS485(arProfile, 2);
    });
    return loaded;
}

void cls_TemperatureInput::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    trapErrors(QStringLiteral("TemperatureInput:LoadRecordset"), [&] {
        RowValue::read(Rs, kTypeColumn, m_inputType);
        RowValue::read(Rs, kUnitColumn, m_engineeringUnit);
        // The points are found by the history row's id, the same key saveToDb stores them under.
        m_points.LoadRecordset(conn, kTable, Rs.id());
    });
}

bool cls_TemperatureInput::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(QStringLiteral("TemperatureInput:saveToDB"), [&] {
        Rs.setValue(kTypeColumn, static_cast<int32_t>(m_inputType));
        Rs.setValue(kUnitColumn, static_cast<int32_t>(m_engineeringUnit));
        m_points.saveToDb(conn, kTable, Rs.id());
    });
}

}  // namespace zeq
