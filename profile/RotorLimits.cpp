/*
 * Moves a rotor's two frequency limits between memory and a history row, under the column names
 * its subclass supplied.
 */
#include "profile/RotorLimits.h"

#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"

namespace zeq {

void RotorLimits::LoadRecordset(const HistoryRow& Rs, QSqlDatabase&) {
    trapErrors(m_names.className + QStringLiteral(":LoadRecordset"), [&] {
        // A column that yields no value leaves its limit as it was.
        RowValue::read(Rs, m_names.minColumn, m_minHz);
        RowValue::read(Rs, m_names.maxColumn, m_maxHz);
    });
}

bool RotorLimits::saveToDb(HistoryRow& Rs, QSqlDatabase&) {
    return trapErrors(m_names.className + QStringLiteral(":saveToDb"), [&] {
        Rs.setValue(m_names.minColumn, RowValue::asStored(m_minHz));
        Rs.setValue(m_names.maxColumn, RowValue::asStored(m_maxHz));
    });
}

}  // namespace zeq
