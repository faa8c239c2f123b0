#pragma once

class QComboBox;
class QLineEdit;

namespace zeq {

class FlexGrid;

// The profile editor's fluid controls (frmSimpleView's) that the fluid store and the fluid
// import read and fill. The editor hands them over for each call.
struct FluidControls {
    // The meter type list's entry "Vortex Shedder (Analog, Gas)": its steam density stands in
    // place of the density table.
    static constexpr int VortexMeterType = 3;

    QComboBox& cmbFluid;
    QComboBox& cmbMeterType;
    QLineEdit& txtUnivGasCon;
    FlexGrid& grdVisc;
    FlexGrid& grdDensity;
    FlexGrid& grdVor;
    FlexGrid& grdCompCon;
    FlexGrid& grdViscCoEff;

    bool vortex() const;
};

}  // namespace zeq
