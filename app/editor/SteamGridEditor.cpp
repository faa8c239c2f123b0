/*
 * Runs in-cell editing of the steam table: a click opens the pair's box on the current cell, and
 * the box's text is written back before the cell changes. Move keys come through the event filter
 * to txtGrdVor_KeyDown; characters come through the key filter to txtGrdVor_KeyPress. Both finish
 * by calling grdVor_Click to open the box again. Grid, box and current cell belong to the shared
 * GridCellEditor, so commit has to run while the grid still points at the edited cell.
 */
#include "app/editor/SteamGridEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/base/AnsiKeyFilter.h"
#include "app/base/EntryGuard.h"
#include "app/editor/GridCellEditor.h"
#include "app/editor/modGridRoutines.h"
#include "widgets/FlexGrid.h"
#include "widgets/VbInput.h"

namespace zeq {

SteamGridEditor::SteamGridEditor(GridCellEditor& pair)
    : QObject(&pair), m_pair(&pair), m_boxObject(&pair.box()) {
    connect(&pair.grid(), &FlexGrid::Click, this, &SteamGridEditor::grdVor_Click);
    // The callback may change the character, and the changed value is what is returned; once this
    // editor is gone, the QPointer is null and the key is returned as it came.
    AnsiKeyFilter::install(pair.box(), [self = QPointer(this)](int16_t keyAscii) {
        if (self) self->txtGrdVor_KeyPress(keyAscii);
        return keyAscii;
    });
    // Installed last, so it sees the keys first: the move keys never become characters.
    pair.box().installEventFilter(this);
}

void SteamGridEditor::grdVor_Click() {
    const FlexGrid& grid = m_pair->grid();
    if (GridCellEditor::bGridScrolling()) return;
    if (grid.MouseRow() == 0 && grid.MouseCol() == 0) return;
    m_pair->OpenBox();
}

void SteamGridEditor::commit() {
    m_pair->grid().setText(m_pair->box().text());
}

bool SteamGridEditor::txtGrdVor_KeyDown(int16_t keyCode, int16_t shift) {
    const std::optional<GridCellEditor::Move> move = GridCellEditor::moveOf(keyCode, shift);
    if (!move) return false;
    GridCellEditor::KeyHandling busy;
    FlexGrid& grid = m_pair->grid();
    const int32_t lastRow = grid.Rows() - 1;
    const int32_t lastCol = grid.Cols() - 1;
    // An entry that may not end stays open: the key is still reported as taken, so it neither
    // moves the cell nor reaches the box.
    if (!EntryGuard::entryEnds(m_pair->box())) return true;
    commit();
    switch (*move) {
        case GridCellEditor::Move::Back:
            if (grid.Col() > 0) {
                grid.setCol(grid.Col() - 1);
            } else if (grid.Row() > 0) {
                // Moving back from column 0 of row 4 lands in column 10 of row 3; in the very
                // first cell the position stays.
                grid.setRow(grid.Row() - 1);
                grid.setCol(lastCol);
            }
            break;
        case GridCellEditor::Move::Up:
            if (grid.Row() > 0) grid.setRow(grid.Row() - 1);
            break;
        case GridCellEditor::Move::Forward:
            if (grid.Col() < lastCol) {
                grid.setCol(grid.Col() + 1);
            } else if (grid.Row() < lastRow) {
                grid.setRow(grid.Row() + 1);
                grid.setCol(0);
            }
            break;
        case GridCellEditor::Move::Down:
            if (grid.Row() < lastRow) grid.setRow(grid.Row() + 1);
            break;
    }
    grdVor_Click();
    return true;
}

void SteamGridEditor::txtGrdVor_KeyPress(int16_t& keyAscii) {
    GridCellEditor::KeyHandling busy;
    if (!m_pair->TypeIntoCell(keyAscii)) return;
    FlexGrid& grid = m_pair->grid();
    if (grid.Col() == grid.Cols() - 1) {
        // No row is added: the last cell wraps to the first.
        grid.setRow(grid.Row() == grid.Rows() - 1 ? 0 : grid.Row() + 1);
        grid.setCol(0);
    } else {
        grid.setCol(grid.Col() + 1);
    }
    grdVor_Click();
}

void SteamGridEditor::txtGrdVor_LostFocus() {
    // A click on the grid itself moves the box instead.
    const QWidget* active = m_pair->box().window()->focusWidget();
    if (active &&
        modGridRoutines::ControlName(*active) == modGridRoutines::ControlName(m_pair->grid()))
        return;
    commit();
    m_pair->box().hide();
}

bool SteamGridEditor::eventFilter(QObject* watched, QEvent* event) {
    // A box being destroyed is a QLineEdit no more.
    if (watched != m_boxObject || !qobject_cast<QLineEdit*>(watched) || !m_pair)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A taken move key returns true and stops here; other keys go on towards the box.
        return txtGrdVor_KeyDown(VbInput::keyCode(key.key()), VbInput::shiftState(key.modifiers()));
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus for a while is no leaving of the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            txtGrdVor_LostFocus();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zeq
