#pragma once

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "profile/HistoryRow.h"
#include "profile/TablePoints.h"

namespace zeq {

// A meter's frequency-ratio table with its four error settings.
class FreqRatio : public TablePoints {
public:
    double ErrorRange() const { return m_errorRange; }
    void setErrorRange(double value) { m_errorRange = value; }
    double ErrorTimer() const { return m_errorTimer; }
    void setErrorTimer(double value) { m_errorTimer = value; }

    // The Points fragment "freqRatio" at three TABs; empty without points.
    void xml(XmlWriter& out) const;
    QString xml() const { return XmlWriter::textOf(*this); }
    // `oNode` is the Points element. Raises to the caller.
    void LoadXML(const pugi::xml_node& oNode);
    QString getRS485Points(bool emulatorMode) const;
    bool LoadRS485Points(const QString& sPoints) {
        return m_points.LoadRS485Points(sPoints, QStringLiteral("FreqRatio:LoadRS485Points"));
    }
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when the error settings and every point were written.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);
    // Count and the points, no separators; empty without points.
    QString toString() const;
    QString toStringDelimited(const QString& sColDelim, const QString& sRowDelim) const {
        return m_points.toStringDelimited(sColDelim, sRowDelim);
    }
    QString PointToStringDelimited(const QString& sColDelim) {
        return m_points.PointToStringDelimited(sColDelim);
    }

    double ErrorOutputFreq() const { return m_errorOutputFreq; }
    void setErrorOutputFreq(double value) { m_errorOutputFreq = value; }
    double ErrorDisplayPercent() const { return m_errorDisplayPercent; }
    void setErrorDisplayPercent(double value) { m_errorDisplayPercent = value; }

private:
    double m_errorRange = 0;
    double m_errorTimer = 0;
    double m_errorOutputFreq = 0;
    double m_errorDisplayPercent = 0;
};

}  // namespace zeq
