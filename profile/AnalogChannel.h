#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/ChannelEnums.h"
#include "profile/HistoryRow.h"
#include "profile/TablePoints.h"

namespace zeq {

// What the analog outputs and inputs share: signal, unit, a point table and a calibration table
// (members ending in _Cal), each form of them named after the channel's kind. The outputs add
// the accumulation flag; where a text holds it, it follows the point count.
class AnalogChannel : public TablePoints {
public:
    Output_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Output_EU unit) { m_engineeringUnit = unit; }
    Signal_Type Signal() const { return m_signal; }
    void setSignal(Signal_Type signal) { m_signal = signal; }
    int16_t Channel() const { return m_channel; }
    void setChannel(int16_t channel) { m_channel = channel; }
    int16_t Index_Cal() const { return m_cal.Index(); }
    void setIndex_Cal(int16_t index) { m_cal.setIndex(index); }

    void Add_Cal(double X, double Y) { m_cal.Add(X, Y); }
    // Every slot of the storage, 0 to the capacity, also those beyond the count.
    QList<XYPoint> Rows() const { return m_points.Rows(); }
    QList<XYPoint> Rows_Cal() const { return m_cal.Rows(); }
    XYPoint Item_Cal(int16_t vntIndexKey) const { return m_cal.Item(vntIndexKey); }
    int32_t Count_Cal() const { return m_cal.Count(); }
    void Clear_Cal() { m_cal.Clear(); }

    // The fingerprint: signal, unit, count, [flag,] points, calibration count and points.
    QString toString() const;
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    QString PointToStringDelimited_Cal(const QString& sColDelim) {
        return m_cal.PointToStringDelimited(sColDelim);
    }
    bool LoadRS485Points(const QString& sPoints);
    bool LoadRS485Points_Cal(const QString& sPoints);

    // The channel's element at one TAB.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oF` is the channel's element (its tables told apart by the Points names) or a Points
    // element handed over (its rows fill both tables); channel and cursors stay.
    void LoadXML(const pugi::xml_node& oF);

    QString getRS485(bool emulatorMode) const;
    // Loads the settings and the point table only, after a note that the calibration table
    // is not taken; the table is not cleared first.
    bool LoadRS485(const QStringList& arProfile, bool emulatorMode);

    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the columns and every point of both tables were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);

protected:
    struct Kind {
        QString name;          // element, Points and message name: "AnalogOutput"
        QString columnPrefix;  // profile-row columns and child tables: "AnalOut"
        bool accumulation;     // the kind has the accumulation flag
    };

    explicit AnalogChannel(Kind kind)
        : TablePoints(PointTable::ChannelCapacity), m_kind(std::move(kind)) {}

    bool m_setAccumulation = false;

private:
    QString where(const char* member) const;
    QString channelName(const char* suffix) const;
    // Signal, unit, count and (for the outputs) the flag, each followed by `delimiter`.
    QString settingsText(const QString& delimiter) const;

    Kind m_kind;
    Output_EU m_engineeringUnit{0};
    Signal_Type m_signal{0};
    int16_t m_channel = 1;
    PointTable m_cal{PointTable::ChannelCapacity};
};

}  // namespace zeq
