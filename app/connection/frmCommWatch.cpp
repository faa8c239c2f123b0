#include "app/connection/frmCommWatch.h"

#include <QCloseEvent>
#include <QScrollBar>

#include "app/base/LoginTimer.h"
#include "app/base/TwoColumnCopy.h"
#include "app/services/Services.h"
#include "app/services/TimeStamp.h"
#include "link/TVcomm.h"
#include "ui_frmCommWatch.h"
#include "widgets/CellTextTip.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {
constexpr int32_t kMinWidthTwips = 5000;
constexpr int32_t kRightMarginTwips = 100;
constexpr int32_t kBottomMarginTwips = 100;
const QString kStampSample = QStringLiteral("0000-00-00T00:00:00:000");
const QString kLineFeedMark = QStringLiteral("<LF>");
constexpr int kCellMarginPixels = 12;
}  // namespace

frmCommWatch::frmCommWatch(WindowHost host, TVcomm& comm, const QString& mainCaption,
                           QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::frmCommWatch>()),
      m_host(std::move(host)),
      m_comm(comm) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    FlexGrid& grid = *ui->grdComm;
    grid.setFormatString(QString(80, u' '));
    grid.setFixedRows(0);
    grid.setCols(2);
    grid.setRows(1);
    grid.setTextMatrix(0, 0, QString());
    // A frame longer than its column reads whole in a tool-tip.
    new CellTextTip(grid);
    showCaption(mainCaption);
    connect(ui->mnuErase, &QAction::triggered, this, &frmCommWatch::mnuErase_Click);
    connect(ui->mnuCopy, &QAction::triggered, this, &frmCommWatch::mnuCopy_Click);
    connect(ui->mnuSendCommand, &QAction::triggered, this, &frmCommWatch::mnuSendCommand_Click);
}

frmCommWatch::~frmCommWatch() = default;

void frmCommWatch::showCaption(const QString& mainCaption) {
    // The product word leads the main caption; the port and profile part follows here.
    setWindowTitle(QStringLiteral("Comm Watch") + mainCaption.mid(3));
}

FlexGrid& frmCommWatch::grdComm() const {
    return *ui->grdComm;
}

void frmCommWatch::addTraffic(const QString& sData) {
    FlexGrid& grid = *ui->grdComm;
    const int32_t last = grid.Rows() - 1;
    m_text.Clear();
    m_text.Append(grid.TextMatrix(last, 0));
    // The CR that ends a frame ends its row. Kept in the cell, a line break would split the
    // copied text and leave the row too low for its lines: the LF shows as a mark.
    m_text.Append(QString(sData).remove(u'\r').replace(u'\n', kLineFeedMark));
    grid.setTextMatrix(last, 0, m_text.Value());
    if (!sData.contains(u'\r')) return;
    if (ui->mnuTimeStamp->isChecked())
        grid.setTextMatrix(last, 1, modTime::TimeStamp(m_host.services.clock));
    if (grid.Rows() > kMaxLines) grid.RemoveItem(0);
    grid.AddItem(QString());
    grid.scrollToBottom();
    grid.Refresh();
}

void frmCommWatch::mnuErase_Click() {
    FlexGrid& grid = *ui->grdComm;
    grid.setRows(1);
    grid.Clear();
}

void frmCommWatch::mnuCopy_Click() {
    copyTwoColumns(*ui->grdComm, m_text);
}

void frmCommWatch::mnuSendCommand_Click() {
    if (!modCommonRoutines::UseLogin(m_host.state, m_host.services.timers)) {
        if (m_host.statusLine)
            m_host.statusLine(QStringLiteral("Please login to send commands to the ZEQ."));
        return;
    }
    const std::optional<QString> command = m_host.services.dialogs.InputBox(
        QStringLiteral("Enter Command: "), QStringLiteral("Direct Comm Command"), QString());
    if (!command || command->isEmpty()) return;
    if (m_host.state.linkOwner.takeForReply(LinkJob::CommandSend)) m_comm.Send(*command + u'\r');
}

void frmCommWatch::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmCommWatch::Form_Resize() {
    if (isMinimized()) return;
    // Compared in pixels: the twips of the widened width may round below the minimum.
    if (this->width() < Twips::toPixelsX(*this, kMinWidthTwips)) {
        // The widening resizes again, and that call lays the grid out.
        resize(Twips::toPixelsX(*this, kMinWidthTwips), height());
        return;
    }
    const int32_t width = Twips::fromPixelsX(*this, this->width());
    FlexGrid& grid = *ui->grdComm;
    const int32_t clientHeight = Twips::fromPixelsY(*this, centralWidget()->height());
    grid.setHeight(std::max(0, clientHeight - kBottomMarginTwips));
    if (grid.Width() == width - kRightMarginTwips) return;
    grid.setWidth(width - kRightMarginTwips);
    setColumnWidths();
}

void frmCommWatch::setColumnWidths() {
    // The stamp column fits a time stamp; the traffic column takes the rest of the view.
    FlexGrid& grid = *ui->grdComm;
    const int stamp = grid.fontMetrics().horizontalAdvance(kStampSample) + kCellMarginPixels;
    const int view =
        grid.width() - 2 * grid.frameWidth() - grid.verticalScrollBar()->sizeHint().width();
    grid.setColWidth(1, Twips::fromPixelsX(grid, stamp));
    grid.setColWidth(0, Twips::fromPixelsX(grid, std::max(view / 4, view - stamp)));
}

void frmCommWatch::closeEvent(QCloseEvent* event) {
    emit Unloading();
    QMainWindow::closeEvent(event);
}

}  // namespace zeq
