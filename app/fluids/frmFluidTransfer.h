#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "app/base/modCommonRoutines.h"
#include "app/fluids/FluidControls.h"

namespace Ui {
class frmFluidTransfer;
}

namespace zeq {

class FlexGrid;
class FluidFile;
class modFluid;
struct Services;

// "Fluid Transfer": copies fluids from a profile (.tvp) or any XML file holding Fluid elements
// (another fluid store) into the editor's viscosity and density tables and the fluid store. The
// file's fluids are listed in document order with check boxes; the entry under the cursor is
// previewed; OK copies every checked fluid into the editor and saves the editor's fluid under
// its name. A list entry stands for the Fluid element at its position, so a profile whose meters
// carry fluids of one name previews and transfers each meter's own tables. The file is read
// anew for every list, preview and copy; reading traps its errors into the error log.
class frmFluidTransfer : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Services& services;
        FluidControls editor;
        modFluid& store;
        modCommonRoutines::ErrorReport logError;
        std::function<void(const QString&)> status;  // panel 1 of the main window's status bar
    };

    frmFluidTransfer(Setup setup, QWidget* parent = nullptr);
    ~frmFluidTransfer() override;

    // The chosen file's directory (with its trailing separator) and name.
    QString fileDir;
    QString fileName;
    // Set by OK.
    bool Accepted = false;

    // Lists the fluid names of the file at `path`, selects the first and previews it.
    void refreshListBox(const QString& path);

private:
    void cmdLogBrowse_Click();
    void txtFileLocation_Change();
    void updateFileLocation();
    void lstFluids_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdOK_Click();

    // Selects entry `row` and runs the list's click handler, as a selection by code does.
    void select(int row);
    void setAllChecked(bool checked);
    void previewFluid(int position);
    void copyFluidToEditor(int position);
    // The viscosity and density rows of the Fluid at `position` of the file into two grids;
    // `where` names the procedure in an error report.
    void readFluid(int position, FlexGrid& viscosity, FlexGrid& density, const char* where);
    // Loads the file at `path`; false after the message naming it and why it did not load.
    bool loaded(FluidFile& file, const QString& path);
    void fitColumns();

    std::unique_ptr<Ui::frmFluidTransfer> ui;
    Setup m_setup;
    bool bUpdatingList = false;
    int iShownIndex = 0;
};

}  // namespace zeq
