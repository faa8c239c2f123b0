/*
 * Connects the log block's buttons to the StatusLog and carries what the log reports back to the
 * window. Start reads the entry fields into one LogEntries and hands it to the log, which reports
 * through two callbacks: progress goes to the bar, a written line to the Real Time Log window
 * while one exists. withBlock puts these callbacks into the host before the log takes it,
 * replacing those the caller set.
 */
#include "app/connection/StatusLogControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/base/FilePickers.h"
#include "app/base/ProgramState.h"
#include "app/services/Services.h"
#include "widgets/ScreenPlacement.h"

namespace zeq {

// Members are initialised in declaration order, so the header callback and the services are taken
// from host before it is moved into m_log. Declaring m_log ahead of them would make them read a
// moved-from host.
StatusLogControls::StatusLogControls(LogControls controls, StatusLogHost host, QWidget& owner,
                                     QObject* parent)
    : QObject(parent),
      m_controls(controls),
      m_owner(owner),
      m_BuildLogHeader(host.BuildLogHeader),
      m_services(host.services),
      m_log(withBlock(std::move(host))) {
    connect(&m_controls.cmdLogStart, &QPushButton::clicked, this,
            &StatusLogControls::cmdLogStart_Click);
    connect(&m_controls.cmdLogStop, &QPushButton::clicked, this,
            &StatusLogControls::cmdLogStop_Click);
    connect(&m_controls.cmdLogBrowse, &QPushButton::clicked, this,
            &StatusLogControls::cmdLogBrowse_Click);
    connect(&m_controls.cmdLogView, &QPushButton::clicked, this,
            &StatusLogControls::cmdLogView_Click);
    connect(&m_controls.cmdLogWatch, &QPushButton::clicked, this,
            &StatusLogControls::cmdLogWatch_Click);
}

StatusLogControls::~StatusLogControls() {
    // The Real Time Log goes with the editor.
    delete m_frmLogViewForm;
}

// Only stores the lambdas: it runs while m_log is being built, before m_frmLogViewForm is
// constructed, so neither may be called until the constructor is done.
StatusLogHost StatusLogControls::withBlock(StatusLogHost host) {
    host.showProgress = [this](int32_t value, int32_t maximum) {
        // Maximum first, since QProgressBar ignores a value outside its current range.
        m_controls.pbLog.setMaximum(maximum);
        m_controls.pbLog.setValue(value);
    };
    host.lineWritten = [this](const QString& line) {
        // The QPointer turns null when the window is destroyed, so later lines are skipped here.
        if (m_frmLogViewForm) m_frmLogViewForm->AddLine(line);
    };
    return host;
}

LogEntries StatusLogControls::entries() const {
    return {m_controls.txtLogPath.text(), m_controls.txtLogSampleRate.text(),
            m_controls.optLogSampleRateSeconds.isChecked(), m_controls.cmbLogStop.currentIndex(),
            m_controls.txtLogSampleMax.text()};
}

void StatusLogControls::cmdLogStart_Click() {
    m_log.cmdLogStart_Click(entries());
}

void StatusLogControls::cmdLogBrowse_Click() {
    const QString path = modTVIcommon::findFile(
        m_services.fileDialog, m_services.dialogs, QStringLiteral("Specify Log File"),
        QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"), 2, QStringLiteral(".txt"),
        m_controls.txtLogPath.text());
    // An empty path leaves the entry as it was.
    if (!path.isEmpty()) m_controls.txtLogPath.setText(path);
}

void StatusLogControls::cmdLogView_Click() {
    // The desktop's program for the file's type (a spreadsheet for .xls, a text editor else);
    // nothing for a file that does not exist.
    m_services.launcher.showSaved(m_controls.txtLogPath.text(), m_services.dialogs);
}

void StatusLogControls::cmdLogWatch_Click() {
    if (m_frmLogViewForm) return;
    m_frmLogViewForm = new frmLogView(&m_owner);
    m_frmLogViewForm->setHeader(m_BuildLogHeader());
    ScreenPlacement::openInside(*m_frmLogViewForm, m_owner);
    m_frmLogViewForm->show();
}

}  // namespace zeq
