/*
 * Carries a meter's frequency-ratio points to and from XML and the history database, and renders
 * them as device text and a fingerprint. The four error settings travel through the database row
 * alone, so comparing fingerprints does not show a change in them.
 */
#include "profile/FreqRatio.h"

#include "common/modGUID.h"
#include "profile/ErrorTrap.h"
#include "profile/RowValue.h"

namespace zeq {

namespace {
const QString kTable = QStringLiteral("FreqRatio");
const QString kRangeColumn = QStringLiteral("LinFreqRatioErrRange");
const QString kTimerColumn = QStringLiteral("LinFreqRatioErrTimer");
const QString kOutputFreqColumn = QStringLiteral("LinFreqRatioErrorOutputFreq");
const QString kDisplayPercentColumn = QStringLiteral("LinFreqRatioErrorDisplayPercent");
}  // namespace

void FreqRatio::xml(XmlWriter& out) const {
    m_points.xml(out, QStringLiteral("freqRatio"), modGUID::Tab3);
}

void FreqRatio::LoadXML(const pugi::xml_node& oNode) {
    m_points.LoadXML(oNode, PointTable::RowsOfPoints);
}

// Without points the text still starts with "0}", whereas toString gives an empty string.
QString FreqRatio::getRS485Points(bool) const {
    return QString::number(Count()) + u'}' + m_points.getRS485();
}

void FreqRatio::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    trapErrors(QStringLiteral("FreqRatio:LoadRecordset"), [&] {
        // The settings are read one by one before the points, so a failure keeps those already
        // read and skips the rest.
        RowValue::read(Rs, kRangeColumn, m_errorRange);
        RowValue::read(Rs, kTimerColumn, m_errorTimer);
        RowValue::read(Rs, kOutputFreqColumn, m_errorOutputFreq);
        RowValue::read(Rs, kDisplayPercentColumn, m_errorDisplayPercent);
        m_points.LoadRecordset(conn, kTable, Rs.id());
    });
}

bool FreqRatio::saveToDb(HistoryRow& Rs, QSqlDatabase& conn) {
    return trapErrors(QStringLiteral("FreqRatio:saveToDb"), [&] {
        // Sets the columns in Rs only; they are written when its update runs.
        Rs.setValue(kRangeColumn, RowValue::asStored(m_errorRange));
        Rs.setValue(kTimerColumn, RowValue::asStored(m_errorTimer));
        Rs.setValue(kOutputFreqColumn, RowValue::asStored(m_errorOutputFreq));
        Rs.setValue(kDisplayPercentColumn, RowValue::asStored(m_errorDisplayPercent));
        m_points.saveToDb(conn, kTable, Rs.id());
    });
}

QString FreqRatio::toString() const {
    if (Count() == 0) return {};
    return QString::number(Count()) + m_points.toString();
}

}  // namespace zeq
