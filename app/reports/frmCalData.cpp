/*
 * Lists a device's calibration records and lets the user read, copy, report, export and clear
 * them. Loading asks for identifiers one by one; the end mark selects the first entry, which is
 * drawn from the profile's cache or, without data points, requested. Answers come in through
 * IdentifierReceived and refreshDataView, timer expiries through timerFired. A request takes the
 * link and is covered by one wait timer; tmrWaitOff stops that timer and gives the link back, so
 * both end together. In a refresh-all sweep each arriving record triggers the request for the
 * next.
 */
#include "app/reports/frmCalData.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "app/base/LoginTimer.h"
#include "app/reports/CalDataReport.h"
#include "app/reports/CalDataTexts.h"
#include "app/reports/CalDataWorkbook.h"
#include "app/reports/ReportPdfWriter.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/VbError.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"
#include "ui_frmCalData.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {
// The window's smallest client area and the room the grids leave, in twips.
constexpr int32_t kMinWidth = 6255;
// At 96 dpi a pixel is 15 twips, so the smallest client area of 6255 by 3510 twips is 417 by 234
// pixels.
constexpr int32_t kMinHeight = 3510;
constexpr int32_t kGridMargin = 100;
constexpr int32_t kDataGridAbove = 2880;

void emptyGrid(FlexGrid& grid) {
    // The fixed rows go first, so the grid never has more fixed rows than rows.
    grid.setFixedRows(0);
    grid.setRows(0);
}

void fixHeaderRow(FlexGrid& grid) {
    // A grid holding its header alone keeps it as an ordinary row, so at least one row is left
    // unfixed.
    if (grid.Rows() > 1) grid.setFixedRows(1);
}

// The buttons are as narrow as the window has always had them: their captions take the type
// size that lets them read whole.
void fitCaption(QPushButton& button) {
    QFont font = button.font();
    // From 8.25 points the size falls by halves to 5.25 and ends at 4.75 at the lowest, even if
    // the caption is still too wide. A font set in pixels reports -1 here and is left alone.
    while (font.pointSizeF() > 5 &&
           QFontMetrics(font).horizontalAdvance(button.text()) + 8 > button.width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button.setFont(font);
}

void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
}  // namespace

frmCalData::frmCalData(CalDataHost host, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmCalData>()),
      m_host(std::move(host)),
      m_mnuRightClick(new QMenu(QStringLiteral("Right Click"), this)) {
    ui->setupUi(this);
    for (QPushButton* button : findChildren<QPushButton*>()) fitCaption(*button);
    setMinimumSize(Twips::toPixelsX(*this, kMinWidth), Twips::toPixelsY(*this, kMinHeight));
    for (FlexGrid* grid : {ui->grdTags, ui->grdData}) {
        grid->setFixedCols(0);
        emptyGrid(*grid);
    }
    m_mnuRightClick->setObjectName(QStringLiteral("mnuRightClick"));
    QAction* hide = m_mnuRightClick->addAction(QStringLiteral("Hide Column"));
    hide->setObjectName(QStringLiteral("mnuHideColumn"));
    QAction* showAll = m_mnuRightClick->addAction(QStringLiteral("Show All Columns"));
    showAll->setObjectName(QStringLiteral("mnuShowAllColumns"));
    connect(hide, &QAction::triggered, this, &frmCalData::mnuHideColumn_Click);
    connect(showAll, &QAction::triggered, this, &frmCalData::mnuShowAllColumns_Click);

    // activated fires only on the user's choice, not on setCurrentIndex, which is why selectEntry
    // calls the handler itself.
    connect(ui->cmbIndex, &QComboBox::activated, this, &frmCalData::cmbIndex_Click);
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmCalData::cmdRefresh_Click);
    connect(ui->cmdRefreshAll, &QPushButton::clicked, this, &frmCalData::cmdRefreshAll_Click);
    connect(ui->cmdCopy, &QPushButton::clicked, this, &frmCalData::cmdCopy_Click);
    connect(ui->cmdCopyAll, &QPushButton::clicked, this, &frmCalData::cmdCopyAll_Click);
    connect(ui->cmdCreateReport, &QPushButton::clicked, this, &frmCalData::cmdCreateReport_Click);
    connect(ui->cmdExportToExcel, &QPushButton::clicked, this, &frmCalData::cmdExportToExcel_Click);
    connect(ui->cmdExportToExcelAll, &QPushButton::clicked, this,
            &frmCalData::cmdExportToExcelAll_Click);
    connect(ui->cmbClearData, &QPushButton::clicked, this, [this] { clearInDevice(false); });
    connect(ui->cmbClearRecord, &QPushButton::clicked, this, [this] { clearInDevice(true); });
    connect(ui->grdData, &FlexGrid::MouseUp, this,
            [this](int16_t button, int16_t, float, float) { grdData_MouseUp(button); });
}

