/*
 * Presents a QTableWidget as a grid whose optional single fixed row and fixed column are the
 * view's headers. Grid indices count the fixed cells; subtracting m_fixedRows and m_fixedCols
 * gives the model's indices, and the corner, which has no item, keeps its text in m_cornerText.
 * The selection lives in m_row, m_col, m_rowSel and m_colSel: mirrorSelection pushes it to the
 * view, takeSelectionFromView reads back what the user did. Mouse events from the viewport,
 * headers and corner meet in reportMouse, which notes the cell before it emits.
 */
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <algorithm>

#include "common/VbError.h"
#include "widgets/FlexGridCell.h"
#include "widgets/Twips.h"
#include "widgets/VbInput.h"

namespace zeq {

namespace {
constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRowPadding = 2;  // pixels above and below a line of text

// A row or column handed to setRow, setCol, setRowSel or setColSel counts as a value and gets this
// error; one that addresses a cell or column in the other calls gets 381.
VbError invalidValue() { return VbError(380, QStringLiteral("Invalid property value")); }
VbError invalidIndex() { return VbError(381, QStringLiteral("Invalid property array index")); }

// With a count of 0 the upper bound is 0 rather than -1, as std::clamp needs its bounds in order.
// The result is then 0, which validRow and validCol still refuse.
int32_t clampIndex(int32_t value, int32_t count) {
    return std::clamp(value, 0, std::max(0, count - 1));
}
// A header section or view row/column under the mouse; past the last one counts as the last.
int sectionOrLast(int section, int count) { return section >= 0 ? section : count - 1; }
}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    // QTableView offers no accessor for its corner button, so it is found as the direct child of
    // that type. The filter lets eventFilter paint it and report its mouse events.
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    m_corner->installEventFilter(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Without tracking, moves arrive only while a button is held, and m_mouseRow and m_mouseCol
    // would lag behind the mouse.
    viewport()->setMouseTracking(true);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->viewport()->installEventFilter(this);
        header->viewport()->setMouseTracking(true);
        header->setHighlightSections(false);  // headers keep one look whatever is selected
    }
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The current cell can move under an unchanged selection, and the selection can change under
    // an unmoved current cell, so both signals lead to a fresh reading of the whole state.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FlexGrid::takeSelectionFromView);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FlexGrid::takeSelectionFromView);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { emit Scroll(); });

    // Two rows and two columns, the first of each fixed: the grid a form starts from.
    m_fixedColWidth = horizontalHeader()->defaultSectionSize();
    // One entry for each grid column, the fixed one included. The alignments must be in place
    // before newItem reads them.
    m_colData = {0, 0};
    m_colAlignment = {kDefaultAlignment, kDefaultAlignment};
    setColumnCount(1);
    // Each data column has a header item from the start, as Clear and setColumnAlignment rely on
    // it being there.
    setHorizontalHeaderItem(0, newItem(1));
    setRowCount(1);
    setVerticalHeaderItem(0, newItem(0));
    applyHeaderVisibility();
    applyRowHeight();
    mirrorSelection();
}

int32_t FlexGrid::Rows() const { return rowCount() + m_fixedRows; }

void FlexGrid::setRows(int32_t rows) {
    if (rows < m_fixedRows) throw invalidValue();
    restructure([&] {
        const int old = rowCount();
        setRowCount(rows - m_fixedRows);
        // Only appended rows need items. When the grid shrinks from 5 data rows to 3, old is 5,
        // past the end, and addRowHeaderItems returns at once.
        if (m_fixedCols == 1) addRowHeaderItems(old);
    });
}

int32_t FlexGrid::Cols() const { return columnCount() + m_fixedCols; }

