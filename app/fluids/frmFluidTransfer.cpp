/*
 * Copies chosen fluids from an XML file into an editor's viscosity and density grids and saves
 * each through the fluid store. A change of the path text reloads the check list, a change of row
 * previews that fluid in the dialog's own grids, and OK walks the checked rows. Preview and
 * transfer share readFluid, which opens the file again each time and finds the fluid by its
 * position alone, so list rows and Fluid elements must stay in the same order. Load failures are
 * told in a message; errors while reading the elements go to the log.
 */
#include "app/fluids/frmFluidTransfer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>
#include <exception>

#include "app/base/FilePickers.h"
#include "app/fluids/FluidFile.h"
#include "app/fluids/modFluid.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/FileFault.h"
#include "common/VbError.h"
#include "ui_frmFluidTransfer.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

const QString kViscosityFormat =
    QStringLiteral("IDX|Fahrenheit              |Viscosity               ");
const QString kDensityFormat = QStringLiteral("IDX|Fahrenheit              |Pounds/Gal           ");

// A Row's two cells: c1 and c2 in the store's form, x and y in the profile's.
QStringList rowCells(const pugi::xml_node& row) {
    // The test is for the attribute's presence, not its value: a row with an empty c1 still counts
    // as the store's form.
    if (row.attribute("c1"))
        return {FluidFile::attribute(row, "c1"), FluidFile::attribute(row, "c2")};
    return {FluidFile::attribute(row, "x"), FluidFile::attribute(row, "y")};
}

// The rows of the first form that has any: the store's table element, then the profile's
// Points named by each group in turn.
std::vector<pugi::xml_node> firstRows(const pugi::xml_node& fluid, const QString& element,
                                      const QList<QStringList>& pointsNames) {
    // Later forms are looked at only while no rows were found, so rows of two forms are never
    // mixed in one grid.
    std::vector<pugi::xml_node> rows = FluidFile::tableRows(fluid, element);
    for (const QStringList& names : pointsNames) {
        if (!rows.empty()) break;
        rows = FluidFile::pointsRows(fluid, names);
    }
    return rows;
}

void fill(FlexGrid& grid, const std::vector<pugi::xml_node>& rows) {
    grid.setRows(1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QStringList cells = rowCells(rows[k]);
        // IDX counts from 1, so the first element (k = 0) gets 1; AddItem appends the row and
        // Rows() - 1 then addresses it.
        grid.AddItem(QString::number(k + 1));
        grid.setTextMatrix(grid.Rows() - 1, 1, cells[0]);
        grid.setTextMatrix(grid.Rows() - 1, 2, cells[1]);
    }
}

}  // namespace

