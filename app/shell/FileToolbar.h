#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QComboBox;

namespace zeq {

class FlexGrid;
class RawData;
class frmMain;
class frmSimpleView;

// The main window's file toolbar tbFiles, by button key: the editor's fluid tables to and from
// the fluid store ("FluidLoad", "FluidSave", "FluidDelete") and its rotor tables from the fitted
// curves of the calibration database ("RotorLoad"; "RotorSave" stores nothing and says so).
// A press acts on the open editor and does nothing without one; a step that fails is passed
// over without a message of this toolbar's own (the store and the library report theirs).
class FileToolbar : public QObject {
    Q_OBJECT
public:
    // Connects the toolbar's buttons.
    explicit FileToolbar(frmMain& main);

    void tbFiles_ButtonClick(const QString& key);

private:
    void FluidLoad(frmSimpleView& editor);
    void FluidSave(frmSimpleView& editor);
    void FluidDelete(frmSimpleView& editor, const QString& name);
    static QString afterFluidDelete(const QComboBox& list);
    void RotorLoad(frmSimpleView& editor);
    void RotorSave();

    // The fitted curve of series `name` into `grid` in ascending x, numbered from 1; the grid
    // keeps its rows unless the curve has two points or more.
    static void loadCurve(RawData& library, const QString& name, const QString& meterSN,
                          int16_t reCalID, FlexGrid& grid);

    frmMain& m_main;
};

}  // namespace zeq
