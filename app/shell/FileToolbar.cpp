#include "app/shell/FileToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "app/editor/frmSimpleView.h"
#include "app/fluids/frmFluidTransfer.h"
#include "app/fluids/frmRotorIE.h"
#include "app/fluids/modFluid.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/shell/frmMain.h"
#include "calibration/RawData.h"
#include "calibration/misc.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"
#include "widgets/FlexGrid.h"
#include "widgets/ScreenPlacement.h"

namespace zeq {

namespace {

// The picker's re-calibration id: a text that is no 16-bit number gives 0.
int16_t reCalIDOf(const QString& text) {
    try {
        return ValueText::toInt16(text);
    } catch (const VbError&) {
        return 0;
    }
}

}  // namespace

FileToolbar::FileToolbar(frmMain& main) : QObject(&main), m_main(main) {
    for (QAction* button : main.tbFiles().actions()) {
        if (button->isSeparator()) continue;
        const QString key = button->objectName();
        connect(button, &QAction::triggered, this, [this, key] { tbFiles_ButtonClick(key); });
    }
}

void FileToolbar::tbFiles_ButtonClick(const QString& key) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    try {
        const QString name = editor->fluidControls().cmbFluid.currentText();
        if (key == QStringLiteral("FluidLoad")) FluidLoad(*editor);
        if (key == QStringLiteral("FluidSave")) FluidSave(*editor);
        if (key == QStringLiteral("FluidDelete")) FluidDelete(*editor, name);
        if (key == QStringLiteral("RotorLoad")) RotorLoad(*editor);
        if (key == QStringLiteral("RotorSave")) RotorSave();
    } catch (const VbError&) {
        // The toolbar's steps report nothing of their own.
    }
}

void FileToolbar::FluidLoad(frmSimpleView& editor) {
    frmFluidTransfer dialog(
        frmFluidTransfer::Setup{m_main.services(), editor.fluidControls(), m_main.fluids(),
                                [this](const QString& text) { m_main.state().LogError(text); },
                                [this](const QString& text) { m_main.setStatusText(text); }},
        &m_main);
    ScreenPlacement::openInside(dialog, m_main);
    dialog.exec();
}

void FileToolbar::FluidSave(frmSimpleView& editor) {
    FluidControls controls = editor.fluidControls();
    m_main.fluids().saveCustomFluid(controls);
}

// What the meter's fluid tables hold after the delete: the first fluid left in the list, or
// nothing when none is left.
QString FileToolbar::afterFluidDelete(const QComboBox& list) {
    const int next = list.currentIndex() == 0 ? 1 : 0;
    if (next >= list.count())
        return QStringLiteral("No fluid is left in the list: the meter's fluid tables are emptied.");
    return QStringLiteral("The first fluid left in the list, \"") + list.itemText(next) +
           QStringLiteral("\", is then chosen and its tables replace the meter's fluid tables.");
}

void FileToolbar::FluidDelete(frmSimpleView& editor, const QString& name) {
    const FluidControls controls = editor.fluidControls();
    QComboBox& list = controls.cmbFluid;
    // The store's fluid and the meter's tables both go: nothing of it without a yes.
    if (m_main.services().dialogs.MsgBox(
            QStringLiteral("Delete the custom fluid \"") + name +
                QStringLiteral("\" from the fluid store?\r\n\r\n") + afterFluidDelete(list),
            MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2,
            QStringLiteral("Delete Fluid")) != MessageStyle::vbYes)
        return;
    if (!m_main.fluids().deleteCustomFluid(name)) return;
    if (list.currentIndex() >= 0) list.removeItem(list.currentIndex());
    // Emptied before the next fluid is chosen, so the tables shown are always the named fluid's:
    // empty tables under another fluid's name would replace that fluid on the next save.
    for (FlexGrid* grid :
         {&controls.grdVisc, &controls.grdDensity, &controls.grdViscCoEff, &controls.grdCompCon})
        grid->setRows(1);
    controls.grdVor.Clear();
    if (list.count() > 0) {
        list.setCurrentIndex(0);
        editor.cmbFluid_Click();
    }
    m_main.setStatusText(QStringLiteral("Deleted custom fluid: ") + name);
}

void FileToolbar::RotorLoad(frmSimpleView& editor) {
    SettingsStore settings;
    frmRotorIE picker(frmRotorIE::Setup{m_main.services(), settings, m_main.state().sRegBase},
                      &m_main);
    ScreenPlacement::openInside(picker, m_main);
    picker.exec();
    if (!picker.Accepted) return;
    RawData library;
    library.setDbDir(modTVIcommon::SplitPath(picker.dbPath));
    const int16_t reCalID = reCalIDOf(picker.CalHistoryID);
    loadCurve(library, picker.RotorA, picker.MeterSN, reCalID, editor.control<FlexGrid>("grdLin"));
    loadCurve(library, picker.FreqRatio, picker.MeterSN, reCalID,
              editor.control<FlexGrid>("grdFreqVer"));
}

void FileToolbar::loadCurve(RawData& library, const QString& name, const QString& meterSN,
                            int16_t reCalID, FlexGrid& grid) {
    const SeriesInfoRecord fit = library.getFittedCurve(name, meterSN, nullptr, reCalID);
    if (fit.Series.empty()) return;
    DoubleArray2D points = fit.series(0).Fitted;
    const int16_t last = misc::SafeUBound(points);
    if (last < 1) return;
    modTVIcommon::QuickSort(points, 0, 1, 0, last, true);
    // Every row is built before the grid changes, so a point that has no text keeps it whole.
    QStringList rows;
    for (int i = 0; i <= last; ++i)
        rows << QString::number(i + 1) + u'\t' + ValueText::fromDouble(points[i][0]) + u'\t' +
                    ValueText::fromDouble(points[i][1]);
    grid.setRows(1);
    for (const QString& row : rows) grid.AddItem(row);
}

void FileToolbar::RotorSave() {
    // The calibration database takes no rotor tables from the editor: asking for a series name
    // would only let the technician believe the table was stored.
    m_main.setStatusText(QStringLiteral("Rotor tables are not saved from here."));
}

}  // namespace zeq
