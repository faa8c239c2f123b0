#pragma once

#include <QList>
#include <QPair>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/reports/CalDataHost.h"
#include "profile/udtCalData.h"

class QComboBox;
class QMenu;
class QTemporaryDir;

namespace Ui {
class frmCalData;
}

namespace zeq {

// "Kestrix Calibration Data": the calibration records the connected device keeps, listed by
// index and identifier, each shown as its field tags and its data table, copied, reported,
// exported and cleared. Records come from the editor's profile, which caches every record the
// link delivers. Each request waits for its answer, and the link is the window's until the wait
// ends. The main window keeps the object; closing hides it, and showing it again
// loads it anew, which lists the records again.
class frmCalData : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t WaitMs = 15000;
    static inline const QString MeterId = QStringLiteral("01");

    explicit frmCalData(CalDataHost host, QWidget* parent = nullptr);
    ~frmCalData() override;

    // Shown and not closed since: the link's answers reach only a loaded window.
    bool isLoaded() const { return m_loaded; }

    // What the main window's handlers of the link's calibration events use.
    QComboBox& cmbIndex() const;
    // One identifier answer: the end mark ends the listing (the wait and the hourglass end,
    // entry 0 is selected); any other appends its entry and asks for the next identifier.
    void IdentifierReceived(int16_t Index, const QString& sID);
    void tmrWaitOff();
    bool tmrWaitRunning() const { return m_waitTimer != 0; }
    void setNormalPointer();
    // Reads the selected record again, or lists the records when the list's text is empty.
    void cmdRefresh_Click();
    // Shows a record that arrived (and, in a refresh-all sweep, asks for the next one).
    void refreshDataView(int16_t Index, const udtCalData& uData);
    // The sweep is over: the entry selected when it began is selected again.
    void EndRefreshAll();
    // Every expiry of the program's timers: true when the id is the wait's own (and taken).
    bool timerFired(int32_t id);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Init();
    void tmrWaitOn();
    void tmrWait_Timer();
    // The link for the window's next request: it is held until the wait ends; false, with the
    // refusal on the status line, while another job holds it.
    bool takeLink();
    void setBusyPointer();
    void cmbIndex_Click();
    void selectEntry(int position);
    // The entry whose text the list shows; -1 when none is (an empty list, or typed text).
    int selected() const;
    int16_t itemData(int position) const;
    udtCalData cached(int16_t index) const;
    // Gives the status line's reason and returns false when no entry is selected.
    bool needSelection() const;
    void showRecord(const udtCalData& uData);
    void cmdRefreshAll_Click();
    void cmdCopy_Click();
    void cmdCopyAll_Click();
    void cmdCreateReport_Click();
    void cmdExportToExcel_Click();
    void cmdExportToExcelAll_Click();
    void clearInDevice(bool wholeRecord);
    void grdData_MouseUp(int16_t button);
    void mnuHideColumn_Click();
    void mnuShowAllColumns_Click();
    // Runs a procedure under its error rule: a message box "Error in frmCalData : " + name,
    // CR LF and the description, then the normal pointer.
    void trap(const char* procedure, const std::function<void()>& body);
    // One sheet per (sheet name, list position), written to a new .xlsx file in the window's
    // export folder and opened.
    void exportRecords(const QList<QPair<QString, int>>& sheets);

    std::unique_ptr<Ui::frmCalData> ui;
    CalDataHost m_host;
    QMenu* m_mnuRightClick;
    bool m_loaded = false;
    bool bRefreshAll = false;
    int16_t iRefreshAllIndex = 0;
    int32_t m_waitTimer = 0;
    int16_t m_lastListed = -1;     // the last index the listing appended
    int16_t m_sweepRequested = 0;  // the last record a sweep asked for
    std::unique_ptr<QTemporaryDir> m_exports;  // the exported workbooks, until the window closes
};

}  // namespace zeq
