#pragma once

#include <QString>
#include <cstdint>

#include "profile/ReportTable.h"
#include "profile/udtReportItem.h"

namespace zeq {

// The report-row and mask members the profile and every meter offer alike, over their own
// report table; each owner adds its style switch and its mask text.
class ReportRows {
public:
    const udtReportItem& ReportItem(int16_t index) const { return m_report.item(index); }
    void ReportItemSetValue(int16_t index, const QString& value) {
        m_report.setValue(index, value);
    }
    void ReportItemSetEU(int16_t index, const QString& value) { m_report.setEU(index, value); }
    void ReportItemSetCounts(int16_t index, const QString& value) {
        m_report.setCounts(index, value);
    }
    // Sets Enabled and the row's bits in the masks; a mask beyond 32 bits raises Overflow (the
    // profile) or is left as it is (a meter).
    void ReportItemSetEnabled(int16_t index, bool value) { m_report.setEnabled(index, value); }
    // Enabled alone, the masks untouched (the document and history readers).
    void ReportItemSetEnabledOnly(int16_t index, bool value) {
        m_report.setEnabledOnly(index, value);
    }
    // The highest row index; the let makes n + 1 blank rows.
    int16_t ReportItemCount() const { return m_report.upperBound(); }
    void setReportItemCount(int16_t n) { m_report.setUpperBound(n); }
    double ReportMask1() const { return m_report.mask1(); }
    void setReportMask1(double mask) { m_report.setMask1(mask); }
    double ReportMask2() const { return m_report.mask2(); }
    void setReportMask2(double mask) { m_report.setMask2(mask); }
    void setReportMasks(const QString& sData) { m_report.setMasksFromText(sData, m_owner); }

protected:
    // `owner` names the table in the mask text's error messages ("profile", "meter").
    ReportRows(ReportTable::MaskOverflow policy, QString owner)
        : m_report(policy), m_owner(std::move(owner)) {}

    ReportTable m_report;

private:
    QString m_owner;
};

}  // namespace zeq
