#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <pugixml.hpp>

#include "profile/ChannelEnums.h"
#include "profile/HistoryRow.h"
#include "profile/PointTable.h"

namespace zeq {

// One frequency output channel of the device (1 or 2): its unit, its accumulation flag and a
// point table. The channel number names its XML attribute, its profile-row columns
// (FreqOut<c>EU, FreqOut<c>SetAccumulation) and its child table (FreqOut<c>).
class FrequencyOutputs {
public:
    FrequencyOutputs() = default;

    int16_t Index() const { return m_points.Index(); }
    void setIndex(int16_t index) { m_points.setIndex(index); }
    Output_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Output_EU unit) { m_engineeringUnit = unit; }
    int16_t Channel() const { return m_channel; }
    void setChannel(int16_t channel) { m_channel = channel; }
    bool SetAccumulation() const { return m_setAccumulation; }
    void setSetAccumulation(bool on) { m_setAccumulation = on; }

    void Add(double X, double Y) { m_points.Add(X, Y); }
    XYPoint Item(int16_t vntIndexKey) const { return m_points.Item(vntIndexKey); }
    int32_t Count() const { return m_points.Count(); }
    void Clear() { m_points.Clear(); }

    // The fingerprint: unit, count, flag, then X and Y of every point, no separators.
    QString toString() const;
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    bool LoadRS485Points(const QString& sPoints);

    // The FrequencyOutput element at one TAB.
    QString xml() const;
    // `oF` is the channel's element or a Points element handed over; channel and cursor stay.
    void LoadXML(const pugi::xml_node& oF);

    QString getRS485(bool emulatorMode) const;
    // Unit, flag, point count and points; the table is not cleared first.
    bool LoadRS485(const QStringList& arProfile, bool emulatorMode);

    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the columns and every point were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);

private:
    QString channelName(const char* suffix) const;
    // Unit, count and flag, each followed by `delimiter`.
    QString settingsText(const QString& delimiter) const;

    Output_EU m_engineeringUnit{0};
    int16_t m_channel = 1;
    bool m_setAccumulation = false;
    PointTable m_points{PointTable::ChannelCapacity};
};

}  // namespace zeq