frmCalData::~frmCalData() {
    // The main window's state may be gone before its child windows: only the wait stops.
    m_host.window.services.timers.stop(m_waitTimer);
}

QComboBox& frmCalData::cmbIndex() const {
    return *ui->cmbIndex;
}

void frmCalData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also come when a minimized window is restored; the flag keeps those from listing
    // the records again.
    if (!m_loaded) Form_Load();
}

void frmCalData::closeEvent(QCloseEvent* event) {
    // Unloaded: nothing waits any more, and showing it again loads it anew.
    m_loaded = false;
    tmrWaitOff();
    setNormalPointer();
    m_exports.reset();
    hide();
    // Ignoring the event leaves the hidden window to its owner, ready to be shown again.
    event->ignore();
}

void frmCalData::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Resets the sweep and empties the list before Init, which only appends. A sweep cut short by
// closing would otherwise go on with the first record shown.
void frmCalData::Form_Load() {
    m_loaded = true;
    bRefreshAll = false;
    iRefreshAllIndex = 0;
    ui->cmbIndex->clear();
    emptyGrid(*ui->grdTags);
    emptyGrid(*ui->grdData);
    ui->lblRecordNote->hide();
    Init();
}

void frmCalData::Form_Resize() {
    if (isMinimized()) return;
    const int32_t width = Twips::fromPixelsX(*this, this->width());
    const int32_t height = Twips::fromPixelsY(*this, this->height());
    if (width > kMinWidth) {
        ui->grdTags->setWidth(width - kGridMargin);
        ui->grdData->setWidth(width - kGridMargin);
    }
    QLabel& note = *ui->lblRecordNote;
    // Done after the tag grid has its new width, since the note stretches to that grid's right
    // edge.
    note.resize(ui->grdTags->geometry().right() - note.x(), note.height());
    // What is left below the controls goes to the data grid: a client height of 6000 twips gives
    // it 3120.
    if (height > kMinHeight) ui->grdData->setHeight(height - kDataGridAbove);
}

// Only the message and the pointer are handled here. A wait already running goes on and keeps the
// link until an answer or its expiry ends it.
void frmCalData::trap(const char* procedure, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        m_host.window.services.dialogs.MsgBox(QStringLiteral("Error in frmCalData : ") +
                                                  QString::fromLatin1(procedure) +
                                                  QStringLiteral("\r\n") + errorDescription(e),
                                              MessageStyle::vbOKOnly, QString());
        setNormalPointer();
    }
}

void frmCalData::setBusyPointer() {
    setCursor(Qt::WaitCursor);
}

void frmCalData::setNormalPointer() {
    unsetCursor();
}

void frmCalData::tmrWaitOn() {
    // Every request gets the whole wait.
    m_host.window.services.timers.stop(m_waitTimer);
    // The id is kept because timerFired is offered other timers' expiries too and must pick out
    // this one.
    m_waitTimer = m_host.window.services.timers.start(WaitMs);
}

// Safe to call with no timer running, as happens when a cached record is shown: id 0 means none,
// and the release is made either way.
void frmCalData::tmrWaitOff() {
    if (m_waitTimer != 0) m_host.window.services.timers.stop(m_waitTimer);
    m_waitTimer = 0;
    // The wait ends with the window's exchange with the device.
    m_host.window.state.linkOwner.release(LinkJob::CalibrationRecords);
}

// The listing calls this again for each further identifier while the link is still held, so it
// relies on a repeated take by the same job succeeding.
bool frmCalData::takeLink() {
    return m_host.window.state.linkOwner.take(LinkJob::CalibrationRecords);
}

bool frmCalData::timerFired(int32_t id) {
    if (id == 0 || id != m_waitTimer) return false;
    tmrWait_Timer();
    return true;
}

void frmCalData::tmrWait_Timer() {
    // The wait and the sweep end before the message is shown, so the link is already free by then
    // and a late record starts no further request.
    tmrWaitOff();
    bRefreshAll = false;
    m_host.window.services.dialogs.MsgBox(
        QStringLiteral("No response received for cal data request."), MessageStyle::vbOKOnly,
        QString());
    setNormalPointer();
}

