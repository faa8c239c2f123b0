#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class QWidget;

namespace zeq {

class FlexGrid;

// The editor's table grids as clipboard text (TAB between cells, CR LF after every row) and
// back. An ordinary grid travels without its header row and number column; the steam-density
// grid, all data, travels whole; all grids at once travel as titled blocks, headers included.
class GridClipboard {
public:
    // One of the editor's 30 table grids: its control name and member number (0 for a grid
    // that stands alone; its title then carries 1).
    struct Entry {
        const char* name;
        int16_t member;
    };
    // The table grids in the window's control order, the order of Copy All Grids.
    static const QList<Entry>& Grids();
    // The grid of an entry on the editor, or null when the editor has none by that name.
    static FlexGrid* find(const QWidget& editor, const Entry& entry);
    // `control` when it is one of the editor's table grids, else null.
    static FlexGrid* tableGrid(const QWidget& editor, const QWidget* control);

    // One grid: the steam-density grid with every row and column, any other its data rows
    // without the number column.
    static QString GridText(const FlexGrid& grid);
    // CR LF, the title, CR LF, then the rows from the header on, every column, up to the first
    // row whose column 1 is empty. Empty for no grid.
    static QString BuildGridString(const FlexGrid* grid, const QString& title);
    // "Copied on <when>" and a block for every table grid of the editor.
    static QString AllGridsText(const QWidget& editor, const QString& when);

    // Replaces the grid's rows with the text's lines: the steam-density grid every row, any
    // other its data rows, numbered from 1 in column 0. Each cell is a number as a decimal box
    // keeps it ("12,5" is "12.5") or blank; a cell that is not one number raises, naming it, and
    // the grid stays as it was.
    static void PasteGrid(FlexGrid& grid, const QString& text);
    // The steam-density grid keeps its size with every cell emptied; any other grid keeps its
    // header row and one empty data row.
    static void ClearGrid(FlexGrid& grid);

    // Blanks after a TAB or a line break, and TABs leading a line, removed.
    static QString Fold(QString text);
    // Pastes each titled block of the text into the grid its title names, below the grid's own
    // header row, its cells as PasteGrid takes them. A title naming none of the table grids, a
    // member number that is no number, or a cell that is not one number raises to the caller;
    // the grids pasted before keep their new rows.
    static void PasteAllGrids(QWidget& editor, const QString& text);

private:
    static bool isSteamGrid(const FlexGrid& grid);
    static FlexGrid* blockTarget(QWidget& editor, const QString& title);
    static void pasteBlock(FlexGrid& grid, const QStringList& lines);
};

}  // namespace zeq
