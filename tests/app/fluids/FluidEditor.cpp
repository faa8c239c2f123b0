/*
 * Builds the fluid controls and a fluid store for tests that need no main window. The store gets
 * its folders, the test services and two callbacks that append to the error and status lists; then
 * the meter types and grids are set up.
 */
#include "tests/app/fluids/FluidEditor.h"

namespace zeq::test {

namespace {

void layOut(FlexGrid& grid, const char* toolTip, const char* format) {
    grid.setToolTipText(QString::fromLatin1(toolTip));
    // The header has to be in place before the data, because setData cuts the grid down to its
    // header row.
    grid.setFormatString(QString::fromLatin1(format));
    setData(grid, QStringLiteral("1"));
}

}  // namespace

FluidEditor::FluidEditor(const QString& storeFolder, const QString& dataFolder)
    : store({storeFolder, dataFolder, services.dialogs, services.clock,
             [this](const QString& t) { errors << t; },
             [this](const QString& t) { statuses << t; }}) {
    cmbFluid.setEditable(true);
    // The order counts: setMeterType selects by position.
    cmbMeterType.addItems({"Turbine (Liquid)", "Turbine (Gas)", "Laminar",
                           "Vortex Shedder (Analog, Gas)", "Thermal Mass",
                           "Turbine (Liquid - Auto Viscosity)", "QLX"});
    layOut(grdVisc, "Viscosity", "IDX|Fahrenheit|Viscosity");
    layOut(grdDensity, "Density", "IDX|Fahrenheit|Pounds/Gal");
    layOut(grdCompCon, "Compressability Constants", "IDX|A|B|C|D");
    layOut(grdViscCoEff, "Viscosity CoEfficient", "IDX|V");
    grdVor.setToolTipText(QStringLiteral("Vortex Shedder"));
    grdVor.setRows(11);
    grdVor.setCols(11);
    grdVor.setFixedRows(0);
    grdVor.setFixedCols(0);
}

QString FluidEditor::vortexCells() const {
    QStringList out;
    for (int k = 0; k < grdVor.Rows() * grdVor.Cols(); ++k) out << grdVor.TextArray(k);
    return out.join('|');
}

}  // namespace zeq::test