void frmCalData::Init() {
    trap("Init", [&] {
        if (!takeLink()) return;
        setBusyPointer();
        tmrWaitOn();
        // Makes index 0 the only one IdentifierReceived will accept next.
        m_lastListed = -1;
        m_host.comm.RequestCalDataID(m_host.busId(), MeterId, 0);
        if (ui->cmbIndex->count() > 0) selectEntry(0);
    });
}

void frmCalData::IdentifierReceived(int16_t Index, const QString& sID) {
    if (!sID.isEmpty() && sID.at(0).unicode() == 23) {
        // The wait and the busy pointer end before the selection, because selecting an entry may
        // request its record, which takes the link and starts a wait of its own. In the other
        // order that new wait would be cancelled.
        tmrWaitOff();
        setNormalPointer();
        if (ui->cmbIndex->count() > 0) selectEntry(0);
        return;
    }
    // A request the link sent again can be answered twice: each index is listed once.
    if (Index != m_lastListed + 1) return;
    // With 0 and 1 listed only index 2 gets this far; a second 1 or an early 3 is dropped without
    // a new request. On a cleared list an entry's position therefore equals its record index.
    m_lastListed = Index;
    ui->cmbIndex->addItem(CalDataTexts::entryText(Index, sID), int(Index));
    if (!takeLink()) return;
    m_host.comm.RequestCalDataID(m_host.busId(), MeterId, int16_t(Index + 1));
    tmrWaitOn();
}

// Typing in the list's edit field does not move currentIndex, so the texts are compared too;
// otherwise a typed text would count as the entry chosen before it.
int frmCalData::selected() const {
    const int position = ui->cmbIndex->currentIndex();
    return position >= 0 && ui->cmbIndex->itemText(position) == ui->cmbIndex->currentText()
               ? position
               : -1;
}

// Callers check the position first: for -1 the combo box returns an invalid value, which converts
// to 0 and would pass for record 0.
int16_t frmCalData::itemData(int position) const {
    return int16_t(ui->cmbIndex->itemData(position).toInt());
}

// Both the profile source and the profile it returns may be null; the result is then an empty
// record rather than an error.
udtCalData frmCalData::cached(int16_t index) const {
    const std::shared_ptr<Profile> profile = m_host.profile ? m_host.profile() : nullptr;
    return profile ? profile->CalData(index) : udtCalData{};
}

bool frmCalData::needSelection() const {
    if (selected() >= 0) return true;
    m_host.window.statusLine(QStringLiteral("Select a calibration record in the list first."));
    return false;
}

void frmCalData::selectEntry(int position) {
    ui->cmbIndex->setCurrentIndex(position);
    cmbIndex_Click();
}

void frmCalData::cmbIndex_Click() {
    trap("cmbIndex_Click", [&] {
        const int position = selected();
        if (position < 0) return;
        const udtCalData record = cached(itemData(position));
        // No data rows counts as not read yet, so the device is asked. A cached record goes
        // through refreshDataView like an arriving one, which also lets it set a sweep going.
        if (record.DataPoints.Rows == 0)
            cmdRefresh_Click();
        else
            refreshDataView(itemData(position), record);
    });
}

void frmCalData::cmdRefresh_Click() {
    trap("cmdRefresh_Click", [&] {
        const bool list = ui->cmbIndex->currentText().isEmpty();
        // An empty text means there is nothing to choose from, so the identifiers are listed
        // instead; a text that matches no entry stops here with the status line's hint.
        if ((!list && !needSelection()) || !takeLink()) return;
        setBusyPointer();
        if (list)
            Init();
        else
            m_host.comm.RequestCalData(m_host.busId(), MeterId, itemData(selected()));
        tmrWaitOn();
    });
}

