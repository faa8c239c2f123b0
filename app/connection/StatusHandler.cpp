/*
 * Stores live status answers, shows them in the grid and tells the caller when a poll cycle is
 * complete. PresetMarkers has to run before a cycle to set the answer expected last; each answer
 * then passes its entry check, runs under trapped, is matched to a status item, stored in the
 * profile or a meter, and compared with the markers. Old-style answers compare meter and pid,
 * new-style ones meter, block and mask. Both use the same marker fields, so one cycle must keep to
 * one style.
 */
#include "app/connection/StatusHandler.h"

#include <QLineEdit>
#include <QPalette>

#include "app/base/modCommonRoutines.h"
#include "app/connection/StatusItems.h"
#include "common/VbError.h"
#include "common/modGUID.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"

namespace zeq {

namespace {

const QColor kAliveColour(0x00, 0xFF, 0x00);
const QColor kDownColour(0xFF, 0x00, 0x00);

void paintBox(QLineEdit& box, const QColor& colour) {
    // Every live answer paints the box: a palette set anew re-resolves the widget's palette.
    if (box.palette().color(QPalette::Base) == colour) return;
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

// The meter id of an answer as the number the markers compare: hexadecimal, as the device
// numbers its meters ("0A" is 10).
int16_t meterNumber(const QString& meterID) {
    bool ok = false;
    const int value = meterID.toInt(&ok, 16);
    // "1F" gives 31; empty text, a non-hex digit or "100" (256) throws, and trapped turns that
    // into an untaken answer.
    if (!ok || value < 0 || value > 0xFF) throw VbError::typeMismatch();
    return int16_t(value);
}

QString paddedID(QString meterID) {
    return modGUID::PadID(meterID);
}

std::shared_ptr<MeterInfo> shownMeter(const StatusScreen& screen) {
    return screen.profile.Meters()->find(screen.MeterListNumber);
}

// The id of the meter the editor shows; "00", the poll's own, when it shows none.
QString shownMeterID(const StatusScreen& screen) {
    const std::shared_ptr<MeterInfo> meter = shownMeter(screen);
    return meter ? meter->IDinZEQ() : QStringLiteral("00");
}

// Stores the text as the value of the row that reports `pid`, as the status id pid + 300 does.
void setValueOfPid(ReportRows& table, ProfileParameterID pid, const QString& text) {
    // ReportItemCount is the highest row index, not a number of rows, hence <=; the first row with
    // the pid takes the text.
    for (int16_t i = 0; i <= table.ReportItemCount(); ++i) {
        if (table.ReportItem(i).PID != pid) continue;
        table.ReportItemSetValue(i, text);
        return;
    }
}

void setReport(ReportRows& table, int16_t row, const udtGrdItem& value) {
    table.ReportItemSetValue(row, value.Value);
    table.ReportItemSetEU(row, value.EU);
    table.ReportItemSetCounts(row, value.Counts);
}

void showItem(tviStatora& grid, int16_t row, const udtGrdItem& value) {
    grid.setRowIsHidden(row, false);
    grid.setItemValue(row, value.Value);
    grid.setItemEU(row, value.EU);
    grid.setItemCounts(row, value.Counts);
}

}  // namespace

// Runs one answer's work and turns a std::exception into a log entry plus a default outcome with
// both flags false. Nothing is rolled back: values stored before the throw stay.
template <typename Take>
StatusOutcome StatusHandler::trapped(const char* procedure, const Take& take) {
    try {
        return take();
    } catch (const std::exception& e) {
        m_logError(QStringLiteral("Error in frmSimpleView:") + QLatin1String(procedure) +
                   QStringLiteral("\r\n") + errorDescription(e));
        return {};
    }
}

StatusOutcome StatusHandler::updateStatus(const StatusScreen& screen, const QString& BusID,
                                          const QString& meterID, const QString& sText,
                                          ProfileParameterID iPID) {
    if (BusID != screen.txtBusID || !screen.Connected) return {};
    return trapped("updateStatus", [&] { return takeStatus(screen, meterID, sText, iPID); });
}

StatusOutcome StatusHandler::updateStatusReport(const StatusScreen& screen, const QString&,
                                                const QString& meterID, const QString& sValue,
                                                const QString& EU, const QString& Count,
                                                int16_t ReportBlock, const QString& BitMask) {
    if (!screen.Connected) return {};
    udtGrdItem value;
    value.Value = sValue;
    value.EU = EU;
    value.Counts = Count;
    return trapped("updateStatusReport",
                   [&] { return takeReport(screen, meterID, value, ReportBlock, BitMask); });
}

StatusOutcome StatusHandler::takeStatus(const StatusScreen& screen, const QString& meterID,
                                        const QString& sText, ProfileParameterID iPID) {
    const std::optional<int16_t> row = StatusItems::RowFromPID(iPID);
    if (!row) return {};
    // Converted before anything is stored, so a malformed id leaves profile, grid and markers as
    // they were.
    const int16_t meter = meterNumber(meterID);
    const QString id = paddedID(meterID);
    // A meter item goes to the meter with the answer's id, shown or not; if the profile lacks that
    // meter the value isn't stored, yet the answer still counts for the markers.
    if (StatusItems::IsDeviceItem(*row, true)) {
        setValueOfPid(screen.profile, iPID, sText);
    } else if (const std::shared_ptr<MeterInfo> owner = screen.profile.Meters()->find(id)) {
        setValueOfPid(*owner, iPID, sText);
    }
    raiseStatusMarkers(meter, int32_t(iPID));
    // The grid gets the text split into its fields, while the report row keeps it whole. Ignoring
    // case lets "0a" match "0A".
    if (id.compare(shownMeterID(screen), Qt::CaseInsensitive) == 0)
        showItem(screen.grid, *row, SplitStatusText(sText));
    return {true, int32_t(iPID) == m_lLastItem && meter == m_iLastMeter};
}

StatusOutcome StatusHandler::takeReport(const StatusScreen& screen, const QString& meterID,
                                        const udtGrdItem& value, int16_t ReportBlock,
                                        const QString& BitMask) {
    const double mask = modCommonRoutines::HexToDouble(BitMask);
    const std::optional<int16_t> row = StatusItems::RowFromReportBit(ReportBlock, mask);
    if (!row) return {};
    const int16_t meter = meterNumber(meterID);
    if (StatusItems::IsDeviceItem(*row, false)) {
        setReport(screen.profile, *row, value);
    } else if (const std::shared_ptr<MeterInfo> shown = shownMeter(screen)) {
        // Meter rows count from 0 in their own table: item 20 becomes row 20 - 16 = 4.
        setReport(*shown, int16_t(*row - StatusItems::FirstMeterItem(false)), value);
    }
    raiseReportMarkers(meter, *row, ReportBlock, mask);
    showItem(screen.grid, *row, value);
    return {true, meter == m_iLastMeter && ReportBlock == m_iLastBlock && mask == m_dLastMask};
}

// Raised before the end test, so an answer that raises them ends the cycle itself.
void StatusHandler::raiseStatusMarkers(int16_t meter, int32_t pid) {
    // A higher meter outranks any pid: with markers at meter 1, pid 320, an answer from meter 2
    // with pid 305 sets 2 and 305. A lower meter changes nothing.
    if (meter > m_iLastMeter) {
        m_iLastMeter = meter;
        m_lLastItem = pid;
    } else if (meter == m_iLastMeter && pid > m_lLastItem) {
        m_lLastItem = pid;
    }
}

void StatusHandler::raiseReportMarkers(int16_t meter, int16_t row, int16_t block, double mask) {
    if (meter > m_iLastMeter) {
        m_iLastMeter = meter;
        m_lLastItem = row;
        if (block > m_iLastBlock) {
            m_dLastMask = mask;
            m_iLastBlock = block;
        }
    } else if (meter == m_iLastMeter) {
        if (row > m_lLastItem) m_lLastItem = row;
        // Masks rank only within one block, as the same bit can name different items in blocks 1
        // and 2. With block 1 and mask 8 marked, mask 16 of block 1 becomes the new end.
        if (block == m_iLastBlock && mask > m_dLastMask) m_dLastMask = mask;
    }
}

void StatusHandler::PresetMarkers(Profile& profile, int32_t MeterListNumber, bool bOldReportStyle) {
    const std::shared_ptr<MeterInfo> meter = profile.Meters()->find(MeterListNumber);
    // Without a shown meter the new style polls meter "00", and its answers carry that id.
    m_iLastMeter = meter || bOldReportStyle ? 1 : 0;
    m_iLastBlock = 1;
    m_dLastMask = 0;
    m_lLastItem = 0;
    // Carried from row to row by reference: a disabled row leaves the previous value, which the
    // final comparison in presetFromRow then ignores.
    int32_t x = 0;
    for (int16_t i = 0; i <= profile.ReportItemCount(); ++i)
        presetFromRow(profile.ReportItem(i), bOldReportStyle, x);
    if (!meter) return;
    for (int16_t i = 0; i <= meter->ReportItemCount(); ++i)
        presetFromRow(meter->ReportItem(i), bOldReportStyle, x);
}

void StatusHandler::presetFromRow(const udtReportItem& row, bool bOldReportStyle, int32_t& x) {
    if (row.Enabled) {
        // Bit 31 is held as a negative number; Pattern makes it 2147483648, so it ranks above the
        // other bits instead of below zero.
        const double bit1 = StatusItems::Pattern(row.BitMask1);
        const double bit2 = StatusItems::Pattern(row.BitMask2);
        if (bOldReportStyle) {
            x = int32_t(row.PID);
        } else if (bit1 != 0) {
            x = StatusItems::RowFromReportBit(1, bit1).value_or(x);
            if (m_iLastBlock == 1 && bit1 > m_dLastMask) m_dLastMask = bit1;
        } else {
            x = StatusItems::RowFromReportBit(2, bit2).value_or(x);
            // The first block 2 row discards the mask gathered in block 1, since the higher block
            // ranks as later: block 2 with mask 1 outranks block 1 with mask 2147483648. Block 1
            // rows after it no longer touch the mask.
            if (m_iLastBlock < 2) {
                m_iLastBlock = 2;
                m_dLastMask = 0;
            }
            if (bit2 > m_dLastMask) m_dLastMask = bit2;
        }
    }
    if (x > m_lLastItem) m_lLastItem = x;
}

udtGrdItem StatusHandler::SplitStatusText(const QString& text) {
    const QStringList fields = text.split(u':');
    udtGrdItem item;
    // value() returns an empty string past the end of the list: "12.5:V" gives Value 12.5, EU V
    // and empty Counts.
    item.Value = fields.value(0);
    item.EU = fields.value(1);
    item.Counts = fields.value(2);
    return item;
}

void StatusHandler::MarkLinkAlive(QLineEdit& txtBusID,
                                  const std::function<void(const QString&)>& status) {
    // paintBox skips a box that is already green, but the status text is sent on each call.
    paintBox(txtBusID, kAliveColour);
    status(BusText(QStringLiteral("Connected to"), txtBusID));
}

void StatusHandler::MarkLinkDown(QLineEdit& txtBusID) {
    paintBox(txtBusID, kDownColour);
}

QString StatusHandler::BusText(const QString& lead, const QLineEdit& txtBusID) {
    return lead + QStringLiteral(" ZEQ (BusID:") + txtBusID.text() + QStringLiteral(")");
}

}  // namespace zeq
