#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/connection/StatusLog.h"
#include "app/connection/frmLogView.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zeq {

// The editor's status log block.
struct LogControls {
    QLineEdit& txtLogPath;
    QPushButton& cmdLogBrowse;
    QLineEdit& txtLogSampleRate;
    QRadioButton& optLogSampleRateSeconds;
    QComboBox& cmbLogStop;
    QLineEdit& txtLogSampleMax;
    QPushButton& cmdLogStart;
    QPushButton& cmdLogStop;
    QPushButton& cmdLogView;
    QPushButton& cmdLogWatch;
    QProgressBar& pbLog;
};

// The buttons of the editor's status log block: Start and Stop of the log, Browse for its file,
// View (the desktop's program for the file) and Watch (the Real Time Log window, one at a time,
// closed with the editor).
class StatusLogControls : public QObject {
    Q_OBJECT
public:
    // The host's progress and line callbacks are the block's own (the bar, the Real Time Log);
    // the Real Time Log is centred on `owner`.
    StatusLogControls(LogControls controls, StatusLogHost host, QWidget& owner,
                      QObject* parent = nullptr);
    ~StatusLogControls() override;

    StatusLog& log() { return m_log; }
    // The open Real Time Log, null when none is open.
    frmLogView* frmLogViewForm() const { return m_frmLogViewForm; }

    void cmdLogStart_Click();
    void cmdLogStop_Click() { m_log.cmdLogStop_Click(); }
    void cmdLogBrowse_Click();
    void cmdLogView_Click();
    void cmdLogWatch_Click();

private:
    StatusLogHost withBlock(StatusLogHost host);
    LogEntries entries() const;

    LogControls m_controls;
    QWidget& m_owner;
    std::function<QString()> m_BuildLogHeader;
    Services& m_services;
    StatusLog m_log;
    QPointer<frmLogView> m_frmLogViewForm;
};

}  // namespace zeq
