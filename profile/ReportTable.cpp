/*
 * Keeps the rows' flags and the two bit masks in step from either side. Switching a row goes
 * through setEnabled into updateMask, which sets or clears its bits in both masks; storing a mask
 * goes through followMask, which switches the rows with bits there by the same setEnabled. Rows
 * need their bits before a mask is stored, since followMask passes over rows without them.
 */
#include "profile/ReportTable.h"

#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modCommon.h"
#include "common/modTVIcommon.h"

namespace zeq {

void ReportTable::setUpperBound(int16_t n) {
    if (n < 0) return;
    m_rows = QList<udtReportItem>(n + 1);
}

udtReportItem* ReportTable::row(int16_t index) {
    if (index < 0 || index >= m_rows.size()) return nullptr;
    return &m_rows[index];
}

const udtReportItem& ReportTable::item(int16_t index) const {
    static const udtReportItem none;
    if (index < 0 || index >= m_rows.size()) return none;
    return m_rows[index];
}

void ReportTable::setValue(int16_t index, const QString& value) {
    if (udtReportItem* r = row(index)) r->Value = value;
}

void ReportTable::setEU(int16_t index, const QString& value) {
    if (udtReportItem* r = row(index)) r->EU = value;
}

void ReportTable::setCounts(int16_t index, const QString& value) {
    if (udtReportItem* r = row(index)) r->Counts = value;
}

void ReportTable::setEnabledOnly(int16_t index, bool enabled) {
    if (udtReportItem* r = row(index)) r->Enabled = enabled;
}

int32_t ReportTable::bits(double value) {
    return ValueText::roundToInt32(value);
}

void ReportTable::updateMask(double& mask, double bitMask, bool set) const {
    try {
        // Both conversions come before the assignment, so an overflow leaves the mask as it was.
        // With mask 5 and row bits 4, setting gives 5 and clearing gives 1.
        const int32_t current = bits(mask);
        const int32_t rowBits = bits(bitMask);
        mask = double(set ? (current | rowBits) : (current & ~rowBits));
    } catch (const VbError& e) {
        if (m_policy == MaskOverflow::Raise || e.number() != VbError::Overflow) throw;
    }
}

void ReportTable::setEnabled(int16_t index, bool enabled) {
    udtReportItem* r = row(index);
    if (!r) return;
    r->Enabled = enabled;
    updateMask(m_mask1, r->BitMask1, enabled);
    updateMask(m_mask2, r->BitMask2, enabled);
}

void ReportTable::followMask(double udtReportItem::*bitField, double mask) {
    const int16_t last = upperBound();
    for (int16_t i = 0; i <= last; ++i) {
        const double rowBits = m_rows[i].*bitField;
        if (rowBits == 0) continue;
        // One shared bit enables the row, and setEnabled then writes its bits to both masks: row
        // bits 3 under mask 1 leave 3 stored. The test uses the mask passed in, so later rows do
        // not see the added bit.
        setEnabled(i, (bits(rowBits) & bits(mask)) != 0);
    }
}

void ReportTable::setMask1(double mask) {
    m_mask1 = mask;
    followMask(&udtReportItem::BitMask1, mask);
}

void ReportTable::setMask2(double mask) {
    m_mask2 = mask;
    followMask(&udtReportItem::BitMask2, mask);
}

void ReportTable::setMasksFromText(const QString& text, const QString& owner) {
    if (text.isEmpty()) {
        setMask1(0);
        setMask2(0);
        return;
    }
    try {
        const QStringList parts = text.split(u':');
        setMask1(modTVIcommon::HexToLong(parts[0]));
        // A text without a colon sets mask 1 and clears mask 2.
        setMask2(parts.size() > 1 ? modTVIcommon::HexToLong(parts[1]) : 0);
    } catch (const VbError& e) {
        Notifier::reportError(QStringLiteral("setting %1 report mask (%2)").arg(owner, text), e);
        setMask1(0);
        setMask2(0);
    }
}

QString ReportTable::maskText(int32_t mask1, int32_t mask2) {
    const auto hex = [](int32_t m) {
        // The unsigned cast makes -1 come out as FFFFFFFF, without a minus sign.
        return modCommon::ZeroPad(QString::number(uint32_t(m), 16).toUpper(), 8);
    };
    return hex(mask1) + u':' + hex(mask2);
}

}  // namespace zeq
