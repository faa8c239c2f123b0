#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QScrollBar;

namespace zeq {

class FlexGrid;
class GridCellEditor;
class EditorHost;
class frmSimpleView;

// The editor's 30 table grids wired to their edit boxes: every grid's click, key, mouse,
// scroll, selection and focus events and its box's keys and focus loss, with each grid's own
// departures (the calibration grids' send steps, the steam-density grid's own navigation, the
// viscosity table's live plot), and the nudge bars of the three board and meter tables.
//
// The editor-to-profile transfer calls CommitPending() before it reads any grid: a pending
// edit (text pasted into a box, or deleted with the Delete key in it) reaches its cell only so,
// never through a focus change.
class EditorGrids : public QObject {
    Q_OBJECT
public:
    EditorGrids(frmSimpleView& editor, EditorHost& main);

    // Copies every open edit box's text into its cell.
    void CommitPending();

    // While it answers true (a profile read or write with the device runs), an edit box that
    // loses the focus is only hidden; the board-oscillation, output-test and steam-density
    // boxes copy all the same.
    void setTransferActive(std::function<bool()> active) { m_transferActive = std::move(active); }

signals:
    // The editor's chart shows `grid` (on the grid's focus, when it holds a data row, and while
    // the viscosity table is typed into).
    void PlotGrid(FlexGrid& grid);
    // A click on a row number of calibration grid `index`, or its scroll: send the selected
    // calibration point.
    void SendAnalCal(int index);
    // A click on a row number of output-test grid `index`: send the selected test point.
    void SendAnalCalTest(int index);

private:
    struct Rule;
    void wire(const Rule& rule);
    void wireGrid(const Rule& rule, FlexGrid& grid, QLineEdit& box, int index);
    void wireFocus(const Rule& rule, FlexGrid& grid, const QLineEdit& box);
    void wireSteamGrid();
    // Every cell holds a number or nothing: "," is its decimal point, and what cannot become
    // one stays out of the cell, told where it is typed.
    void guardCell(GridCellEditor& pair);
    void enableSaveOnSelChange(FlexGrid& grid);
    void enableSaveOnEdit(FlexGrid& grid);
    void wireViscosityPlot();
    void wireNudge(const char* bar, const char* grid, double step, double shiftStep,
                   double ctrlStep);
    bool transferActive() const { return m_transferActive && m_transferActive(); }

    frmSimpleView& m_editor;
    EditorHost& m_main;
    QList<QPointer<GridCellEditor>> m_pairs;
    std::function<bool()> m_transferActive;
};

}  // namespace zeq