void FlexGrid::setCols(int32_t cols) {
    if (cols < m_fixedCols) throw invalidValue();
    restructure([&] {
        // Both lists grow before the columns do, because newItem looks up the alignment of each
        // new column. With one fixed column, going from 2 to 4 columns makes data columns 1 and 2,
        // which are grid columns 2 and 3.
        m_colData.resize(cols);
        m_colAlignment.resize(cols, kDefaultAlignment);
        const int old = columnCount();
        setColumnCount(cols - m_fixedCols);
        for (int c = old; c < columnCount(); ++c)
            setHorizontalHeaderItem(c, newItem(c + m_fixedCols));
    });
}

void FlexGrid::setFixedRows(int32_t fixedRows) {
    if (fixedRows != 0 && fixedRows != 1) throw invalidValue();
    if (fixedRows == m_fixedRows) return;
    // Fixing a row takes it out of the data rows, and at least one must remain.
    if (fixedRows == 1 && Rows() < 2) throw invalidValue();
    restructure([&] { fixedRows == 1 ? fixRowIntoHeader() : headerIntoRow(); });
    // This has to follow the restructuring, which is what changes m_fixedRows.
    applyHeaderVisibility();
}

void FlexGrid::setFixedCols(int32_t fixedCols) {
    if (fixedCols != 0 && fixedCols != 1) throw invalidValue();
    if (fixedCols == m_fixedCols) return;
    if (fixedCols == 1 && Cols() < 2) throw invalidValue();
    restructure([&] { fixedCols == 1 ? fixColIntoHeader() : headerIntoCol(); });
    applyHeaderVisibility();
}

// Collapses the selection to one cell. With columns 1 to 3 selected and m_col at 1, setting row 4
// leaves just cell 4, 1.
void FlexGrid::setRow(int32_t row) {
    if (!validRow(row)) throw invalidValue();
    m_row = m_rowSel = row;
    m_colSel = m_col;
    mirrorSelection();
    scrollToCurrent();
}

void FlexGrid::setCol(int32_t col) {
    if (!validCol(col)) throw invalidValue();
    m_col = m_colSel = col;
    m_rowSel = m_row;
    mirrorSelection();
    scrollToCurrent();
}

// Moves one corner and leaves m_row where it is, so the selection stretches between them; unlike
// setRow it does not scroll.
void FlexGrid::setRowSel(int32_t row) {
    if (!validRow(row)) throw invalidValue();
    m_rowSel = row;
    mirrorSelection();
}

void FlexGrid::setColSel(int32_t col) {
    if (!validCol(col)) throw invalidValue();
    m_colSel = col;
    mirrorSelection();
}

QString FlexGrid::Text() const { return TextMatrix(m_row, m_col); }

void FlexGrid::setText(const QString& text) { setTextMatrix(m_row, m_col, text); }

QString FlexGrid::TextMatrix(int32_t row, int32_t col) const {
    if (!validRow(row) || !validCol(col)) throw invalidIndex();
    return cellText(row, col);
}

void FlexGrid::setTextMatrix(int32_t row, int32_t col, const QString& text) {
    if (!validRow(row) || !validCol(col)) throw invalidIndex();
    setCellText(row, col, text);
}

// Cells are numbered along the rows, fixed cells included: with 5 columns, index 13 is row 2,
// column 3. The test for zero columns must come before the division.
QString FlexGrid::TextArray(int32_t index) const {
    const int32_t cols = Cols();
    if (index < 0 || cols == 0 || index / cols >= Rows()) throw invalidIndex();
    return cellText(index / cols, index % cols);
}

void FlexGrid::setTextArray(int32_t index, const QString& text) {
    const int32_t cols = Cols();
    if (index < 0 || cols == 0 || index / cols >= Rows()) throw invalidIndex();
    setCellText(index / cols, index % cols, text);
}

// An empty optional means a fixed cell, a cell never written or one given no data, which keeps
// these apart from data that is an empty string.
std::optional<QString> FlexGrid::CellData(int32_t row, int32_t col) const {
    if (!validRow(row) || !validCol(col)) throw invalidIndex();
    if (row < m_fixedRows || col < m_fixedCols) return std::nullopt;
    const QTableWidgetItem* cell = cellItem(row, col);
    const QVariant data = cell ? cell->data(Qt::UserRole) : QVariant();
    return data.isValid() ? std::optional(data.toString()) : std::nullopt;
}

