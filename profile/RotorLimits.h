#pragma once

#include <QSqlDatabase>
#include <QString>
#include <pugixml.hpp>

#include "profile/HistoryRow.h"

namespace zeq {

// The columns and message name that tell rotor A and rotor B apart.
struct RotorLimitsNames {
    QString minColumn;
    QString maxColumn;
    QString className;
};

// The frequency limits of one rotor, in hertz. The rotors carry no point table: the table
// members are stubs with the shape the linearization's other parts have.
class RotorLimits {
public:
    double MinHz() const { return m_minHz; }
    void setMinHz(double hz) { m_minHz = hz; }
    double MaxHz() const { return m_maxHz; }
    void setMaxHz(double hz) { m_maxHz = hz; }

    QString xml() const { return {}; }
    void LoadXML(const pugi::xml_node&) {}
    QString getRS485Points(bool) const { return {}; }
    bool LoadRS485Points(const QString&) { return true; }
    void LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    // True when both limits were written into the row.
    bool saveToDb(HistoryRow& Rs, QSqlDatabase& conn);
    QString toString() const { return {}; }
    QString toStringDelimited(const QString&, const QString&) const { return {}; }
    void Clear() {}

protected:
    explicit RotorLimits(RotorLimitsNames names) : m_names(std::move(names)) {}

private:
    RotorLimitsNames m_names;
    double m_minHz = 0;
    double m_maxHz = 0;
};

}  // namespace zeq
