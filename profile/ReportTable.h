#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "profile/udtReportItem.h"

namespace zeq {

// The rows and the two report masks of a report table, with the row and mask operations that
// the profile and every meter share. A row with bits is enabled exactly when its bits are set in
// its mask, as long as only the mask-aware operations touch it; the masks may hold further bits.
// Masks are doubles holding signed 32-bit patterns: every bit operation converts first, and a
// value beyond 32 bits is an overflow.
class ReportTable {
public:
    // What switching a row does with a mask that cannot be converted: raise the overflow, or
    // skip that mask's update and still update the other one.
    enum class MaskOverflow { Raise, Skip };

    explicit ReportTable(MaskOverflow policy) : m_policy(policy) {}

    const QList<udtReportItem>& rows() const { return m_rows; }
    void setRows(QList<udtReportItem> rows) { m_rows = std::move(rows); }
    // The highest row index: the number of rows less one.
    int16_t upperBound() const { return int16_t(m_rows.size() - 1); }
    // n + 1 blank rows for n >= 0; a negative n does nothing.
    void setUpperBound(int16_t n);

    // The row; an empty record outside the table. Valid until the table's rows change.
    const udtReportItem& item(int16_t index) const;
    // Outside the table these do nothing.
    void setValue(int16_t index, const QString& value);
    void setEU(int16_t index, const QString& value);
    void setCounts(int16_t index, const QString& value);
    // `Enabled` alone, the masks left as they are (the codec's flags, the loaders).
    void setEnabledOnly(int16_t index, bool enabled);
    // `Enabled` and the row's bits in both masks.
    void setEnabled(int16_t index, bool enabled);

    double mask1() const { return m_mask1; }
    double mask2() const { return m_mask2; }
    // Stores the mask, then every row with a bit in it follows it.
    void setMask1(double mask);
    void setMask2(double mask);
    // Both masks from a mask text ("40020F00:00000003"; an empty text clears both). A text that
    // cannot be read shows "Error in setting <owner> report mask (<text>)" and clears both.
    void setMasksFromText(const QString& text, const QString& owner);

    // Mask 1 ":" mask 2, each as eight upper-case hexadecimal digits of its 32-bit pattern.
    static QString maskText(int32_t mask1, int32_t mask2);
    // The mask or bit value as a signed 32-bit integer; Overflow beyond that.
    static int32_t bits(double value);

private:
    udtReportItem* row(int16_t index);
    void followMask(double udtReportItem::*bitField, double mask);
    void updateMask(double& mask, double bitMask, bool set) const;

    MaskOverflow m_policy;
    QList<udtReportItem> m_rows;
    double m_mask1 = 0;
    double m_mask2 = 0;
};

}  // namespace zeq