void FlexGrid::setCellData(int32_t row, int32_t col, const QString& data) {
    if (!validRow(row) || !validCol(col) || row < m_fixedRows || col < m_fixedCols)
        throw invalidIndex();
    // A data cell has no item until something is written to it, so an empty text creates the one
    // that the next line needs.
    if (!cellItem(row, col)) setCellText(row, col, QString());
    cellItem(row, col)->setData(Qt::UserRole, data);
}

// Fills the selected rectangle from text with carriage returns between rows and tabs between
// columns, whichever way the selection was drawn. Text beyond the rectangle is dropped, and cells
// the text does not reach are emptied: "a\tb\rc" over two rows and two columns gives a and b, then
// c and an empty cell.
void FlexGrid::setClip(const QString& text) {
    const int32_t top = std::min(m_row, m_rowSel);
    const int32_t bottom = std::max(m_row, m_rowSel);
    const int32_t left = std::min(m_col, m_colSel);
    const int32_t right = std::max(m_col, m_colSel);
    if (!validRow(bottom) || !validCol(right)) return;  // no cells at all
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (int32_t r = top; r <= bottom; ++r) {
        const QStringList parts =
            r - top < lines.size() ? lines[r - top].split(QLatin1Char('\t')) : QStringList();
        for (int32_t c = left; c <= right; ++c) setCellText(r, c, parts.value(c - left));
    }
}

// Without an index the row goes at the end, and an index equal to Rows() means the same. The first
// part lands in grid column 0, which is the row header when there is a fixed column; parts past
// the last column are dropped.
void FlexGrid::AddItem(const QString& text, std::optional<int32_t> index) {
    const int32_t row = index.value_or(Rows());
    if (row < m_fixedRows || row > Rows()) throw invalidIndex();
    restructure([&] { insertDataRow(row - m_fixedRows); });
    const QStringList parts = text.split(QLatin1Char('\t'));
    const int32_t filled = std::min<int32_t>(static_cast<int32_t>(parts.size()), Cols());
    for (int32_t c = 0; c < filled; ++c) setCellText(row, c, parts[c]);
}

void FlexGrid::AddRows(const QList<QStringList>& rows) {
    if (rows.isEmpty()) return;
    const int32_t first = Rows();
    setRows(first + int32_t(rows.size()));
    {
        // Each cell's own notice made a fill of ten thousand rows mostly notices.
        const QSignalBlocker quiet(model());
        for (int32_t r = 0; r < int32_t(rows.size()); ++r) {
            const int32_t filled = std::min<int32_t>(int32_t(rows[r].size()), Cols());
            for (int32_t c = 0; c < filled; ++c) setCellText(first + r, c, rows[r][c]);
        }
    }
    // The model was silent during the fill, so the view is told here of the whole block. Model
    // rows do not count the fixed one: with 4 grid rows before the call, one of them fixed, the
    // block starts at model row 3.
    const int firstData = first - m_fixedRows;
    if (columnCount() > 0)
        dataChanged(model()->index(firstData, 0),
                    model()->index(rowCount() - 1, columnCount() - 1));
    if (m_fixedCols == 1) rowHeadersChanged(firstData);
}

void FlexGrid::RemoveItem(int32_t row) {
    if (row < m_fixedRows || row >= Rows()) throw invalidIndex();
    restructure([&] { removeRow(row - m_fixedRows); });
}

void FlexGrid::Clear() {
    // This removes the data cells' items, and their CellData with them, but leaves the header
    // items, which are emptied one by one below. Sizes, column widths, alignments and ColData
    // stay.
    restructure([&] { clearContents(); });
    for (int c = 0; c < columnCount(); ++c) horizontalHeaderItem(c)->setText(QString());
    if (m_fixedCols == 1)
        for (int r = 0; r < rowCount(); ++r) verticalHeaderItem(r)->setText(QString());
    m_cornerText.clear();
    m_corner->update();
}

