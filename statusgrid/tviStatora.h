#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "statusgrid/udtGrdItem.h"

namespace zeq {

class FlexGrid;

// The status grid: named status items in four columns (item, value, unit, counts), each with
// its own number format, each row hidden or shown on its own. Items keep their index whether
// shown or not; the shown ones fill rows 1, 2, ... in index order. An index outside the list
// is refused quietly (an empty record, False, or nothing done).
class tviStatora : public QWidget {
    Q_OBJECT
public:
    explicit tviStatora(QWidget* parent = nullptr);

    int16_t Row() const;
    int16_t RowSel() const;
    int16_t Rows() const;
    int16_t Col() const;
    int16_t ColSel() const;
    int16_t Cols() const;
    // The highest item index; -1 without items.
    int16_t Count() const { return static_cast<int16_t>(static_cast<int>(m_items.size()) - 1); }

    udtGrdItem Item(int16_t Index) const;
    // The item in grid row Index; an empty record outside the item rows.
    udtGrdItem ItembyRow(int16_t Index) const;
    // Takes Name, Format, Value, EU and Counts; the name cell is not rewritten.
    void setItem(int16_t Index, const udtGrdItem& uItem);
    void setItemValue(int16_t Index, const QString& sValue);
    void setItemEU(int16_t Index, const QString& sEU);
    void setItemCounts(int16_t Index, const QString& sValue);
    void setItemFormat(int16_t Index, int16_t iFormat);
    // A new list, every item shown; earlier values, units, counts and formats are gone.
    // More names than 16-bit rows can number raise Overflow.
    bool setItemList(const QStringList& ItemNames);
    bool rowIsHidden(int16_t Index) const;
    // A re-shown row holds only its name until the host writes the rest again.
    void setRowIsHidden(int16_t Index, bool hidden);
    void ShowAll();
    void HideAll();

signals:
    void RightClick(int16_t Row, int16_t RowSelect, int16_t Col, int16_t ColSelect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isItem(int16_t Index) const { return Index >= 0 && Index <= Count(); }
    void hideRow(udtGrdItem& item);
    void showRow(udtGrdItem& item);
    void drawItemValue(const udtGrdItem& item);
    // Sets a cell, widening its column to show the text whole.
    void showCell(int32_t row, int32_t col, const QString& text);
    void widenToFit(int32_t col, const QString& text);
    void onGridMouseDown(int16_t button, int16_t shift);
    void raiseRightClick();

    FlexGrid* m_grd;
    std::vector<udtGrdItem> m_items;
};

}  // namespace zeq
