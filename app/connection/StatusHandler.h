#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "profile/ProfileParameterID.h"
#include "profile/udtReportItem.h"
#include "statusgrid/udtGrdItem.h"

class QLineEdit;

namespace zeq {

class MeterInfo;
class Profile;
class tviStatora;

// What the editor holds when a status answer arrives.
struct StatusScreen {
    Profile& profile;
    tviStatora& grid;
    QString txtBusID;         // the bus id box's text
    bool Connected;           // polling is on
    int32_t MeterListNumber;  // the shown meter's position from 1; 0 = none
};

// What an answer means for the editor.
struct StatusOutcome {
    // The answer was taken: the link is alive (MarkLinkAlive).
    bool answered = false;
    // It was the poll cycle's last answer: the next poll may go (bPollPending = False), and a
    // running status log writes its line.
    bool cycleEnd = false;
};

// Takes the live status answers of both report styles into the profile and the status grid,
// and recognises the last answer of a poll cycle by markers that name the answer expected last.
class StatusHandler {
public:
    // Receives the report of a failed answer (the program's LogError).
    using ErrorReport = std::function<void(const QString& text)>;

    explicit StatusHandler(ErrorReport logError) : m_logError(std::move(logError)) {}

    // An old-style answer "value:EU:counts" to the run poll: taken only from the bus id in the
    // box (compared as text) while polling. The whole text is stored as the value of the report
    // row of that pid (status id pid + 300): a device row of the profile, or a row of the meter
    // with that id when the profile holds it. The grid shows it when the answer is the shown
    // meter's ("00" when none is shown). A pid of no status item is ignored.
    StatusOutcome updateStatus(const StatusScreen& screen, const QString& BusID,
                               const QString& meterID, const QString& sText,
                               ProfileParameterID iPID);
    // A new-style answer to a report-mask request, from any bus id while polling. Items 0 to 15
    // go to the profile's report rows, items 16 to 54 to the shown meter's row (item - 16),
    // none when no meter is shown; the grid shows every answer. A report whose block and mask
    // name no item is ignored.
    StatusOutcome updateStatusReport(const StatusScreen& screen, const QString& BusID,
                                     const QString& meterID, const QString& sValue,
                                     const QString& EU, const QString& Count, int16_t ReportBlock,
                                     const QString& BitMask);

    // Sets the markers to the answer expected last: in the new style the enabled item with the
    // highest mask in the highest block that has one, in the old style the enabled row with the
    // highest pid, on meter 1 (on meter 0, the poll's own, when the new style shows no meter).
    void PresetMarkers(Profile& profile, int32_t MeterListNumber, bool bOldReportStyle);

    int16_t iLastMeter() const { return m_iLastMeter; }
    // The old style's highest pid, the new style's highest item.
    int32_t lLastItem() const { return m_lLastItem; }
    int16_t iLastBlock() const { return m_iLastBlock; }
    // An unsigned 32-bit mask.
    double dLastMask() const { return m_dLastMask; }

    // "value:EU:counts" into Value, EU and Counts; missing fields empty, further ones dropped.
    static udtGrdItem SplitStatusText(const QString& text);
    // The bus id box turns green and the status line says "Connected to ZEQ (BusID:" id ")".
    static void MarkLinkAlive(QLineEdit& txtBusID,
                              const std::function<void(const QString&)>& status);
    // The bus id box turns red: polling is off, or the device has stopped answering.
    static void MarkLinkDown(QLineEdit& txtBusID);
    // The status text of the link's state: `lead` + " ZEQ (BusID:" + the box's id + ")".
    static QString BusText(const QString& lead, const QLineEdit& txtBusID);

private:
    StatusOutcome takeStatus(const StatusScreen& screen, const QString& meterID,
                             const QString& sText, ProfileParameterID iPID);
    StatusOutcome takeReport(const StatusScreen& screen, const QString& meterID,
                             const udtGrdItem& value, int16_t ReportBlock, const QString& BitMask);
    void raiseStatusMarkers(int16_t meter, int32_t pid);
    void raiseReportMarkers(int16_t meter, int16_t row, int16_t block, double mask);
    void presetFromRow(const udtReportItem& row, bool bOldReportStyle, int32_t& x);
    // Runs `take`; a failure is reported as "Error in frmSimpleView:" procedure and takes nothing.
    template <typename Take>
    StatusOutcome trapped(const char* procedure, const Take& take);

    ErrorReport m_logError;
    int16_t m_iLastMeter = 1;
    int32_t m_lLastItem = 0;
    int16_t m_iLastBlock = 1;
    double m_dLastMask = 0;
};

}  // namespace zeq