int32_t FlexGrid::CellLeft() const { return Twips::fromPixelsX(*this, cellRect().left()); }
int32_t FlexGrid::CellTop() const { return Twips::fromPixelsY(*this, cellRect().top()); }
int32_t FlexGrid::CellWidth() const { return Twips::fromPixelsX(*this, cellRect().width()); }
int32_t FlexGrid::CellHeight() const { return Twips::fromPixelsY(*this, cellRect().height()); }

int32_t FlexGrid::ColWidth(int32_t col) const {
    if (!validCol(col)) throw invalidIndex();
    if (col < m_fixedCols) return Twips::fromPixelsX(*this, m_fixedColWidth);
    const int dataCol = col - m_fixedCols;
    return isColumnHidden(dataCol) ? 0 : Twips::fromPixelsX(*this, columnWidth(dataCol));
}

void FlexGrid::setColWidth(int32_t col, int32_t twips) {
    if (!validCol(col)) throw invalidIndex();
    if (twips < 0) throw invalidValue();
    // A positive width that converts to less than a pixel is kept at 1, since 0 tells
    // setColWidthPixels to hide the column.
    setColWidthPixels(col, twips == 0 ? 0 : std::max(1, Twips::toPixelsX(*this, twips)));
}

void FlexGrid::widenColumnsToText() {
    // The first rows decide, as the view measures each cell it asks; a longer text further down
    // reads whole in its tool-tip.
    constexpr int kMeasuredRows = 100;
    QHeaderView& header = *horizontalHeader();
    const int precision = header.resizeContentsPrecision();
    header.setResizeContentsPrecision(kMeasuredRows);
    // The present width takes part in the maximum, so a column does not shrink: at 80 pixels, with
    // hints of 120 for the cells and 95 for the header, it becomes 120. The fixed column is left
    // alone.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, std::max({columnWidth(c), sizeHintForColumn(c),
                                        header.sectionSizeHint(c)}));
    header.setResizeContentsPrecision(precision);
}

int32_t FlexGrid::ColData(int32_t col) const {
    if (!validCol(col)) throw invalidIndex();
    return m_colData[col];
}

void FlexGrid::setColData(int32_t col, int32_t value) {
    if (!validCol(col)) throw invalidIndex();
    m_colData[col] = value;
}

// Sets the column count, and each column's alignment, heading and width, from sections parted by
// bars. "<Name|>Qty|^Ok" makes three columns aligned left, right and centred. An empty format
// still splits into one section, so setCols is asked for at least one column.
void FlexGrid::setFormatString(const QString& format) {
    const QStringList sections = format.split(QLatin1Char('|'));
    setCols(static_cast<int32_t>(sections.size()));
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 1);
    for (int32_t c = 0; c < sections.size(); ++c) {
        QString text = sections[c];
        const QChar lead = text.isEmpty() ? QChar() : text.front();
        Qt::Alignment alignment = kDefaultAlignment;
        if (lead == QLatin1Char('<') || lead == QLatin1Char('^') || lead == QLatin1Char('>')) {
            alignment = Qt::AlignVCenter | (lead == QLatin1Char('<')   ? Qt::AlignLeft
                                            : lead == QLatin1Char('^') ? Qt::AlignHCenter
                                                                       : Qt::AlignRight);
            // The marker goes before the text is stored and measured, so it neither shows nor adds
            // width.
            text.remove(0, 1);
        }
        setColumnAlignment(c, alignment);
        if (Rows() > 0) setCellText(0, c, text);
        setColWidthPixels(c, fontMetrics().horizontalAdvance(text) + margin);
    }
}

void FlexGrid::Refresh() {
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    m_corner->update();
}