frmFluidTransfer::frmFluidTransfer(Setup setup, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmFluidTransfer>()), m_setup(std::move(setup)) {
    ui->setupUi(this);
    ui->grdVisc->setFormatString(kViscosityFormat);
    ui->grdDensity->setFormatString(kDensityFormat);
    // Comes after the format strings, which set the column widths themselves.
    fitColumns();
    connect(ui->cmdLogBrowse, &QPushButton::clicked, this, &frmFluidTransfer::cmdLogBrowse_Click);
    connect(ui->txtFileLocation, &QLineEdit::textChanged, this,
            &frmFluidTransfer::txtFileLocation_Change);
    connect(ui->lstFluids, &QListWidget::currentRowChanged, this,
            &frmFluidTransfer::lstFluids_Click);
    connect(ui->cmdSelectAll, &QPushButton::clicked, this, &frmFluidTransfer::cmdSelectAll_Click);
    connect(ui->cmdClearAll, &QPushButton::clicked, this, &frmFluidTransfer::cmdClearAll_Click);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmFluidTransfer::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmFluidTransfer::~frmFluidTransfer() = default;

void frmFluidTransfer::fitColumns() {
    // The captions' blanks make the columns wider than the grids; these fit them in view.
    for (FlexGrid* grid : {ui->grdVisc, ui->grdDensity}) {
        grid->setColWidth(0, 450);
        grid->setColWidth(1, 1350);
        grid->setColWidth(2, 1350);
    }
}

bool frmFluidTransfer::loaded(FluidFile& file, const QString& path) {
    const FluidFile::Loaded result = file.load(path);
    if (result != FluidFile::Loaded::Unread && result != FluidFile::Loaded::Failed) return true;
    m_setup.services.dialogs.MsgBox(
        QStringLiteral("Failed to load fluids\r\nError while loading fluids xml file.\r\n") +
            FileFault::named(QStringLiteral("Fluid file"), path, file.reason()),
        MessageStyle::vbOKOnly, QString());
    return false;
}

void frmFluidTransfer::cmdLogBrowse_Click() {
    const QString path = modTVIcommon::findFile(
        m_setup.services.fileDialog, m_setup.services.dialogs, QStringLiteral("Load Fluids From"),
        QStringLiteral("Profile (*.tvp)|*.tvp|XML (*.xml)|*.xml"), 2, QStringLiteral(".tvp"),
        ui->txtFileLocation->text());
    if (!path.isEmpty()) ui->txtFileLocation->setText(path);
}

void frmFluidTransfer::txtFileLocation_Change() {
    updateFileLocation();
}

void frmFluidTransfer::updateFileLocation() {
    const QString path = ui->txtFileLocation->text();
    const qsizetype split = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    ui->lblDir->setText(path.left(split));
    ui->lblName->setText(path.mid(split));
    fileDir = ui->lblDir->text();
    fileName = ui->lblName->text();
    // A folder is a path being typed; anything else there is read, and told when it is no file.
    if (FileFault::standsThere(path) && !QFileInfo(path).isDir()) refreshListBox(path);
}

void frmFluidTransfer::refreshListBox(const QString& path) {
    FluidFile file;
    if (!loaded(file, path)) return;
    try {
        // Clearing the list would otherwise raise currentRowChanged and start a preview before it
        // is refilled.
        const QSignalBlocker quiet(ui->lstFluids);
        ui->lstFluids->clear();
        for (const pugi::xml_node& fluid : file.fluids()) {
            auto* item = new QListWidgetItem(FluidFile::name(fluid), ui->lstFluids);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const std::exception& e) {
        m_setup.logError(QStringLiteral("Error in frmFluidTransfer:refreshListBox\r\n") +
                         errorDescription(e));
        return;
    }
    if (ui->lstFluids->count() > 0) select(0);
    // select(0) previews nothing when iShownIndex is already 0, as it is at the start or after a
    // file whose first fluid was shown, so the preview is asked for directly. An empty list has
    // row -1, which reduces the grids to their captions.
    previewFluid(ui->lstFluids->currentRow());
}

void frmFluidTransfer::select(int row) {
    {
        // The signal is held back so that the handler runs once, by the call below, even when the
        // row was current already.
        const QSignalBlocker quiet(ui->lstFluids);
        ui->lstFluids->setCurrentRow(row);
    }
    lstFluids_Click();
}

void frmFluidTransfer::lstFluids_Click() {
    const int row = ui->lstFluids->currentRow();
    if (bUpdatingList || row == iShownIndex) return;
    previewFluid(row);
    iShownIndex = row;
}

void frmFluidTransfer::setAllChecked(bool checked) {
    bUpdatingList = true;
    for (int i = 0; i < ui->lstFluids->count(); ++i)
        ui->lstFluids->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    bUpdatingList = false;
    // bUpdatingList must be down by now, or lstFluids_Click would return without noting the new
    // row.
    if (ui->lstFluids->count() > 0) select(0);
    previewFluid(ui->lstFluids->currentRow());
}

void frmFluidTransfer::cmdSelectAll_Click() {
    for (FlexGrid* grid : {ui->grdVisc, ui->grdDensity}) {
        grid->setRows(1);
        grid->setRows(2);
    }
    setAllChecked(true);
}

void frmFluidTransfer::cmdClearAll_Click() {
    // The captions come back after the clear: a preview without them reads as no table.
    ui->grdVisc->Clear();
    ui->grdVisc->setFormatString(kViscosityFormat);
    ui->grdDensity->Clear();
    ui->grdDensity->setFormatString(kDensityFormat);
    fitColumns();
    setAllChecked(false);
}

void frmFluidTransfer::previewFluid(int position) {
    readFluid(position, *ui->grdVisc, *ui->grdDensity, "previewFluid");
}

void frmFluidTransfer::copyFluidToEditor(int position) {
    readFluid(position, m_setup.editor.grdVisc, m_setup.editor.grdDensity, "copyFluidToEditor");
}

void frmFluidTransfer::readFluid(int position, FlexGrid& viscosity, FlexGrid& density,
                                 const char* where) {
    FluidFile file;
    if (!loaded(file, ui->txtFileLocation->text())) return;
    try {
        const std::vector<pugi::xml_node> fluids = file.fluids();
        // Position 2 is the third Fluid in document order. A position outside the file, such as -1
        // for no selection or a row of a file shortened since it was listed, gives a null node, in
        // which pugixml finds nothing.
        const pugi::xml_node fluid = position >= 0 && std::size_t(position) < fluids.size()
                                         ? fluids[position]
                                         : pugi::xml_node();
        fill(viscosity, firstRows(fluid, QStringLiteral("Viscosity"),
                                  {{QStringLiteral("Viscosity"), QStringLiteral("viscosity")}}));
        fill(density, firstRows(fluid, QStringLiteral("Density"),
                                {{QStringLiteral("Density"), QStringLiteral("density")},
                                 {QStringLiteral("specific_gravity")}}));
    } catch (const std::exception& e) {
        m_setup.logError(QStringLiteral("Error in frmFluidTransfer:") + QLatin1String(where) +
                         QStringLiteral("\r\n") + errorDescription(e));
    }
}

void frmFluidTransfer::cmdOK_Click() {
    for (int i = 0; i < ui->lstFluids->count(); ++i) {
        if (ui->lstFluids->item(i)->checkState() != Qt::Checked) continue;
        // Shows the fluid in the preview while it is copied; the copy itself reads the file by i
        // and does not use the preview.
        select(i);
        const QString name = ui->lstFluids->item(i)->text();
        m_setup.status(QStringLiteral("Transfering Fluid: ") + name);
        // saveCustomFluid is handed the editor, so the tables and the name must both be in it
        // before that call; each checked fluid takes the place of the one before it there.
        copyFluidToEditor(i);
        m_setup.editor.cmbFluid.setCurrentText(name);
        m_setup.store.saveCustomFluid(m_setup.editor);
    }
    m_setup.status(QStringLiteral("Finished transferring fluids"));
    // Set before accept(), so whoever handles the closing already finds it true.
    Accepted = true;
    accept();
}

}  // namespace zeq
