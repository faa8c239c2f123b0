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

// The device's board temperature input: a temperature unit and a point table. Its profile-row
// column is PCBTempInputEU, its child table PCBTemperature.
class PCB_TemperatureInput : public TablePoints {
public:
    PCB_TemperatureInput() = default;

    Temperature_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Temperature_EU unit) { m_engineeringUnit = unit; }

    // Unit, count, then X and Y of every point, no separators.
    QString toString() const;
    // The fingerprint: unit and count, then the numbered point list.
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    bool LoadRS485Points(const QString& sPoints);

    // The PCBTemperature element at one TAB.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // The points are the Rows of the element's Points children (a Points element handed over
    // has none); the cursor stays.
    void LoadXML(const pugi::xml_node& oT);

    QString getRS485(bool emulatorMode) const;
    // Unit, then the table is emptied, then point count and points (element 1 is not read).
    bool LoadRS485(const QStringList& arProfile, bool emulatorMode);

    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the column and every point were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);

private:
    QString unitAndCount(const QString& delimiter) const;

    Temperature_EU m_engineeringUnit{0};
};

}  // namespace zeq