int32_t FlexGrid::Left() const { return Twips::fromPixelsX(*this, x()); }
// The other axis is passed through in pixels, so setting one coordinate does not round the other.
void FlexGrid::setLeft(int32_t twips) { move(Twips::toPixelsX(*this, twips), y()); }
int32_t FlexGrid::Top() const { return Twips::fromPixelsY(*this, y()); }
void FlexGrid::setTop(int32_t twips) { move(x(), Twips::toPixelsY(*this, twips)); }
int32_t FlexGrid::Width() const { return Twips::fromPixelsX(*this, width()); }
void FlexGrid::setWidth(int32_t twips) { resize(Twips::toPixelsX(*this, twips), height()); }
int32_t FlexGrid::Height() const { return Twips::fromPixelsY(*this, height()); }
void FlexGrid::setHeight(int32_t twips) { resize(width(), Twips::toPixelsY(*this, twips)); }

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    // Emitted before the view acts on the key, so a handler still sees the selection as it was.
    emit KeyDown(VbInput::keyCode(event->key()), VbInput::shiftState(event->modifiers()));
    QTableWidget::keyPressEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    // Only the left button moves the selection; the others leave it to the forms' handlers.
    if (event->button() == Qt::LeftButton) QTableWidget::mousePressEvent(event);
    // Reported after the view has handled the press, so a MouseDown handler already finds the new
    // selection.
    reportMouse(QEvent::MouseButtonPress, viewport(), *event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QTableWidget::mouseReleaseEvent(event);
    reportMouse(QEvent::MouseButtonRelease, viewport(), *event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    QTableWidget::mouseMoveEvent(event);
    noteMouse(viewport(), event->position().toPoint());
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // The row height is computed from the font's metrics and does not follow a new font by itself.
    if (event->type() == QEvent::FontChange) applyRowHeight();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_corner && event->type() == QEvent::Paint) {
        paintCorner();
        // Consuming the event keeps the button from painting itself over the corner's text.
        return true;
    }
    const bool fixedArea = watched == m_corner || watched == horizontalHeader()->viewport() ||
                           watched == verticalHeader()->viewport();
    if (fixedArea) {
        auto* source = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                // Reported but not consumed: the header or corner goes on to handle the event, so
                // here, unlike in the viewport, the report comes before the selection changes.
                reportMouse(event->type(), source, *static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseMove:
                noteMouse(source, static_cast<QMouseEvent*>(event)->position().toPoint());
                break;
            default:
                break;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

bool FlexGrid::validRow(int32_t row) const { return row >= 0 && row < Rows(); }
bool FlexGrid::validCol(int32_t col) const { return col >= 0 && col < Cols(); }

// Null stands for the corner or for a data cell never written; callers that treat the two
// differently test for the corner first.
QTableWidgetItem* FlexGrid::cellItem(int32_t row, int32_t col) const {
    const int dataRow = row - m_fixedRows;
    const int dataCol = col - m_fixedCols;
    if (dataRow < 0 && dataCol < 0) return nullptr;  // the corner has no item
    if (dataRow < 0) return horizontalHeaderItem(dataCol);
    if (dataCol < 0) return verticalHeaderItem(dataRow);
    return item(dataRow, dataCol);
}

QString FlexGrid::cellText(int32_t row, int32_t col) const {
    if (row < m_fixedRows && col < m_fixedCols) return m_cornerText;
    const QTableWidgetItem* cell = cellItem(row, col);
    return cell ? cell->text() : QString();
}

// Does not check the range itself: the indices must already be valid.
void FlexGrid::setCellText(int32_t row, int32_t col, const QString& text) {
    if (row < m_fixedRows && col < m_fixedCols) {
        m_cornerText = text;
        m_corner->update();
        return;
    }
    if (QTableWidgetItem* cell = cellItem(row, col)) {
        cell->setText(text);
        return;
    }
    // Header items always exist, so this is a data cell never written before: it is made with
    // its text, so the model hears of it once.
    setItem(row - m_fixedRows, col - m_fixedCols, newItem(col, text));
}

// The caller hands the item to the table, which then owns it. The column is a grid index, as the
// alignments are kept by grid column.
QTableWidgetItem* FlexGrid::newItem(int32_t col, const QString& text) const {
    return new FlexGridCell(text, m_colAlignment.value(col, kDefaultAlignment));
}

void FlexGrid::addRowHeaderItems(int dataRow) {
    if (dataRow >= rowCount()) return;
    {
        // The header heard of each item and laid itself out again; now it hears of all at once.
        const QSignalBlocker quiet(model());
        for (int r = dataRow; r < rowCount(); ++r) setVerticalHeaderItem(r, newItem(0));
    }
    rowHeadersChanged(dataRow);
}

// Tells the header directly what a model with blocked signals did not, then has the table lay
// itself out again. The given row must exist, since the range runs from it to the last one.
void FlexGrid::rowHeadersChanged(int dataRow) {
    verticalHeader()->headerDataChanged(Qt::Vertical, dataRow, rowCount() - 1);
    scheduleDelayedItemsLayout();
}

void FlexGrid::insertDataRow(int dataRow) {
    insertRow(dataRow);
    // Every shown header section has an item, or the view would number it.
    if (m_fixedCols == 1) setVerticalHeaderItem(dataRow, newItem(0));
}

void FlexGrid::setColumnAlignment(int32_t col, Qt::Alignment alignment) {
    // Stored first, so cells written later get it through newItem; the items that already exist
    // are changed one by one below.
    m_colAlignment[col] = alignment;
    if (col < m_fixedCols) {
        for (int r = 0; r < rowCount(); ++r) verticalHeaderItem(r)->setTextAlignment(alignment);
        m_corner->update();
        return;
    }
    const int dataCol = col - m_fixedCols;
    horizontalHeaderItem(dataCol)->setTextAlignment(alignment);
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* cell = item(r, dataCol)) cell->setTextAlignment(alignment);
}

// Zero hides the column and leaves its stored width alone. For the fixed column the width is kept
// in m_fixedColWidth, and zero hides the row headers.
void FlexGrid::setColWidthPixels(int32_t col, int pixels) {
    if (col < m_fixedCols) {
        m_fixedColWidth = pixels;
        applyHeaderVisibility();
        return;
    }
    const int dataCol = col - m_fixedCols;
    if (pixels > 0) setColumnWidth(dataCol, pixels);
    setColumnHidden(dataCol, pixels == 0);
}

void FlexGrid::applyHeaderVisibility() {
    horizontalHeader()->setVisible(m_fixedRows == 1);
    if (m_fixedColWidth > 0) verticalHeader()->setFixedWidth(m_fixedColWidth);
    verticalHeader()->setVisible(m_fixedCols == 1 && m_fixedColWidth > 0);
}

void FlexGrid::applyRowHeight() {
    // A font 16 pixels high gives rows of 20.
    const int height = fontMetrics().height() + 2 * kRowPadding;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void FlexGrid::fixRowIntoHeader() {
    QStringList texts;
    // The texts are read under the old numbering. Once the row is removed and m_fixedRows is 1,
    // row 0 means the header, and with a fixed column cell 0, 0 is the corner. Only texts move:
    // CellData goes with the removed row.
    for (int32_t c = 0; c < Cols(); ++c) texts << cellText(0, c);
    removeRow(0);
    m_fixedRows = 1;
    for (int32_t c = 0; c < Cols(); ++c) setCellText(0, c, texts[c]);
}

void FlexGrid::headerIntoRow() {
    QStringList texts;
    for (int32_t c = 0; c < Cols(); ++c) texts << cellText(0, c);
    // The count must drop before the texts are written back, so that row 0 means the inserted row.
    // The old corner text is already in texts and ends up in that row's first cell.
    m_fixedRows = 0;
    m_cornerText.clear();
    insertDataRow(0);
    for (int32_t c = 0; c < Cols(); ++c) setCellText(0, c, texts[c]);
}

void FlexGrid::fixColIntoHeader() {
    QStringList texts;
    for (int32_t r = 0; r < Rows(); ++r) texts << cellText(r, 0);
    // Read before the column is removed. A hidden column becomes a fixed column of width 0, which
    // stays hidden.
    m_fixedColWidth = isColumnHidden(0) ? 0 : columnWidth(0);
    removeColumn(0);
    m_fixedCols = 1;
    // The items must exist before the texts are written: setCellText would otherwise take the row
    // headers for unwritten data cells, at data column -1.
    addRowHeaderItems(0);
    for (int32_t r = 0; r < Rows(); ++r) setCellText(r, 0, texts[r]);
}

void FlexGrid::headerIntoCol() {
    QStringList texts;
    for (int32_t r = 0; r < Rows(); ++r) texts << cellText(r, 0);
    m_fixedCols = 0;
    m_cornerText.clear();
    insertColumn(0);
    // An inserted column comes without a header item, and the others rely on there being one.
    setHorizontalHeaderItem(0, newItem(0));
    // With m_fixedCols now 0 this addresses the new data column, and a width of 0 hides it.
    setColWidthPixels(0, m_fixedColWidth);
    for (int32_t r = 0; r < Rows(); ++r) setCellText(r, 0, texts[r]);
}

// Pulls both corners back inside the grid: with 4 rows left, a row of 6 becomes 3. Fixed cells
// stay allowed, as the range starts at 0.
void FlexGrid::clampSelection() {
    m_row = clampIndex(m_row, Rows());
    m_rowSel = clampIndex(m_rowSel, Rows());
    m_col = clampIndex(m_col, Cols());
    m_colSel = clampIndex(m_colSel, Cols());
}

// Shows the selection in the view: the data cells it covers, the moving corner as the view's
// current cell.
void FlexGrid::mirrorSelection() {
    // The calls below make the selection model signal takeSelectionFromView, which would overwrite
    // the very fields being shown; the flag makes it return at once.
    QScopedValueRollback guard(m_mirroring, true);
    QItemSelectionModel* selection = selectionModel();
    // Top and left are held to the first data cell, while bottom and right may turn negative. With
    // one fixed row, rows 0 to 3 give a top of 0 and a bottom of 2.
    const int32_t top = std::max(std::min(m_row, m_rowSel), m_fixedRows) - m_fixedRows;
    const int32_t left = std::max(std::min(m_col, m_colSel), m_fixedCols) - m_fixedCols;
    const int32_t bottom = std::max(m_row, m_rowSel) - m_fixedRows;
    const int32_t right = std::max(m_col, m_colSel) - m_fixedCols;
    // A moving corner in a fixed cell has no model index, so the view is then left without a
    // current cell.
    const bool endIsData = m_rowSel >= m_fixedRows && m_colSel >= m_fixedCols &&
                           validRow(m_rowSel) && validCol(m_colSel);
    selection->setCurrentIndex(
        endIsData ? model()->index(m_rowSel - m_fixedRows, m_colSel - m_fixedCols) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
    // A negative end means that the selection lies wholly in fixed cells; an end past the last row
    // or column means there are no data cells to select.
    if (bottom < 0 || right < 0 || bottom >= rowCount() || right >= columnCount()) {
        selection->clearSelection();
        return;
    }
    selection->select(QItemSelection(model()->index(top, left), model()->index(bottom, right)),
                      QItemSelectionModel::ClearAndSelect);
}

// The user moved the selection: the view's current cell is its moving corner, the opposite
// corner is where it started. Whole rows (or columns) run from the first data column (row).
void FlexGrid::takeSelectionFromView() {
    if (m_mirroring) return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    int top = current.row(), bottom = top, left = current.column(), right = left;
    // Grows the current cell to the rectangle around all selected ranges.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    m_rowSel = current.row() + m_fixedRows;
    m_colSel = current.column() + m_fixedCols;
    // With one fixed row, data rows 2 to 5 selected and the current cell in row 2, m_rowSel is 3
    // and m_row is 6. For a single row, top and bottom agree and so do the two fields.
    m_row = (current.row() == top ? bottom : top) + m_fixedRows;
    m_col = (current.column() == left ? right : left) + m_fixedCols;
    if (left == 0 && right == columnCount() - 1) {
        m_col = m_fixedCols;
        m_colSel = Cols() - 1;
    }
    if (top == 0 && bottom == rowCount() - 1) {
        m_row = m_fixedRows;
        m_rowSel = Rows() - 1;
    }
}

void FlexGrid::scrollToCurrent() {
    // Fixed cells have no model index to scroll to.
    if (m_row >= m_fixedRows && m_col >= m_fixedCols)
        scrollTo(model()->index(m_row - m_fixedRows, m_col - m_fixedCols));
}

// The result is in pixels of the whole widget. Column and row positions are relative to the
// viewport, so the viewport's own offset is added to them.
QRect FlexGrid::cellRect() const {
    int x = 0, y = 0, w = 0, h = 0;
    if (m_col < m_fixedCols) {
        x = verticalHeader()->x();
        w = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    } else {
        x = viewport()->x() + columnViewportPosition(m_col - m_fixedCols);
        w = columnWidth(m_col - m_fixedCols);
    }
    if (m_row < m_fixedRows) {
        y = horizontalHeader()->y();
        h = horizontalHeader()->height();
    } else {
        y = viewport()->y() + rowViewportPosition(m_row - m_fixedRows);
        h = rowHeight(m_row - m_fixedRows);
    }
    return {x, y, w, h};
}

void FlexGrid::noteMouse(QWidget* source, const QPoint& pos) {
    if (source == viewport()) {
        // Below 5 data rows rowAt gives -1, which counts as data row 4 and, with one fixed row, as
        // grid row 5. In a grid without rows the sum can be -1, and the maximum makes it 0.
        m_mouseRow = std::max(0, sectionOrLast(rowAt(pos.y()), rowCount()) + m_fixedRows);
        m_mouseCol = std::max(0, sectionOrLast(columnAt(pos.x()), columnCount()) + m_fixedCols);
    } else if (source == horizontalHeader()->viewport()) {
        m_mouseRow = 0;
        m_mouseCol = std::max(
            0, sectionOrLast(horizontalHeader()->logicalIndexAt(pos.x()), columnCount()) +
                   m_fixedCols);
    } else if (source == verticalHeader()->viewport()) {
        m_mouseCol = 0;
        m_mouseRow = std::max(
            0, sectionOrLast(verticalHeader()->logicalIndexAt(pos.y()), rowCount()) + m_fixedRows);
    } else {
        // The remaining source is the corner, which is cell 0, 0.
        m_mouseRow = 0;
        m_mouseCol = 0;
    }
}

void FlexGrid::reportMouse(QEvent::Type type, QWidget* source, const QMouseEvent& event) {
    // Comes first so that handlers of the signals below find the cell of this event. The position
    // is then mapped to the whole widget, giving headers and viewport one origin.
    noteMouse(source, event.position().toPoint());
    const QPoint at = source->mapTo(this, event.position().toPoint());
    const auto x = static_cast<float>(Twips::fromPixelsX(*this, at.x()));
    const auto y = static_cast<float>(Twips::fromPixelsY(*this, at.y()));
    const int16_t button = VbInput::mouseButton(event.button());
    const int16_t shift = VbInput::shiftState(event.modifiers());
    if (type == QEvent::MouseButtonPress) {
        emit MouseDown(button, shift, x, y);
        return;
    }
    emit MouseUp(button, shift, x, y);
    // Follows MouseUp, and only for the left button.
    if (event.button() == Qt::LeftButton) emit Click();
}

void FlexGrid::paintCorner() {
    QPainter painter(m_corner);
    QStyleOptionHeader option;
    option.initFrom(m_corner);
    option.rect = m_corner->rect();
    option.text = m_cornerText;
    // The corner belongs to grid column 0 and shares its alignment.
    option.textAlignment = m_colAlignment.value(0, kDefaultAlignment);
    option.position = QStyleOptionHeader::OnlyOneSection;
    style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
}

}  // namespace zeq
