#include "app/connection/frmLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QStringList>

#include "app/connection/GridColumnFit.h"
#include "ui_frmLogView.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {
// The time stamp's column is as wide as this many blanks before its heading.
constexpr int kStampBlanks = 26;
}  // namespace

frmLogView::frmLogView(QWidget* owner)
    : QMainWindow(owner), ui(std::make_unique<Ui::frmLogView>()) {
    ui->setupUi(this);
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->grdLog->setFixedCols(0);
    ui->grdLog->setRows(1);
    // The menu's keys reach it while the grid has the focus (the grid keeps Ctrl+C otherwise).
    for (QAction* action : {ui->mnuErase, ui->mnuCopy}) {
        action->setShortcutContext(Qt::WindowShortcut);
        ui->grdLog->addAction(action);
    }
    connect(ui->mnuErase, &QAction::triggered, this, &frmLogView::mnuErase_Click);
    connect(ui->mnuCopy, &QAction::triggered, this, &frmLogView::mnuCopy_Click);
    if (owner) move(owner->mapToGlobal(owner->rect().center()) - rect().center());
}

frmLogView::~frmLogView() = default;

FlexGrid& frmLogView::grdLog() const {
    return *ui->grdLog;
}

void frmLogView::setHeader(const QString& header) {
    FlexGrid& grid = *ui->grdLog;
    QString format = header;
    format.replace(u'\t', u'|');
    grid.setFormatString(QString(kStampBlanks, u' ') + format);
    // The blanks only widen the column; the heading reads as the log's.
    grid.setTextMatrix(0, 0, header.section(u'\t', 0, 0));
}

void frmLogView::AddLine(const QString& line) {
    FlexGrid& grid = *ui->grdLog;
    // A value holding a ":" gives a line more columns than the header; none of them is dropped.
    const QStringList fields = line.split(u'\t');
    if (fields.size() > grid.Cols()) grid.setCols(int32_t(fields.size()));
    // One notice for the whole row, not one a cell.
    grid.AddRows({fields});
    // The oldest line goes once the window holds its most: a shift of polls keeps the memory
    // and the cost of a line as they were in its first minutes; the file keeps every line.
    while (grid.Rows() - grid.FixedRows() > kMaxLines) grid.RemoveItem(grid.FixedRows());
    GridColumnFit::WidenToRow(grid, grid.Rows() - 1);
    grid.scrollToBottom();
}

void frmLogView::mnuErase_Click() {
    ui->grdLog->setRows(1);
}

QString frmLogView::CopyText() const {
    const FlexGrid& grid = *ui->grdLog;
    QStringList rows;
    for (int32_t r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int32_t c = 0; c < grid.Cols(); ++c) cells << grid.TextMatrix(r, c);
        rows << cells.join(u'\t');
    }
    return rows.join(QStringLiteral("\r\n"));
}

void frmLogView::mnuCopy_Click() {
    QClipboard& clipboard = *QApplication::clipboard();
    clipboard.clear();
    clipboard.setText(CopyText());
}

}  // namespace zeq
