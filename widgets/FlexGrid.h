#pragma once

#include <QEvent>
#include <QTableWidget>
#include <QVector>
#include <cstdint>
#include <optional>

class QAbstractButton;

namespace zeq {

// The grid control of every table: text cells addressed by row and column, fixed cells included.
// A fixed header row (row 0) is drawn as the table's column header and a fixed number column
// (column 0) as its row header, so both stay in view while the data scroll; their texts are
// cells like any other. At most one fixed row and one fixed column.
//
// The current cell (Row, Col) is where a selection starts; (RowSel, ColSel) is its other corner,
// above or below. Setting Row or Col collapses the selection onto the new current cell.
// Positions and sizes are in twips. Invalid values and indexes raise VbError 380 "Invalid
// property value" and 381 "Invalid property array index".
//
// Callers use these members only, not QTableWidget's own row, column and item functions.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Row and column counts, fixed ones included. Raising them appends empty rows or columns.
    int32_t Rows() const;
    void setRows(int32_t rows);
    int32_t Cols() const;
    void setCols(int32_t cols);
    // 0 or 1; a fixed row or column can be added only while a data row or column stays.
    int32_t FixedRows() const { return m_fixedRows; }
    void setFixedRows(int32_t fixedRows);
    int32_t FixedCols() const { return m_fixedCols; }
    void setFixedCols(int32_t fixedCols);

    int32_t Row() const { return m_row; }
    void setRow(int32_t row);
    int32_t Col() const { return m_col; }
    void setCol(int32_t col);
    int32_t RowSel() const { return m_rowSel; }
    void setRowSel(int32_t row);
    int32_t ColSel() const { return m_colSel; }
    void setColSel(int32_t col);

    // The current cell's text.
    QString Text() const;
    void setText(const QString& text);
    QString TextMatrix(int32_t row, int32_t col) const;
    void setTextMatrix(int32_t row, int32_t col, const QString& text);
    // The cell with the linear index row x Cols + col.
    QString TextArray(int32_t index) const;
    void setTextArray(int32_t index, const QString& text);
    // A text kept with a data cell and never shown, for a value its table holds beside the one
    // shown. It stays through edits of the cell's text and moves with the cell when rows are
    // added or removed; a cell made anew, or emptied by Clear, keeps none.
    std::optional<QString> CellData(int32_t row, int32_t col) const;
    void setCellData(int32_t row, int32_t col, const QString& data);
    // TAB-separated columns, CR-separated rows, spread over the selection from its top-left
    // cell; every selected cell the text does not reach is emptied.
    void setClip(const QString& text);

    // Inserts a row at `index` (default: after the last), its cells filled from column 0 with
    // the TAB-separated parts of `text`.
    void AddItem(const QString& text, std::optional<int32_t> index = std::nullopt);
    // Appends rows after the last, each filled from column 0 with its texts as AddItem fills one
    // (texts past the last column are left out); the grid grows once and the view hears of the
    // new cells once, not once a cell.
    void AddRows(const QList<QStringList>& rows);
    void RemoveItem(int32_t row);
    // Empties every cell, fixed ones included; Rows and Cols stay.
    void Clear();

    // The cell under the last mouse position.
    int32_t MouseRow() const { return m_mouseRow; }
    int32_t MouseCol() const { return m_mouseCol; }
    // The current cell's rectangle relative to the grid.
    int32_t CellLeft() const;
    int32_t CellTop() const;
    int32_t CellWidth() const;
    int32_t CellHeight() const;

    // 0 hides the column.
    int32_t ColWidth(int32_t col) const;
    void setColWidth(int32_t col, int32_t twips);
    // Every shown data column at least as wide as its header and its first rows need; none
    // narrows.
    void widenColumnsToText();
    int32_t ColData(int32_t col) const;
    void setColData(int32_t col, int32_t value);

    // Header texts separated by "|", each optionally led by "<", "^" or ">" (the column's
    // alignment: left, centre, right); a text sets row 0 of its column and, with its blanks,
    // the column's width. The sections set Cols.
    void setFormatString(const QString& format);

    void Refresh();

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    // The member number within a group of grids.
    int16_t Index() const { return m_index; }
    void setIndex(int16_t index) { m_index = index; }
    int32_t Left() const;
    void setLeft(int32_t twips);
    int32_t Top() const;
    void setTop(int32_t twips);
    int32_t Width() const;
    void setWidth(int32_t twips);
    int32_t Height() const;
    void setHeight(int32_t twips);
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

signals:
    void Click();
    void KeyDown(int16_t keyCode, int16_t shift);
    // x and y in twips relative to the grid.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Typing jumps nowhere: keys belong to the forms' handlers.
    void keyboardSearch(const QString&) override {}

private:
    bool validRow(int32_t row) const;
    bool validCol(int32_t col) const;
    // Runs a change of rows or columns without taking the view's passing selection, then keeps
    // the current cell and selection inside the grid.
    template <typename Change>
    void restructure(Change change) {
        {
            const bool was = m_mirroring;
            m_mirroring = true;
            change();
            m_mirroring = was;
        }
        clampSelection();
        mirrorSelection();
    }
    QTableWidgetItem* cellItem(int32_t row, int32_t col) const;
    QString cellText(int32_t row, int32_t col) const;
    void setCellText(int32_t row, int32_t col, const QString& text);
    QTableWidgetItem* newItem(int32_t col, const QString& text = QString()) const;
    void insertDataRow(int dataRow);
    // Gives every row header section from `dataRow` on its item, or the view would number it.
    // Only a grid with a fixed column has them: without one the header is hidden.
    void addRowHeaderItems(int dataRow);
    // What the model's notices of row header texts from `dataRow` on would have done.
    void rowHeadersChanged(int dataRow);
    void addHeaderItems();
    void setColumnAlignment(int32_t col, Qt::Alignment alignment);
    void setColWidthPixels(int32_t col, int pixels);
    void applyHeaderVisibility();
    void applyRowHeight();

    void fixRowIntoHeader();
    void headerIntoRow();
    void fixColIntoHeader();
    void headerIntoCol();

    void clampSelection();
    void mirrorSelection();
    void takeSelectionFromView();
    void scrollToCurrent();
    QRect cellRect() const;

    void noteMouse(QWidget* source, const QPoint& pos);
    void reportMouse(QEvent::Type type, QWidget* source, const QMouseEvent& event);
    void paintCorner();

    QAbstractButton* m_corner = nullptr;
    QString m_cornerText;
    int32_t m_fixedRows = 1;
    int32_t m_fixedCols = 1;
    int32_t m_row = 1;
    int32_t m_col = 1;
    int32_t m_rowSel = 1;
    int32_t m_colSel = 1;
    int32_t m_mouseRow = 0;
    int32_t m_mouseCol = 0;
    int m_fixedColWidth = 0;  // pixels; 0 = hidden
    QVector<int32_t> m_colData;
    QVector<Qt::Alignment> m_colAlignment;
    int16_t m_index = 0;
    bool m_mirroring = false;
};

}  // namespace zeq
