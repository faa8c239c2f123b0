#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

#include "widgets/FlexGrid.h"

class QKeyEvent;

namespace zeq {

// Typing into a table grid: a single-line box laid over the current cell takes the keys and
// writes them into the cell as they are typed. One object pairs a grid with its box (hidden at
// rest, in the grid's container or any other) and is the grid's child, so whoever holds the grid
// finds its box.
//
// The object handles the grid's Click, KeyDown (Delete), MouseDown (right button: the grid
// menu) and Scroll, and the box's keys and focus loss, unless a handler is left out because the
// window handles that event itself; the window then calls the routine of that event from its
// own handler. The box's key routines work on the key codes of widgets/VbInput.h and the
// ANSI character codes.
class GridCellEditor : public QObject {
    Q_OBJECT
public:
    enum Handler {
        GridClickHandler = 0x01,
        GridKeyDownHandler = 0x02,
        GridMouseDownHandler = 0x04,
        GridScrollHandler = 0x08,
        BoxKeyHandlers = 0x10,
        BoxLostFocusHandler = 0x20,
        AllHandlers = 0x3f,
    };
    Q_DECLARE_FLAGS(Handlers, Handler)

    GridCellEditor(FlexGrid& grid, QLineEdit& box, Handlers handlers = AllHandlers);
    // The editor of `grid`, or null when it has none.
    static GridCellEditor* of(const FlexGrid& grid);

    FlexGrid& grid() const { return *m_grid; }
    QLineEdit& box() const { return *m_box; }

    // The menu the right button pops up over the grid (the window's "Copy Grid", "Paste Grid",
    // "Clear Grid"); none by default.
    void setPopupMenu(QMenu* menu) { m_menu = menu; }
    // While it answers true, a box that loses the focus is only hidden, its text not copied
    // (the window uses it while a device transfer runs).
    void setHideOnlyOnLostFocus(std::function<bool()> hideOnly) {
        m_hideOnly = std::move(hideOnly);
    }

    // Copies an open box's text into the current cell. Every store of the grid's table calls it
    // first: text pasted into the box or deleted with the Delete key reaches the cell only so.
    void CommitPending();

    // The routines of the handlers. GridClick opens the box over the current cell, unless the
    // grid last saw the mouse over its header row or number column (then it only hides the
    // box); it first writes the row's number into column 0.
    void GridClick();
    // Delete: removes the selected whole rows (blanking the last one left) and renumbers, or
    // empties the selected cells.
    void GridKeyDown(int16_t keyCode, int16_t shift);
    void GridMouseDown(int16_t button);
    // Hides the box without copying it and gives the grid the focus.
    void GridScroll();
    // Shift+Left, Up, Shift+Right and Down: commit and move, appending a numbered row below a
    // filled last row; an entry the box's guard refuses (EntryGuard::entryEnds) is taken back
    // and stays. True when the key was taken (the box does not see it).
    bool GridEditKeyDown(int16_t keyCode, int16_t shift);
    // TypeIntoCell, then Enter moves on to the next cell, appending a numbered row below a
    // filled last row.
    void GridEditKeyPress(int16_t& keyAscii);
    void GridEditLostFocus();

    // The moves a box's key-down takes: Shift+Left, Up, Shift+Right and Down; none for any
    // other key. Each grid kind moves by its own rules.
    enum class Move { Back, Up, Forward, Down };
    static std::optional<Move> moveOf(int16_t keyCode, int16_t shift);
    // The characters of a box's key press that every grid kind shares: number characters go
    // into box and cell at once, Backspace also shortens the cell, other characters below 127
    // but Tab and 11 are dropped (keyAscii becomes 0). True for Enter, once the box's text is
    // in the cell: the caller then moves on; an entry the box's guard refuses is taken back and
    // the Enter dropped.
    bool TypeIntoCell(int16_t& keyAscii);

    // Lays the box over the current cell with the cell's text, all of it selected, in front and
    // focused (GridClick's opening, for a grid whose click the window handles itself).
    void OpenBox();

    // True while GridScroll runs: clicks then open no box.
    static bool bGridScrolling();
    // Held while a key routine of a box runs, so that the scrolling its moves cause closes no
    // box; the window's own box key handlers hold one too.
    class KeyHandling {
    public:
        KeyHandling();
        ~KeyHandling();
        KeyHandling(const KeyHandling&) = delete;
        KeyHandling& operator=(const KeyHandling&) = delete;

    private:
        bool m_was;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool boxKey(QKeyEvent& event);
    void boxLostFocus();
    // The current cell is a data cell, neither in the caption row nor in the number column.
    bool onDataCell() const;
    void commit();
    bool currentRowEmpty() const;
    void appendNumberedRow();
    // Into the next row, appending one below a filled last row; false on a blank last row.
    bool toNextRow();
    void deleteSelection();

    QPointer<FlexGrid> m_grid;
    QPointer<QLineEdit> m_box;
    const QObject* m_boxObject;  // compared only: the box's filtered events
    Handlers m_handlers;
    QPointer<QMenu> m_menu;
    std::function<bool()> m_hideOnly;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GridCellEditor::Handlers)

}  // namespace zeq
