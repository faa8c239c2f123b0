#include "app/shell/frmError.h"

#include <QCloseEvent>
#include <QHeaderView>

#include "app/base/TwoColumnCopy.h"
#include "ui_frmError.h"
#include "widgets/CellTextTip.h"
#include "widgets/FixedPitch.h"
#include "widgets/FlexGrid.h"
#include "widgets/ScreenPlacement.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {
constexpr int32_t kTimeColumnTwips = 2700;
constexpr int32_t kMinimumWidthTwips = 5000;
}  // namespace

frmError::frmError(QWidget* owner)
    : QMainWindow(owner, Qt::Window), ui(std::make_unique<Ui::frmError>()), m_owner(owner) {
    ui->setupUi(this);
    setMinimumWidth(Twips::toPixelsX(*this, kMinimumWidthTwips));
    ui->grdComm->horizontalHeader()->setStretchLastSection(true);
    ui->grdComm->setWordWrap(false);
    // A long description reads whole in a tool-tip.
    new CellTextTip(*ui->grdComm);
    // Courier New, or what the system puts in its place where its glyphs are of one width, else
    // the system's fixed-pitch face.
    QFont font = ui->grdComm->font();
    font.setStyleHint(QFont::TypeWriter);
    ui->grdComm->setFont(FixedPitch::orSystemFace(font));
    connect(ui->mnuErase, &QAction::triggered, this, &frmError::mnuErase_Click);
    connect(ui->mnuCopy, &QAction::triggered, this, &frmError::mnuCopy_Click);
    // The reports of an Open come before the main caption names the file opened: the caption
    // follows the main one, so it names the profile shown.
    if (m_owner) connect(m_owner, &QWidget::windowTitleChanged, this, &frmError::showCaption);
    Form_Load();
}

frmError::~frmError() = default;

FlexGrid& frmError::grdComm() { return *ui->grdComm; }

void frmError::Form_Load() {
    ui->grdComm->setFormatString(QStringLiteral("<Time|<Description"));
    ui->grdComm->setRows(1);
    ui->grdComm->setColWidth(0, kTimeColumnTwips);
    showCaption();
}

// "Errors " and the main caption without the product name "ZEQ".
void frmError::showCaption() {
    setWindowTitle(QStringLiteral("Errors ") + (m_owner ? m_owner->windowTitle().mid(3) : QString()));
}

void frmError::showLoaded() {
    if (isVisible()) return;
    Form_Load();
    if (m_owner) ScreenPlacement::openInside(*this, *m_owner);
    show();
}

void frmError::AddRow(const QString& row) {
    ui->grdComm->AddItem(row);
    // A report is "Error in ..." and its description on the next line: the row shows both.
    ui->grdComm->resizeRowsToContents();
}

QString frmError::LastDescription() const {
    const int32_t last = ui->grdComm->Rows() - 1;
    return last > 0 ? ui->grdComm->TextMatrix(last, 1) : QString();
}

void frmError::setLastDescription(const QString& text) {
    const int32_t last = ui->grdComm->Rows() - 1;
    ui->grdComm->setTextMatrix(last, 1, text);
    ui->grdComm->resizeRowToContents(last);
}

void frmError::mnuErase_Click() { ui->grdComm->setRows(1); }

void frmError::mnuCopy_Click() { copyTwoColumns(*ui->grdComm, m_copyBuilder); }

void frmError::closeEvent(QCloseEvent* event) {
    // Unloading discards the rows; the object waits for the next report.
    ui->grdComm->setRows(1);
    event->accept();
}

void frmError::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ui->grdComm->setColWidth(0, kTimeColumnTwips);
}

}  // namespace zeq
