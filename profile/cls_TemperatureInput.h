#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/HistoryRow.h"
#include "profile/MeterEnums.h"
#include "profile/TablePoints.h"

namespace zeq {

// A meter's temperature input: the sensor kind, the unit and the table from reading to
// temperature.
class cls_TemperatureInput : public TablePoints {
public:
    Temperature_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Temperature_EU unit) { m_engineeringUnit = unit; }
    Temperature_Type InputType() const { return m_inputType; }
    void setInputType(Temperature_Type type) { m_inputType = type; }

    QString toString() const;
    // Type, unit and count, then the point list.
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    // The "Temperature" element at two TABs.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oT` is the "Temperature" element or a Points element.
    void LoadXML(const pugi::xml_node& oT);
    QString getRS485(bool emulatorMode) const;
    bool LoadRS485(const QStringList& arProfile, bool emulatorMode);
    bool LoadRS485Points(const QString& sPoints) {
        return m_points.LoadRS485Points(sPoints,
                                        QStringLiteral("TemperatureInput:LoadRS485Points"));
    }
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the columns and every point were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);

private:
    Temperature_Type m_inputType{};
    Temperature_EU m_engineeringUnit{};
};

}  // namespace zeq
