/*
 * Filters the tool-tip events of a view's viewport and, for a table, of both header viewports. The
 * position under the mouse is turned into a text, its rectangle and the style's padding, by
 * sectionAt for a header and cellAt otherwise. isCut then measures the text: a cut one is shown
 * and the event consumed, while an uncut or empty one leaves the event to the view.
 */
#include "widgets/CellTextTip.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace zeq {

namespace {

struct ShownText {
    QString text;
    QRect rect;  // where it is drawn, in the watched viewport
    int margin;  // the style's padding on both sides together
};

// Whether any line of the text reaches past the rectangle's width, or the lines past its height.
bool isCut(const ShownText& shown, const QFontMetrics& metrics) {
    // Dropping the carriage returns makes "\r\n" count as one break. An empty text still gives one
    // line.
    const QStringList lines = QString(shown.text).remove(u'\r').split(u'\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // A text 95 pixels wide with a margin of 6 needs 101, so it is cut in a cell of 100.
    return widest + shown.margin > shown.rect.width() ||
           int(lines.size()) * metrics.lineSpacing() > shown.rect.height();
}

ShownText cellAt(const QAbstractItemView& view, const QPoint& pos) {
    const QModelIndex index = view.indexAt(pos);
    const int margin =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    // The empty text returned here makes eventFilter let the event pass.
    if (!index.isValid()) return {};
    return {index.data(Qt::DisplayRole).toString(), view.visualRect(index), margin};
}

ShownText sectionAt(const QHeaderView& header, const QPoint& pos) {
    const int section = header.logicalIndexAt(pos);
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    if (section < 0 || !header.model()) return {};
    // The position allows for scrolling, so the rectangle is in the coordinates of the header's
    // viewport.
    const int start = header.sectionViewportPosition(section);
    const QRect rect = header.orientation() == Qt::Horizontal
                           ? QRect(start, 0, header.sectionSize(section), header.height())
                           : QRect(0, start, header.width(), header.sectionSize(section));
    return {header.model()->headerData(section, header.orientation()).toString(), rect, margin};
}

}  // namespace

CellTextTip::CellTextTip(QAbstractItemView& view) : QObject(&view), m_view(view) {
    view.viewport()->installEventFilter(this);
    if (auto* table = qobject_cast<QTableView*>(&view))
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()})
            header->viewport()->installEventFilter(this);
}

bool CellTextTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    auto* surface = static_cast<QWidget*>(watched);
    // A viewport's parent is the view that owns it, which tells a header from the table's cells.
    const auto* header = qobject_cast<const QHeaderView*>(surface->parentWidget());
    const ShownText shown = header ? sectionAt(*header, help->pos()) : cellAt(m_view, help->pos());
    const QWidget& drawer = header ? static_cast<const QWidget&>(*header) : m_view;
    if (shown.text.isEmpty() || !isCut(shown, drawer.fontMetrics())) return false;
    // The tip goes away once the mouse leaves the given rectangle, so moving to the next cell asks
    // again.
    QToolTip::showText(help->globalPos(), shown.text, surface, shown.rect);
    return true;
}

}  // namespace zeq