// Serves both arriving and cached records. The wait for this record ends first, and in a sweep the
// next one is requested before anything is drawn, so the device works on it meanwhile.
void frmCalData::refreshDataView(int16_t Index, const udtCalData& uData) {
    trap("refreshDataView", [&] {
        setBusyPointer();
        tmrWaitOff();
        bool requested = false;
        if (bRefreshAll) {
            // A record answered twice asks for its successor once; a sweep refused the link
            // ends.
            const bool asked = Index + 1 <= m_sweepRequested;
            // With three entries, record 0 asks for 1 and sets m_sweepRequested to 1; a second
            // record 0 then finds 0 + 1 <= 1 and asks nothing. Record 2 still asks for 3, one past
            // the last entry, and a record 3 would fail the count test and end the sweep. The link
            // is taken anew each time because tmrWaitOff has just released it.
            if (Index < ui->cmbIndex->count() && (asked || takeLink())) {
                if (!asked) {
                    m_sweepRequested = int16_t(Index + 1);
                    m_host.comm.RequestCalData(m_host.busId(), MeterId, m_sweepRequested);
                    tmrWaitOn();  // a lost answer within the sweep is reported too
                }
                requested = true;
            } else {
                setNormalPointer();
                bRefreshAll = false;
            }
            const int position = selected();
            // During a sweep only the selected record is drawn; the others pass by without
            // disturbing the view.
            if (position >= 0 && Index != itemData(position)) return;
        }
        showRecord(uData);
        const QString entry = CalDataTexts::entryText(Index, uData.FieldTags.Item.value(0).Data);
        // The entry is rewritten only when its text changed, for instance after a new first field
        // tag. Index serves as the position here, as the listing adds entries in index order from
        // 0.
        if (!uData.FieldTags.Report.isEmpty() && ui->cmbIndex->currentText() != entry &&
            Index >= 0 && Index < ui->cmbIndex->count())
            ui->cmbIndex->setItemText(Index, entry);
        // A sweep's next record is awaited like any other.
        if (!requested) {
            setNormalPointer();
            tmrWaitOff();
        }
    });
}

// Both grids are emptied first because AddItem appends. The tag grid gets its header from a
// constant, while the first of the data lines serves as the data grid's header.
void frmCalData::showRecord(const udtCalData& uData) {
    FlexGrid& tags = *ui->grdTags;
    FlexGrid& data = *ui->grdData;
    emptyGrid(tags);
    emptyGrid(data);
    tags.setCols(4);
    tags.AddItem(CalDataTexts::TagsHeader);
    for (const QString& line : CalDataTexts::tagLines(uData)) tags.AddItem(line);
    fixHeaderRow(tags);
    data.setCols(uData.DataPoints.Columns);
    for (const QString& line : CalDataTexts::dataLines(uData)) data.AddItem(line);
    fixHeaderRow(data);
    // What the device did not send whole stays in view beside the record.
    const QString shortfall = CalDataTexts::shortfall(uData.DataPoints);
    ui->lblRecordNote->setText(shortfall);
    ui->lblRecordNote->setToolTip(shortfall);
    ui->lblRecordNote->setVisible(!shortfall.isEmpty());
}

void frmCalData::EndRefreshAll() {
    // Cleared before the selection, or refreshDataView would take the reselected record as part of
    // the sweep and ask for the next.
    bRefreshAll = false;
    // Off before the selection, so a record it has to ask for is waited for.
    tmrWaitOff();
    // The new listing may be shorter than the old one; a position beyond it is not selected.
    if (iRefreshAllIndex < ui->cmbIndex->count()) selectEntry(iRefreshAllIndex);
}

void frmCalData::cmdRefreshAll_Click() {
    // The link is taken before the list is cleared, so a refusal leaves the window as it was.
    if (!takeLink()) return;
    const int position = selected();
    // Remembered before clear() wipes the selection; with nothing selected the sweep returns to
    // entry 0.
    iRefreshAllIndex = int16_t(position < 0 ? 0 : position);
    ui->cmbIndex->clear();
    bRefreshAll = true;
    m_sweepRequested = 0;
    Init();
}

void frmCalData::clearInDevice(bool wholeRecord) {
    if (ui->cmbIndex->count() == 0) return;
    // The login is checked before the selection and the link, so a user who is not logged in never
    // takes the link.
    if (!modCommonRoutines::UseLogin(m_host.window.state, m_host.window.services.timers)) {
        m_host.window.statusLine(
            QStringLiteral("Please login to clear calibration records in the ZEQ."));
        return;
    }
    if (!needSelection() || !takeLink()) return;
    setBusyPointer();
    const int16_t index = itemData(selected());
    if (wholeRecord)
        m_host.comm.RequestClearCal_ALL(m_host.busId(), MeterId, index);
    else
        m_host.comm.RequestClearCalDatapoints(m_host.busId(), MeterId, index);
    // A clear the device never answers ends with the wait's message, as a read does.
    tmrWaitOn();
}

