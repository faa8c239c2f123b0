/*
 * Moves table text between the editor's grids and the system clipboard, for menu actions and for
 * key commands. A key command first passes routeToGrid, which may shift the focus from an edit box
 * to its grid; the copy or paste handler then finds the grid again from the editor's focus widget,
 * so the focus is what links the two steps. The handlers that touch a grid ask the main window for
 * the editor as they run and do nothing without one. Pastes and Copy All Grids catch
 * std::exception themselves, since Qt does not support exceptions leaving a slot.
 */
#include "app/shell/GridCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include "app/base/WaitCursor.h"
#include "app/editor/GridCellEditor.h"
#include "app/editor/GridClipboard.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/ClockService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/shell/frmMain.h"
#include "common/GeneralDate.h"
#include "common/VbError.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// Whether the edit box of a grid of the entry takes the key command of the route.
bool boxRoutes(const GridClipboard::Entry& entry, bool paste) {
    const QLatin1String name(entry.name);
    if (name == QLatin1String("grdAnalogIn") || name == QLatin1String("grdAnalogCalTest"))
        return false;
    // For grdPressCoeff a copy gives true and a paste gives false; a grid with another name that
    // gets this far takes both.
    return !(paste && name == QLatin1String("grdPressCoeff"));
}

}  // namespace

// Being a child of the main window, the object is deleted with it. Of the menu bundle just the
// pop-up menu is kept, by reference, so that menu has to outlive this object; the actions are
// needed for the connections alone.
GridCommands::GridCommands(frmMain& main, const Menu& menu)
    : QObject(&main), m_main(main), m_menu(menu.mnuVorMain) {
    connect(&menu.mnuGridCopy, &QAction::triggered, this, &GridCommands::mnuGridCopy_Click);
    connect(&menu.mnuGridPaste, &QAction::triggered, this, &GridCommands::mnuGridPaste_Click);
    connect(&menu.mnuCopyAllGrids, &QAction::triggered, this, &GridCommands::mnuCopyAllGrids_Click);
    connect(&menu.mnuGridPasteAll, &QAction::triggered, this, &GridCommands::mnuGridPasteAll_Click);
    connect(&menu.mnuVorCopy, &QAction::triggered, this, &GridCommands::mnuVorCopy_Click);
    connect(&menu.mnuVorPaste, &QAction::triggered, this, &GridCommands::mnuVorPaste_Click);
    connect(&menu.mnuVorClear, &QAction::triggered, this, &GridCommands::mnuVorClear_Click);
}

// Entries without a grid in this editor, or whose grid has no paired cell editor, are skipped. The
// grids share one menu, which is why its handlers work out their target from the focus.
void GridCommands::attach(frmSimpleView& editor) const {
    for (const GridClipboard::Entry& entry : GridClipboard::Grids())
        if (FlexGrid* grid = GridClipboard::find(editor, entry))
            if (GridCellEditor* pair = GridCellEditor::of(*grid)) pair->setPopupMenu(&m_menu);
}

bool GridCommands::routeToGrid(Route route) const {
    QWidget* active = QApplication::focusWidget();
    // Any focused FlexGrid passes here; whether it is a table grid is settled later by tableGrid.
    // With no focus at all both casts give null and the result is false.
    if (qobject_cast<FlexGrid*>(active)) return true;
    const frmSimpleView* editor = m_main.frmS();
    auto* box = qobject_cast<QLineEdit*>(active);
    if (!editor || !box) return false;
    for (const GridClipboard::Entry& entry : GridClipboard::Grids()) {
        if (!boxRoutes(entry, route == Route::Paste)) continue;
        FlexGrid* grid = GridClipboard::find(*editor, entry);
        GridCellEditor* pair = grid ? GridCellEditor::of(*grid) : nullptr;
        // The focused box is matched by address against the box paired with each grid, so a line
        // edit elsewhere in the program matches none and the key command does nothing.
        if (!pair || &pair->box() != box) continue;
        // The grid must take the focus before the box is hidden: Qt moves the focus on when a
        // focused widget is hidden, and the handler that follows would then look up the wrong
        // widget.
        grid->SetFocus();
        box->hide();
        return true;
    }
    return false;
}

void GridCommands::mnuGridCopy_Click() {
    if (routeToGrid(Route::Copy)) mnuVorCopy_Click();
}

void GridCommands::mnuGridPaste_Click() {
    if (routeToGrid(Route::Paste)) mnuVorPaste_Click();
}

void GridCommands::mnuVorCopy_Click() {
    const frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    // The editor's own focusWidget() is asked, not the application's: it still names the child
    // last focused while a menu or another window has the keyboard.
    if (const FlexGrid* grid = GridClipboard::tableGrid(*editor, editor->focusWidget()))
        putOnClipboard(GridClipboard::GridText(*grid));
}

void GridCommands::mnuVorPaste_Click() {
    const frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    FlexGrid* grid = GridClipboard::tableGrid(*editor, editor->focusWidget());
    if (!grid) return;
    try {
        GridClipboard::PasteGrid(*grid, QGuiApplication::clipboard()->text());
    } catch (const std::exception& e) {
        pasteRefused(QStringLiteral("mnuVorPaste_Click"), e);
    }
}

void GridCommands::pasteRefused(const QString& procedure, const std::exception& e) {
    const QString why = errorDescription(e);
    // Logged before the message box, so the entry does not wait for the operator's answer.
    m_main.state().LogError(QStringLiteral("Error in frmMain : ") + procedure + QStringLiteral("\r\n") +
                            why);
    m_main.services().dialogs.MsgBox(why, MessageStyle::vbOKOnly + MessageStyle::vbExclamation,
                                     QString());
}

void GridCommands::mnuVorClear_Click() {
    const frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    if (FlexGrid* grid = GridClipboard::tableGrid(*editor, editor->focusWidget()))
        GridClipboard::ClearGrid(*grid);
}

void GridCommands::mnuCopyAllGrids_Click() {
    const frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    WaitCursor hourglass;
    try {
        // The whole text is built before putOnClipboard runs, so an exception while collecting the
        // grids leaves the old clipboard content in place. Such a failure is logged without a
        // message box, unlike a refused paste.
        putOnClipboard(
            GridClipboard::AllGridsText(*editor, GeneralDate::Text(m_main.services().clock.now())));
    } catch (const std::exception& e) {
        m_main.state().LogError(QStringLiteral("Error in frmMain : mnuCopyAllGrids\r\n") +
                                errorDescription(e));
    }
}

void GridCommands::mnuGridPasteAll_Click() {
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    WaitCursor hourglass;
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard that holds no text gives an empty string, which ends the command without a
    // message.
    if (text.isEmpty()) return;
    try {
        GridClipboard::PasteAllGrids(*editor, text);
    } catch (const std::exception& e) {
        pasteRefused(QStringLiteral("mnuGridPasteAll_Click"), e);
    }
}

}  // namespace zeq
