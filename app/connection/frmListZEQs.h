#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/WindowHost.h"
#include "profile/ProfileParameterID.h"

namespace Ui {
class frmListZEQs;
}

namespace zeq {

class FlexGrid;
class TVcomm;

// What the scan window takes from the main window.
struct ScanHost {
    WindowHost window;
    TVcomm& comm;
    // Reads the whole profile of the device with this bus id into the editor.
    std::function<void(const QString& BusID)> getProfile;
};

// "Locate ZEQ": asks every bus id from 1 to 254 for its bus id, one every 20 ms on the locate
// timer, and lists each device that answers with its firmware revision and profile GUID, asked
// in turn while the scan waits; an answer that does not come within a step's time is marked
// "no answer" and the scan goes on. Get Profile reads the chosen device's profile into the
// editor. The link is the scan's while it runs; closing the window, or a read or write
// starting, aborts it. Once the scan has ended, the caption says when, and for a scan cut short
// at which bus id and by what.
class frmListZEQs : public QWidget {
    Q_OBJECT
public:
    explicit frmListZEQs(ScanHost host, QWidget* parent = nullptr);
    ~frmListZEQs() override;

    bool Active() const { return m_active; }
    // The last bus id asked; 0 while no scan runs.
    int16_t LastID() const { return m_lastID; }
    FlexGrid& grdZEQ() const;

    // Starts a scan from bus id 1 with an empty list (refused while another job holds the
    // link), or aborts the running one.
    void cmdRefresh_Click();
    // The locate timer's step: an answer awaited that did not come is marked, then the next
    // bus id is asked.
    void CheckNextID();
    // Cuts a running scan short; `by` names what did ("a profile write").
    void Abort(const QString& by);
    void cmdGetProfile_Click();
    // A single-parameter answer of the link: the scan takes bus ids (5), listing the device at
    // the bus id it answered at (the link takes an answer only from the bus id asked),
    // revisions (9) and GUIDs (1), each revision and GUID into the row of the bus id that
    // answered.
    void ProfileAnswer(const QString& BusID, const QString& meterID, const QString& value,
                       ProfileParameterID ipid);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Resize();
    // The scan stops; the caption says how it ended, and when.
    void endScan(const QString& how);
    void startLocateTimer(int32_t ms);
    void stopLocateTimer();
    // The data row listing this bus id, 0 when none does.
    int32_t rowOf(const QString& BusID) const;
    // The link paces itself; the pause lets the device finish its answer before the next ask.
    void askAfterPause(const QString& BusID, const QString& meterID, ProfileParameterID ipid);
    // The answer awaited did not come: its cell says so.
    void markUnanswered();

    std::unique_ptr<Ui::frmListZEQs> ui;
    ScanHost m_host;
    bool m_active = false;
    int16_t m_lastID = 0;
    // The revision or GUID asked of a device that answered its bus id.
    struct Awaited {
        QString BusID;
        ProfileParameterID ipid;
    };
    std::optional<Awaited> m_awaited;
};

}  // namespace zeq
