#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "app/reports/CalDataEvents.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class frmMain;
class Profile;

// The main window's handlers of the link control's signals: the one place where they are
// connected. Each handler forwards an event to the window that needs it, tested for at the
// event; an event for a window that is not open changes nothing in it.
class LinkEvents : public QObject {
    Q_OBJECT
public:
    // Connects the signals of the main window's link; they stay connected for its life.
    explicit LinkEvents(frmMain& main);

    // A failure of the link: the status line and the Errors window say why, polling stops and
    // the transfer toolbar is free again; a request waiting for its reply waits no more.
    void comm_sendError(const QString& BusID, const QString& Description);
    // A whole profile read: into the editor (a read) or on to the write (a synch); after a read
    // the device is asked for its firmware program checksum.
    void comm_ProfileReadAll(const QString& BusID, const QString& meterID,
                             const std::shared_ptr<zeq::Profile>& profile);
    // Each item of a read-all and each step of a write-all: the transfer's watchdog starts
    // anew, the status line shows the frame (unless a refusal was just written there) and the
    // progress bar its parameter id.
    void comm_ProfileProgress(int16_t iCurrent, const QString& sMessage);
    void comm_ProfileWriteAllFinished(const QString& BusID, const QString& meterID);
    // The connection went: a poll or a request waiting for its answer is given up.
    void comm_Offline(const QString& BusID);
    // A single parameter's answer: the device clock for the Options window, the bus id,
    // revision and GUID for the device scan.
    void comm_Profile(const QString& BusID, const QString& meterID, const QString& Profile,
                      ProfileParameterID ipid);
    void comm_Status(const QString& BusID, const QString& meterID, const QString& Status,
                     ProfileParameterID ipid);
    // The two firmware checksums are kept in the editor's profile (the program checksum's
    // answer asks for the table checksum); every other report goes to the editor.
    void comm_StatusReport(const QString& BusID, const QString& meterID, const QString& Value,
                           const QString& EU, const QString& Count, int16_t ReportBlock,
                           const QString& BitMask);
    void comm_CommandReceived(const QString& sCommand, const QString& sMessage);
    // The device answered "OK" to a run poll: it reports by mask.
    void comm_UseReportMask();
    // The device answered "OK" to a report-mask request: it takes run polls.
    void comm_DoNotUseReportMask();

    // A reply the link took for none: a row of the Errors window, one for a run of the same.
    void comm_replyIgnored(const QString& BusID, const QString& Description);

    // A reply frame: a request waiting for its reply has it, and a poll answered by a frame of no
    // items is told so.
    void comm_commReceived(const QString& BusID, const QString& meterID, const QString& sText);

private:
    // Any reply from the device: a request waiting for its reply has it.
    void replied();
    void switchReportStyle(bool asOld);
    void connectCalData();

    frmMain& m_main;
    // The calibration records: cached in the editor's profile, shown in the open window.
    CalDataEvents m_calData;
};

}  // namespace zeq
