#pragma once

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

// One frequency output channel of the device (1 or 2): its unit, its accumulation flag and a
// point table. The channel number names its XML attribute, its profile-row columns
// (FreqOut<c>EU, FreqOut<c>SetAccumulation) and its child table (FreqOut<c>).
class FrequencyOutputs : public TablePoints {
public:
    FrequencyOutputs() : TablePoints(PointTable::ChannelCapacity) {}

    Output_EU EngineeringUnit() const { return m_engineeringUnit; }
    void setEngineeringUnit(Output_EU unit) { m_engineeringUnit = unit; }
    int16_t Channel() const { return m_channel; }
    void setChannel(int16_t channel) { m_channel = channel; }
    bool SetAccumulation() const { return m_setAccumulation; }
    void setSetAccumulation(bool on) { m_setAccumulation = on; }

    // The fingerprint: unit, count, flag, then X and Y of every point, no separators.
    QString toString() const;
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const;
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }
    bool LoadRS485Points(const QString& sPoints);

    // The FrequencyOutput element at one TAB.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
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
};

}  // namespace zeq
