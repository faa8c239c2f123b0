#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QLineEdit;

namespace zeq {

class FlexGrid;
class GridCellEditor;

// The steam-density grid's own in-cell editing. Its 11 by 11 cells are all data, so the table
// grid routines do not fit: a click opens the box on any cell but the corner and numbers no
// row, the moves wrap over the whole grid without ever adding a row, and a box that loses the
// focus always copies its text into the cell. Mouse-down and scroll stay with the cell editor
// `pair`, which is built without its click and box handlers.
class SteamGridEditor : public QObject {
    Q_OBJECT
public:
    explicit SteamGridEditor(GridCellEditor& pair);

    void grdVor_Click();
    // Shift+Left, Up, Shift+Right, Down: commit and move, then reopen. True when taken.
    bool txtGrdVor_KeyDown(int16_t keyCode, int16_t shift);
    void txtGrdVor_KeyPress(int16_t& keyAscii);
    void txtGrdVor_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();

    QPointer<GridCellEditor> m_pair;
    const QObject* m_boxObject;  // compared only: the box's filtered events
};

}  // namespace zeq
