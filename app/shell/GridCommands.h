#pragma once

#include <QObject>
#include <QString>
#include <exception>

class QAction;
class QMenu;

namespace zeq {

class frmMain;
class frmSimpleView;

// The main window's grid clipboard commands on its editor: Copy Grid, Paste Grid and Clear
// Grid on the editor's focused table grid (also the grid pop-up menu), the key commands that
// reach them from a grid or its edit box, and Copy and Paste All Grids.
class GridCommands : public QObject {
    Q_OBJECT
public:
    struct Menu {
        QAction& mnuGridCopy;
        QAction& mnuGridPaste;
        QAction& mnuCopyAllGrids;
        QAction& mnuGridPasteAll;
        QMenu& mnuVorMain;
        QAction& mnuVorCopy;
        QAction& mnuVorPaste;
        QAction& mnuVorClear;
    };
    GridCommands(frmMain& main, const Menu& menu);

    // Gives every table grid of a new editor the grid pop-up menu.
    void attach(frmSimpleView& editor) const;

    // From a focused table grid, or from the edit box of one (Paste: not the pressure
    // coefficients' box); the boxes of the input and output-test tables take no key command.
    void mnuGridCopy_Click();
    void mnuGridPaste_Click();
    void mnuVorCopy_Click();
    void mnuVorPaste_Click();
    void mnuVorClear_Click();
    void mnuCopyAllGrids_Click();
    void mnuGridPasteAll_Click();

private:
    enum class Route { Copy, Paste };
    // True when the focus was on a table grid or on the edit box of one the route serves; a
    // box is then closed and its grid focused.
    bool routeToGrid(Route route) const;
    // A paste refused (a cell that is not one number, a block for no grid): told and logged.
    void pasteRefused(const QString& procedure, const std::exception& e);

    frmMain& m_main;
    QMenu& m_menu;
};

}  // namespace zeq
