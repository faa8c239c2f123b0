/*
 * Scans the bus ids in turn and lists the devices that answer. A timer step asks the next id
 * through CheckNextID; ProfileAnswer halts the timer when a device answers and asks for its
 * revision, then its GUID, before the steps resume. m_awaited holds the follow-up question still
 * open, and m_active makes answers outside a scan fall away. The link is taken in cmdRefresh_Click
 * and given back in endScan, which both the full run and Abort pass through.
 */
#include "app/connection/frmListZEQs.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QThread>

#include "app/connection/GridColumnFit.h"
#include "app/services/Services.h"
#include "link/TVcomm.h"
#include "ui_frmListZEQs.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {

constexpr int32_t kStepMs = 20;
constexpr int32_t kNextAfterDeviceMs = 10;
constexpr unsigned long kPauseMs = 10;
constexpr int16_t kLastBusID = 254;
const QString kMeter = QStringLiteral("01");
const ProfileParameterID kBusID{5};
const ProfileParameterID kRevision{9};
const ProfileParameterID kGuid{1};
const QString kNoAnswer = QStringLiteral("no answer");

// The layout rules are written for the window's outer size; these are its frame and caption.
constexpr int32_t kFrameWidthTwips = 120;
constexpr int32_t kFrameHeightTwips = 480;
constexpr int32_t kMinWidthTwips = 3000;
constexpr int32_t kMinHeightTwips = 2000;

// Bus ids compare as the link frames them: two digits, upper case.
QString busKey(const QString& id) {
    // "a" and " 0A " both become "0A", so a row is found whichever way the id was written.
    const QString upper = id.trimmed().toUpper();
    return upper.size() == 1 ? QStringLiteral("0") + upper : upper;
}

}  // namespace

frmListZEQs::frmListZEQs(ScanHost host, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmListZEQs>()), m_host(std::move(host)) {
    ui->setupUi(this);
    FlexGrid& grid = *ui->grdZEQ;
    grid.setFixedCols(0);
    // Row 0 is the heading and stays; devices start at row 1, which lets rowOf use 0 for "not
    // listed".
    grid.setRows(1);
    grid.setFormatString(QStringLiteral("Bus ID  |  Firmware Revision") + QString(40, u' ') +
                         QStringLiteral("|  GUID") + QString(59, u' '));
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmListZEQs::cmdRefresh_Click);
    connect(ui->cmdGetProfile, &QPushButton::clicked, this, &frmListZEQs::cmdGetProfile_Click);
}

// The main window's unload stops the program's timers before its windows go.
frmListZEQs::~frmListZEQs() = default;

FlexGrid& frmListZEQs::grdZEQ() const {
    return *ui->grdZEQ;
}

void frmListZEQs::cmdRefresh_Click() {
    stopLocateTimer();
    if (m_active) {
        Abort(QStringLiteral("Abort"));
        return;
    }
    // Taken before anything changes: a refused scan leaves the old list and caption standing.
    if (!m_host.window.state.linkOwner.take(LinkJob::DeviceScan)) return;
    ui->grdZEQ->setRows(1);
    m_lastID = 0;
    m_active = true;
    setCursor(Qt::WaitCursor);
    ui->cmdRefresh->setText(QStringLiteral("Abort"));
    // No id is asked until the first step, so an abort before it finds m_lastID at 0 and reports
    // "before BusID: 1".
    startLocateTimer(kStepMs);
}

void frmListZEQs::CheckNextID() {
    // Must come before the next request, while m_awaited still names the device that stayed
    // silent.
    markUnanswered();
    ++m_lastID;
    // 254 (FE) is still asked; the step that reaches 255 ends the scan, which gives the last id
    // its full answer time.
    if (m_lastID > kLastBusID) {
        endScan(QStringLiteral("Scan ended %1: BusIDs 1 to FE checked"));
        return;
    }
    // Ids go out in hex without a leading zero: 10 is "A", 254 is "FE".
    const QString id = QString::number(m_lastID, 16).toUpper();
    m_host.comm.RequestProfileRead(id, kMeter, kBusID);
    setWindowTitle(QStringLiteral("Locate ZEQ (Checking BusID: ") + id + QStringLiteral(")"));
    startLocateTimer(kStepMs);
}

void frmListZEQs::Abort(const QString& by) {
    if (!m_active) return;
    // The position is put into words before endScan sets m_lastID back to 0. The %1 left in the
    // text is filled there with the time.
    const QString at = m_lastID == 0
                           ? QStringLiteral("before BusID: 1")
                           : QStringLiteral("at BusID: ") + QString::number(m_lastID, 16).toUpper();
    endScan(QStringLiteral("Scan cut short %1 ") + at + QStringLiteral(" by ") + by);
}

void frmListZEQs::endScan(const QString& how) {
    const QString when = m_host.window.services.clock.now().toString(QStringLiteral("HH:mm:ss"));
    setWindowTitle(QStringLiteral("Locate ZEQ (") + how.arg(when) + u')');
    stopLocateTimer();
    m_host.window.state.linkOwner.release(LinkJob::DeviceScan);
    m_active = false;
    m_lastID = 0;
    // A question still open at an abort is dropped, so its cell stays empty instead of reading "no
    // answer".
    m_awaited.reset();
    ui->cmdRefresh->setText(QStringLiteral("Refresh"));
    unsetCursor();
}

