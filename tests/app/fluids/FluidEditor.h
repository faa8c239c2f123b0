#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include "app/fluids/FluidControls.h"
#include "app/fluids/modFluid.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// Replaces a table grid's data rows, keeping its header row: cells joined by "|", rows by "/".
inline void setData(FlexGrid& grid, const QString& rows) {
    grid.setRows(1);
    for (const QString& row : rows.split('/')) grid.AddItem(QString(row).replace('|', '\t'));
}

// The editor's fluid controls laid out as the editor lays them out, and a fluid store over a
// fresh folder with the test services; `errors` and `statuses` collect the log and status line.
struct FluidEditor {
    explicit FluidEditor(const QString& storeFolder, const QString& dataFolder = QString());

    // Selects a meter type by its list position (3 is the vortex type).
    void setMeterType(int position) { cmbMeterType.setCurrentIndex(position); }
    // Every cell of the steam-density grid from index 0, joined by "|".
    QString vortexCells() const;

    QComboBox cmbFluid;
    QComboBox cmbMeterType;
    QLineEdit txtUnivGasCon;
    FlexGrid grdVisc;
    FlexGrid grdDensity;
    FlexGrid grdVor;
    FlexGrid grdCompCon;
    FlexGrid grdViscCoEff;
    FluidControls controls{cmbFluid,   cmbMeterType, txtUnivGasCon, grdVisc,
                           grdDensity, grdVor,       grdCompCon,    grdViscCoEff};

    TestServices services;
    QStringList errors;
    QStringList statuses;
    modFluid store;
};

}  // namespace zeq::test
