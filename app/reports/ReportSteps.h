#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/reports/CellValue.h"
#include "app/reports/ReportSheet.h"
#include "common/VbError.h"

namespace zeq {

// Where one point table goes on the report sheet: points firstPoint to lastPoint, point
// firstPoint in firstDataRow, X in the column after firstColumn and Y in the one after that;
// the block spans rows topRow to closingRow and three columns from firstColumn.
struct PointBlock {
    int32_t firstPoint;
    int32_t lastPoint;
    int32_t topRow;
    int32_t firstDataRow;
    int32_t closingRow;
    int32_t firstColumn;
};

// The profile report's operations, each one step under the report's error rule: a step the
// sheet refuses (1004) is passed over and the next one runs; any other error goes to the caller
// and ends the report. Reading a profile member and putting it into a cell is one step. Rows
// given to put, grey and copyValue are moved down by the current row offset (a meter's block).
class ReportSteps {
public:
    using StatusText = std::function<void(const QString&)>;

    explicit ReportSteps(StatusText status) : m_status(std::move(status)) {}

    // The sheet the steps write to; none makes every cell step fail (Object not set).
    void setSheet(ReportSheet* sheet) { m_sheet = sheet; }
    ReportSheet& sheet() const {
        if (!m_sheet) throw VbError::objectNotSet();
        return *m_sheet;
    }
    void setRowOffset(int32_t offset) { m_rowOffset = offset; }

    // Returns the description of the refusal passed over; empty when the step ran.
    template <class Operation>
    QString run(Operation&& operation) {
        try {
            operation();
        } catch (const VbError& e) {
            if (e.number() != ReportSheet::Refused) throw;
            ++m_refusals;
            return e.description();
        }
        return QString();
    }
    // The steps passed over so far.
    int32_t refusals() const { return m_refusals; }

    void status(const QString& text) {
        run([&] {
            if (m_status) m_status(text);
        });
    }
    // Puts the value `read` gives (a CellValue) into the cell.
    template <class Read>
    void put(int32_t row, int32_t column, Read&& read) {
        run([&] { sheet().setValue({row + m_rowOffset, column}, CellValue(read())); });
    }
    void grey(int32_t row1, int32_t column1, int32_t row2, int32_t column2) {
        run([&] {
            sheet().setInteriorColorIndex(
                CellRange(row1 + m_rowOffset, column1, row2 + m_rowOffset, column2),
                CellFormat::Grey);
        });
    }
    // The value one cell holds at this moment, put into another.
    void copyValue(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn) {
        run([&] {
            ReportSheet& s = sheet();
            s.setValue({toRow + m_rowOffset, toColumn},
                       s.value({fromRow + m_rowOffset, fromColumn}));
        });
    }

    // Points `from` to `to` of `table`, point `from` in `firstRow`: X then Y of each point.
    template <class Table>
    void putPoints(const Table& table, int32_t from, int32_t to, int32_t firstRow,
                   int32_t xColumn) {
        for (int32_t k = from; k <= to; ++k) {
            const int32_t row = firstRow + k - from;
            put(row, xColumn, [&] { return table.Item(int16_t(k)).X; });
            put(row, xColumn + 1, [&] { return table.Item(int16_t(k)).Y; });
        }
    }
    // A block with the table's points in it and the rows they leave greyed down to its closing
    // row; a table without points for the block greys the whole block.
    template <class Table>
    void fillBlock(const Table& table, const PointBlock& block) {
        const int32_t count = table.Count();
        const int32_t last = block.firstColumn + 2;
        if (count < block.firstPoint) {
            grey(block.topRow, block.firstColumn, block.closingRow, last);
            return;
        }
        const int32_t t = std::min(count, block.lastPoint);
        putPoints(table, block.firstPoint, t, block.firstDataRow, block.firstColumn + 1);
        grey(block.firstDataRow + t - block.firstPoint + 1, block.firstColumn, block.closingRow,
             last);
    }

    // The part a profile holds, or Object not set when it holds none.
    template <class T>
    static T& need(const std::shared_ptr<T>& part) {
        if (!part) throw VbError::objectNotSet();
        return *part;
    }

private:
    StatusText m_status;
    ReportSheet* m_sheet = nullptr;
    int32_t m_rowOffset = 0;
    int32_t m_refusals = 0;
};

}  // namespace zeq