void frmListZEQs::ProfileAnswer(const QString& BusID, const QString& meterID, const QString& value,
                                ProfileParameterID ipid) {
    if (ipid != kBusID && ipid != kRevision && ipid != kGuid) return;
    if (!m_active) return;
    FlexGrid& grid = *ui->grdZEQ;
    if (ipid == kBusID) {
        // Without this stop the step already running could move on to the next id while this
        // device is being questioned.
        stopLocateTimer();
        // Listed at the address that answered (the one asked), which Get Profile reads from.
        grid.AddItem(busKey(BusID));
        askAfterPause(BusID, meterID, kRevision);
        return;
    }
    // An answer that comes late still goes to its own device's row.
    if (const int32_t row = rowOf(BusID); row != 0) {
        grid.setTextMatrix(row, ipid == kRevision ? 1 : 2, value);
        GridColumnFit::WidenToRow(grid, row);
    }
    // A revision, even a late one, leads to its GUID; only the GUID awaited moves the scan on.
    if (ipid == kRevision) {
        // Also ends the wait for the revision: askAfterPause replaces m_awaited with the GUID
        // question.
        stopLocateTimer();
        // A GUID that comes late, say from 05 while 07 is awaited, has filled its row above but
        // leaves the timer and m_awaited alone, so 07 keeps its answer time.
        askAfterPause(BusID, meterID, kGuid);
    } else if (m_awaited && m_awaited->ipid == kGuid && busKey(m_awaited->BusID) == busKey(BusID)) {
        stopLocateTimer();
        m_awaited.reset();
        startLocateTimer(kNextAfterDeviceMs);
    }
}

void frmListZEQs::cmdGetProfile_Click() {
    const FlexGrid& grid = *ui->grdZEQ;
    if (grid.Rows() <= 1) return;
    // With the heading as the current row, the read goes to bus id "01"; otherwise column 0 of the
    // chosen row gives the id, which must be one or two hex digits.
    const QString busID = grid.Row() == 0 ? kMeter : grid.TextMatrix(grid.Row(), 0).trimmed();
    static const QRegularExpression hexID(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    if (!hexID.match(busID).hasMatch()) {
        m_host.window.statusLine(QStringLiteral("Not a bus id: \"") + busID + QStringLiteral("\""));
        return;
    }
    // Ends a running scan, and with it the scan's hold on the link, before the profile read is
    // requested.
    Abort(QStringLiteral("Get Profile"));
    m_host.getProfile(busID);
}

int32_t frmListZEQs::rowOf(const QString& BusID) const {
    const FlexGrid& grid = *ui->grdZEQ;
    const QString key = busKey(BusID);
    for (int32_t r = 1; r < grid.Rows(); ++r) {
        if (busKey(grid.TextMatrix(r, 0)) == key) return r;
    }
    return 0;
}

void frmListZEQs::askAfterPause(const QString& BusID, const QString& meterID,
                                ProfileParameterID ipid) {
    // Blocks this thread for the pause; the timer was stopped by the caller, and it starts again
    // only after the request.
    QThread::msleep(kPauseMs);
    m_host.comm.RequestProfileRead(BusID, meterID, ipid);
    // The device has the answer time of a bus id's step, then the scan goes on without it.
    m_awaited = Awaited{BusID, ipid};
    startLocateTimer(kStepMs);
}

void frmListZEQs::markUnanswered() {
    if (!m_awaited) return;
    FlexGrid& grid = *ui->grdZEQ;
    if (const int32_t row = rowOf(m_awaited->BusID); row != 0) {
        // Only revisions and GUIDs are ever awaited, so a bus id without a device gets no row.
        // After a missing revision the GUID is not asked, and its cell stays empty unless the
        // revision still arrives late.
        grid.setTextMatrix(row, m_awaited->ipid == kRevision ? 1 : 2, kNoAnswer);
        GridColumnFit::WidenToRow(grid, row);
    }
    m_awaited.reset();
}

void frmListZEQs::startLocateTimer(int32_t ms) {
    ProgramState& state = m_host.window.state;
    // The timer id lives in the shared program state; stopping the old timer first keeps a single
    // step pending.
    m_host.window.services.timers.stop(state.lLocateTimer);
    state.lLocateTimer = m_host.window.services.timers.start(ms);
}

void frmListZEQs::stopLocateTimer() {
    m_host.window.services.timers.stop(m_host.window.state.lLocateTimer);
}

void frmListZEQs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmListZEQs::closeEvent(QCloseEvent* event) {
    // The window stays held for the next Find ZEQ; a scan does not run on without it.
    Abort(QStringLiteral("closing the window"));
    QWidget::closeEvent(event);
}

void frmListZEQs::Form_Resize() {
    if (isMinimized()) return;
    // The least size compared in pixels, so a size rounded to pixels never asks again.
    const int leastWidth = Twips::toPixelsX(*this, kMinWidthTwips - kFrameWidthTwips);
    const int leastHeight = Twips::toPixelsY(*this, kMinHeightTwips - kFrameHeightTwips);
    if (this->width() < leastWidth) {
        // The resize brings Form_Resize round again, and that pass checks the height and lays out
        // the controls.
        resize(leastWidth, this->height());
        return;
    }
    if (this->height() < leastHeight) {
        resize(this->width(), leastHeight);
        return;
    }
    // Back to outer twips, which the offsets below expect: an inner width of 2880 counts as 3000,
    // giving a grid 2840 wide and Refresh at 1805.
    const int32_t width = Twips::fromPixelsX(*this, this->width()) + kFrameWidthTwips;
    const int32_t height = Twips::fromPixelsY(*this, this->height()) + kFrameHeightTwips;
    FlexGrid& grid = *ui->grdZEQ;
    grid.setWidth(width - 160);
    grid.setHeight(height - 1000);
    const int top = Twips::toPixelsY(*this, height - 940);
    ui->cmdGetProfile->move(ui->cmdGetProfile->x(), top);
    ui->cmdRefresh->move(Twips::toPixelsX(*this, width - 1195), top);
}

}  // namespace zeq
