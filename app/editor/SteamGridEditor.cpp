#include "app/editor/SteamGridEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/editor/GridCellEditor.h"
#include "app/editor/modGridRoutines.h"
#include "app/shell/AnsiKeyFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/VbInput.h"

namespace zeq {

namespace {

constexpr int16_t kKeyLeft = 37;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyRight = 39;
constexpr int16_t kKeyDown = 40;
constexpr int16_t kShiftAlone = 1;
constexpr int16_t kBackspace = 8;
constexpr int16_t kTab = 9;
constexpr int16_t kVerticalTab = 11;
constexpr int16_t kEnter = 13;
constexpr int16_t kFirstKeptHigh = 127;

bool isNumberChar(int16_t code) {
    return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' ||
           code == 'E' || code == 'e';
}

}  // namespace

SteamGridEditor::SteamGridEditor(GridCellEditor& pair)
    : QObject(&pair), m_pair(&pair), m_boxObject(&pair.box()) {
    connect(&pair.grid(), &FlexGrid::Click, this, &SteamGridEditor::grdVor_Click);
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
    GridCellEditor::KeyHandling busy;
    FlexGrid& grid = m_pair->grid();
    const int32_t lastRow = grid.Rows() - 1;
    const int32_t lastCol = grid.Cols() - 1;
    switch (keyCode) {
        case kKeyLeft:
            if (shift != kShiftAlone) return false;
            commit();
            if (grid.Col() > 0) {
                grid.setCol(grid.Col() - 1);
            } else if (grid.Row() > 0) {
                grid.setRow(grid.Row() - 1);
                grid.setCol(lastCol);
            }
            break;
        case kKeyUp:
            commit();
            if (grid.Row() > 0) grid.setRow(grid.Row() - 1);
            break;
        case kKeyRight:
            if (shift != kShiftAlone) return false;
            commit();
            if (grid.Col() < lastCol) {
                grid.setCol(grid.Col() + 1);
            } else if (grid.Row() < lastRow) {
                grid.setRow(grid.Row() + 1);
                grid.setCol(0);
            }
            break;
        case kKeyDown:
            commit();
            if (grid.Row() < lastRow) grid.setRow(grid.Row() + 1);
            break;
        default:
            return false;
    }
    grdVor_Click();
    return true;
}

void SteamGridEditor::txtGrdVor_KeyPress(int16_t& keyAscii) {
    GridCellEditor::KeyHandling busy;
    FlexGrid& grid = m_pair->grid();
    if (isNumberChar(keyAscii)) {
        m_pair->box().insert(QString(QChar(keyAscii)));
        commit();
        keyAscii = 0;
    } else if (keyAscii == kBackspace) {
        const QString text = grid.Text();
        if (!text.isEmpty()) grid.setText(text.chopped(1));
    } else if (keyAscii == kEnter) {
        commit();
        if (grid.Col() == grid.Cols() - 1) {
            // No row is added: the last cell wraps to the first.
            grid.setRow(grid.Row() == grid.Rows() - 1 ? 0 : grid.Row() + 1);
            grid.setCol(0);
        } else {
            grid.setCol(grid.Col() + 1);
        }
        grdVor_Click();
    } else if (keyAscii >= 0 && keyAscii < kFirstKeptHigh && keyAscii != kTab &&
               keyAscii != kVerticalTab) {
        keyAscii = 0;
    }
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
