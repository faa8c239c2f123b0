/*
 * Lets a grid cell be edited through a borderless line edit laid over it. A click opens the box
 * with the cell's text; keys typed there arrive through the event filter, where arrow moves are
 * tried first and characters second. Accepted text is written to the current cell before the
 * current cell moves, since the write goes to whichever cell is current, and the box is then
 * opened again at the new place. Two flags shared by all editors keep scrolling, clicks and key
 * handling from disturbing one another.
 */
#include "app/editor/GridCellEditor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <optional>

#include "app/base/AnsiKeyFilter.h"
#include "app/base/EntryGuard.h"
#include "app/editor/modGridRoutines.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"
#include "widgets/VbInput.h"

namespace zeq {

namespace {

// Set while GridScroll pumps events, so that a click delivered in between closes the box instead
// of opening it over a moving cell.
bool s_scrolling = false;
// Set while a key in the box is handled. Moving to a row out of view can scroll the grid, and
// GridScroll would otherwise hide the box in mid-move.
bool s_keyHandling = false;

// The arrows and Delete are key codes, Backspace and Enter character codes. The two must not be
// mixed: 46 is Delete as a key but "." as a character.
constexpr int16_t kKeyLeft = 37;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyRight = 39;
constexpr int16_t kKeyDown = 40;
constexpr int16_t kKeyDelete = 46;
constexpr int16_t kBackspace = 8;
constexpr int16_t kEnter = 13;

// The characters a number is typed with: they go into box and cell at once. A "," is a decimal
// point, which the box's entry rule shows as ".".
bool isNumberChar(int16_t code) {
    return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' ||
           code == ',' || code == 'E' || code == 'e';
}

// Control characters and printable ASCII that no number holds; TAB, 11 and codes from 127 on
// are left to the box.
bool isDropped(int16_t code) {
    // Digits and signs fall within 14 to 126 as well, so isNumberChar has to be asked first.
    return (code >= 0 && code <= 7) || code == 10 || code == 12 || (code >= 14 && code <= 126);
}

}  // namespace

// The earlier value is kept and put back, so the end of a nested handler does not clear the flag
// for the outer one.
GridCellEditor::KeyHandling::KeyHandling() : m_was(s_keyHandling) {
    s_keyHandling = true;
}
GridCellEditor::KeyHandling::~KeyHandling() {
    s_keyHandling = m_was;
}

bool GridCellEditor::bGridScrolling() {
    return s_scrolling;
}

GridCellEditor::GridCellEditor(FlexGrid& grid, QLineEdit& box, Handlers handlers)
    : QObject(&grid), m_grid(&grid), m_box(&box), m_boxObject(&box), m_handlers(handlers) {
    if (handlers & GridClickHandler)
        connect(&grid, &FlexGrid::Click, this, [this] { GridClick(); });
    if (handlers & GridKeyDownHandler)
        connect(&grid, &FlexGrid::KeyDown, this,
                [this](int16_t keyCode, int16_t shift) { GridKeyDown(keyCode, shift); });
    if (handlers & GridMouseDownHandler)
        connect(&grid, &FlexGrid::MouseDown, this,
                [this](int16_t button, int16_t, float, float) { GridMouseDown(button); });
    if (handlers & GridScrollHandler)
        connect(&grid, &FlexGrid::Scroll, this, [this] { GridScroll(); });
    if (handlers & (BoxKeyHandlers | BoxLostFocusHandler)) box.installEventFilter(this);
    // Cell-sized: a frame would leave no room for the text.
    box.setFrame(false);
}

GridCellEditor* GridCellEditor::of(const FlexGrid& grid) {
    // Works because the constructor makes the grid the parent; null when the grid has no editor.
    return grid.findChild<GridCellEditor*>(QString(), Qt::FindDirectChildrenOnly);
}

void GridCellEditor::CommitPending() {
    // A hidden box may still hold the text of a cell left earlier, which must not be written to
    // the present one.
    if (m_box->isVisible()) commit();
}

void GridCellEditor::GridClick() {
    FlexGrid& grid = *m_grid;
    if (grid.MouseRow() == 0 || grid.MouseCol() == 0 || s_scrolling || !onDataCell()) {
        if (m_box->isVisible()) m_box->hide();
        return;
    }
    grid.setTextMatrix(grid.Row(), 0, QString::number(grid.Row()));
    OpenBox();
}

void GridCellEditor::OpenBox() {
    FlexGrid& grid = *m_grid;
    QLineEdit& box = *m_box;
    // The grid gives the cell in twips relative to itself. The box needs pixels in its parent's
    // coordinates, or screen coordinates when it has no parent. mapTo requires that parent to be
    // an ancestor of the grid.
    const QPoint cell(Twips::toPixelsX(grid, grid.CellLeft()),
                      Twips::toPixelsY(grid, grid.CellTop()));
    const QSize size(Twips::toPixelsX(grid, grid.CellWidth()),
                     Twips::toPixelsY(grid, grid.CellHeight()));
    const QPoint at =
        box.parentWidget() ? grid.mapTo(box.parentWidget(), cell) : grid.mapToGlobal(cell);
    box.setGeometry(QRect(at, size));
    box.setText(grid.Text());
    // With everything selected, the first character typed replaces the old text: "12.5" followed
    // by 3 gives "3".
    box.selectAll();
    box.raise();
    box.show();
    box.setFocus(Qt::OtherFocusReason);
}

void GridCellEditor::GridKeyDown(int16_t keyCode, int16_t) {
    if (keyCode == kKeyDelete) deleteSelection();
}

void GridCellEditor::deleteSelection() {
    FlexGrid& grid = *m_grid;
    const int32_t top = std::min(grid.Row(), grid.RowSel());
    const int32_t bottom = std::max(grid.Row(), grid.RowSel());
    const bool wholeRows = std::min(grid.Col(), grid.ColSel()) == 1 &&
                           std::max(grid.Col(), grid.ColSel()) == grid.Cols() - 1;
    // Anything less than whole data rows, or a selection reaching the caption row, leaves the
    // number of rows as it is.
    if (!wholeRows || top < 1) {
        grid.setClip(QString());
        return;
    }
    // Going from the bottom up keeps the numbers of the rows still to be removed valid. The last
    // data row is kept: with rows 1 to 3 all selected, 3 and 2 are removed, then Rows() is 2 and
    // row 1 stays.
    for (int32_t i = bottom; i >= top; --i) {
        if (i == 1 && grid.Rows() == 2) {
            grid.setRow(1);
            grid.setCol(1);
            grid.setColSel(grid.Cols() - 1);
            grid.setClip(QStringLiteral("\t"));
        } else {
            grid.RemoveItem(i);
        }
    }
    // Removal leaves gaps in the number column: 1, 3 becomes 1, 2 again.
    for (int32_t r = 1; r < grid.Rows(); ++r) grid.setTextMatrix(r, 0, QString::number(r));
}

void GridCellEditor::GridMouseDown(int16_t button) {
    if (button != VbInput::RightButton) return;
    m_grid->SetFocus();
    if (m_menu) m_menu->exec(QCursor::pos());
    QCoreApplication::processEvents();
    // The menu's action or the pumped events may have done away with the grid, hence the second
    // test.
    if (m_grid) m_grid->Refresh();
}

void GridCellEditor::GridScroll() {
    if (s_keyHandling) return;
    QScopedValueRollback scrolling(s_scrolling, true);
    QCoreApplication::processEvents();
    if (m_box && m_box->isVisible()) m_box->hide();
    QCoreApplication::processEvents();
    if (m_grid) m_grid->SetFocus();
}

// Left and Right change cells only with Shift alone and otherwise move the caret in the box. Up
// and Down have no use in a single line, so they change rows whatever the modifiers.
std::optional<GridCellEditor::Move> GridCellEditor::moveOf(int16_t keyCode, int16_t shift) {
    switch (keyCode) {
        case kKeyLeft:
            if (shift == VbInput::ShiftAlone) return Move::Back;
            break;
        case kKeyUp:
            return Move::Up;
        case kKeyRight:
            if (shift == VbInput::ShiftAlone) return Move::Forward;
            break;
        case kKeyDown:
            return Move::Down;
        default:
            break;
    }
    return std::nullopt;
}

bool GridCellEditor::GridEditKeyDown(int16_t keyCode, int16_t shift) {
    const std::optional<Move> move = moveOf(keyCode, shift);
    if (!move) return false;
    KeyHandling busy;
    FlexGrid& grid = *m_grid;
    // Asked before the commit, so refused text never reaches the cell. True still swallows the
    // key, and the current cell stays where it is.
    if (!EntryGuard::entryEnds(*m_box)) return true;
    commit();
    switch (*move) {
        case Move::Back:
            // Column 1 wraps to the last column of the row above; at row 1, column 1 the position
            // stays.
            if (grid.Col() > 1) {
                grid.setCol(grid.Col() - 1);
            } else if (grid.Row() > 1) {
                grid.setRow(grid.Row() - 1);
                grid.setCol(grid.Cols() - 1);
            }
            break;
        case Move::Up:
            if (grid.Row() > 1) grid.setRow(grid.Row() - 1);
            break;
        case Move::Forward:
            if (grid.Col() < grid.Cols() - 1) {
                grid.setCol(grid.Col() + 1);
            } else {
                // With no next row to go to, the entry is already stored and the box stays open
                // where it is.
                if (!toNextRow()) return true;
                grid.setCol(1);
            }
            break;
        case Move::Down:
            if (!toNextRow()) return true;
            break;
    }
    GridClick();
    return true;
}

// True only for an accepted Enter, which tells the caller to move on. A code set to 0 is used up;
// one left as it was goes on to the box as well.
bool GridCellEditor::TypeIntoCell(int16_t& keyAscii) {
    FlexGrid& grid = *m_grid;
    if (isNumberChar(keyAscii)) {
        // insert() replaces the selection or adds at the caret, then the whole text is copied to
        // the cell. Clearing the code keeps the box from adding the character a second time.
        m_box->insert(QString(QChar(keyAscii)));
        commit();
        keyAscii = 0;
    } else if (keyAscii == kBackspace) {
        const QString text = grid.Text();
        if (!text.isEmpty() && onDataCell()) grid.setText(text.chopped(1));
    } else if (keyAscii == kEnter) {
        // What the cell cannot store stays in the box, taken back, and the cell keeps its own.
        if (!EntryGuard::entryEnds(*m_box)) {
            keyAscii = 0;
            return false;
        }
        commit();
        return true;
    } else if (isDropped(keyAscii)) {
        keyAscii = 0;
    }
    return false;
}

void GridCellEditor::GridEditKeyPress(int16_t& keyAscii) {
    KeyHandling busy;
    if (!TypeIntoCell(keyAscii)) return;
    FlexGrid& grid = *m_grid;
    // Enter goes right, then to the next row: with Cols() of 4, column 3 of row 2 leads to column
    // 1 of row 3.
    if (grid.Col() == grid.Cols() - 1) {
        if (!toNextRow()) return;
        grid.setCol(1);
    } else {
        grid.setCol(grid.Col() + 1);
    }
    GridClick();
}

void GridCellEditor::GridEditLostFocus() {
    if (!m_box->isVisible()) return;
    // Lets the focus change finish first, so that focusWidget() names the control that received
    // it.
    QCoreApplication::processEvents();
    if (!m_box || !m_grid) return;
    const QWidget* active = m_box->window()->focusWidget();
    // When the focus went to the grid itself, the box stays open and the grid's own handlers
    // decide what follows.
    const auto* activeGrid = qobject_cast<const FlexGrid*>(active);
    if (activeGrid &&
        modGridRoutines::ControlName(*activeGrid) == modGridRoutines::ControlName(*m_grid))
        return;
    commit();
    QCoreApplication::processEvents();
    if (m_box) m_box->hide();
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
    // A box being destroyed is a QLineEdit no more.
    if (watched == m_boxObject && qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress && (m_handlers & BoxKeyHandlers))
            return boxKey(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut && (m_handlers & BoxLostFocusHandler)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A menu or another window taking the focus for a while is no leaving of the box.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                boxLostFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool GridCellEditor::boxKey(QKeyEvent& event) {
    if (GridEditKeyDown(VbInput::keyCode(event.key()), VbInput::shiftState(event.modifiers())))
        return true;
    std::optional<int16_t> code = AnsiKeyFilter::keyAscii(event);
    if (!code) return false;
    GridEditKeyPress(*code);
    // Zero means the character was used up, and true then stops the event before the box sees it.
    return *code == 0;
}

void GridCellEditor::boxLostFocus() {
    // When the predicate says so, the box closes without its text being written to the cell.
    if (m_hideOnly && m_hideOnly()) {
        m_box->hide();
        return;
    }
    GridEditLostFocus();
}

bool GridCellEditor::onDataCell() const {
    return m_grid->Row() >= m_grid->FixedRows() && m_grid->Col() >= m_grid->FixedCols();
}

void GridCellEditor::commit() {
    // The caption row and the number column are the grid's own, never a typed value's.
    if (onDataCell()) m_grid->setText(m_box->text());
}

bool GridCellEditor::currentRowEmpty() const {
    // Starts at column 1, because the row number in column 0 would make every numbered row look
    // filled.
    for (int32_t c = 1; c < m_grid->Cols(); ++c)
        if (!m_grid->TextMatrix(m_grid->Row(), c).isEmpty()) return false;
    return true;
}

void GridCellEditor::appendNumberedRow() {
    FlexGrid& grid = *m_grid;
    grid.setRows(grid.Rows() + 1);
    // Rows() counts the caption row too, so the last index is also the row's number: growing from
    // 5 to 6 adds row 5, numbered 5.
    grid.setTextMatrix(grid.Rows() - 1, 0, QString::number(grid.Rows() - 1));
}

bool GridCellEditor::toNextRow() {
    FlexGrid& grid = *m_grid;
    if (grid.Row() == grid.Rows() - 1) {
        // A blank last row is not followed by another, so repeated Down or Enter cannot pile up
        // empty rows. False leaves the position unchanged.
        if (currentRowEmpty()) return false;
        appendNumberedRow();
    }
    grid.setRow(grid.Row() + 1);
    return true;
}

}  // namespace zeq