void frmCalData::cmdCopy_Click() {
    if (ui->cmbIndex->count() == 0 || !needSelection()) return;
    // The text is made from the cached record, not from the grid, so hidden columns are copied as
    // well.
    putOnClipboard(CalDataTexts::recordText(cached(itemData(selected()))));
}

void frmCalData::cmdCopyAll_Click() {
    if (ui->cmbIndex->count() == 0) return;
    trap("cmdCopyAll_Click", [&] {
        QList<udtCalData> records;
        for (int i = 0; i < ui->cmbIndex->count(); ++i) records << cached(itemData(i));
        putOnClipboard(CalDataTexts::allRecordsText(records));
    });
}

void frmCalData::cmdCreateReport_Click() {
    if (ui->cmbIndex->count() == 0) return;
    trap("cmdCreateReport_Click", [&] {
        if (!needSelection()) return;
        QList<bool> visible;
        // The report follows the view: a hidden column has width 0, so four columns with the third
        // hidden give true, true, false, true.
        for (int32_t c = 0; c < ui->grdData->Cols(); ++c) visible << (ui->grdData->ColWidth(c) > 0);
        const WindowHost& window = m_host.window;
        modReport::CreateCalDataReport(cached(itemData(selected())),
                                       {window.services, window.statusLine, window.logError(),
                                        m_host.dataFolder, ReportPdfWriter::localePageSize(),
                                        m_host.profile ? m_host.profile() : nullptr, visible});
    });
}

// Fills the workbook before creating any file, so a failure while adding a sheet leaves nothing on
// disk. Failures are thrown and reach the user through the caller's trap.
void frmCalData::exportRecords(const QList<QPair<QString, int>>& sheets) {
    CalDataWorkbook book;
    for (const auto& [name, position] : sheets)
        book.addSheet(name, CalDataTexts::recordText(cached(itemData(position))));
    // The workbooks stand in a folder of their own, removed when the window closes.
    if (!m_exports)
        m_exports = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("Cal Data XXXXXX")));
    if (!m_exports->isValid()) throw VbError::service(m_exports->errorString());
    QTemporaryFile file(QDir(m_exports->path()).filePath(QStringLiteral("Cal Data XXXXXX.xlsx")));
    // The file has to outlive this object for the program that opens it; removal is left to the
    // folder, which goes when the window closes.
    file.setAutoRemove(false);
    // Opening creates the file and settles the unique name that replaces the X's, so fileName() is
    // usable only from here on.
    if (!file.open()) throw VbError::service(file.errorString());
    file.close();
    book.save(file.fileName());
    m_host.window.services.launcher.showSaved(file.fileName(), m_host.window.services.dialogs);
}

void frmCalData::cmdExportToExcel_Click() {
    if (ui->cmbIndex->count() == 0) return;
    trap("cmdExportToExcel_Click", [&] {
        if (needSelection()) exportRecords({{ui->cmbIndex->currentText(), selected()}});
    });
}

void frmCalData::cmdExportToExcelAll_Click() {
    if (ui->cmbIndex->count() == 0) return;
    trap("cmdExportToExcelAll_Click", [&] {
        QList<QPair<QString, int>> sheets;
        // The position travels with the name because exportRecords looks the record up by
        // position, and two entries could share a text.
        for (int i = 0; i < ui->cmbIndex->count(); ++i)
            sheets.append({ui->cmbIndex->itemText(i), i});
        exportRecords(sheets);
    });
}

void frmCalData::grdData_MouseUp(int16_t button) {
    if (button == 2) m_mnuRightClick->popup(QCursor::pos());
}

void frmCalData::mnuHideColumn_Click() {
    FlexGrid& grid = *ui->grdData;
    // The column is read when the menu entry is chosen, not when the button was released, and may
    // lie outside the grid.
    const int32_t col = grid.MouseCol();
    if (col < 0 || col >= grid.Cols()) return;
    // The width is stored before it is set to 0: a column 960 wide keeps 960 in its ColData, which
    // Show All Columns puts back. In the other order 0 would be stored and the column could not
    // return.
    grid.setColData(col, grid.ColWidth(col));
    grid.setColWidth(col, 0);
}

void frmCalData::mnuShowAllColumns_Click() {
    FlexGrid& grid = *ui->grdData;
    // Only columns of width 0 are touched; a visible one may still carry the width of an earlier
    // hiding, which would undo a later resize.
    for (int32_t c = 0; c < grid.Cols(); ++c)
        if (grid.ColWidth(c) == 0) grid.setColWidth(c, grid.ColData(c));
}

}  // namespace zeq
