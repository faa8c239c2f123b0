/*
 * Wraps the tabs of a tab widget onto rows, draws them with the widget's style and turns a press
 * into a change of the current tab. The constructor does the layout once: it measures the tabs,
 * fills m_rects, then moves the tab widget, its lower siblings and the parent's size. Painting and
 * mouse presses afterwards only read m_rects by tab index, so the number of tabs must stay as it
 * was at construction.
 */
#include "widgets/TabRows.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

namespace zeq {

namespace {

// The tabs of one row stretched over the whole width, the spare pixels shared out from the left.
void justify(QList<QRect>& rects, const QList<int>& row, int width) {
    int used = 0;
    for (int i : row) used += rects[i].width();
    const int count = int(row.size());
    int x = 0;
    for (int k = 0; k < count; ++k) {
        QRect& r = rects[row[k]];
        // With a width of 100 and three tabs using 92, the spare 8 is shared as 3, 3 and 2. A lone
        // tab of 120 gets -20 and is cut to the width. An empty row never reaches the division.
        const int extra = (width - used) / count + (k < (width - used) % count ? 1 : 0);
        r = QRect(x, r.y(), r.width() + extra, r.height());
        x = r.right() + 1;
    }
}

}  // namespace

TabRows::TabRows(QTabWidget& tabs) : QWidget(tabs.parentWidget()), m_tabs(tabs) {
    // Set before layoutRows(), which measures the captions with this widget's font.
    setFont(tabs.font());
    const int ownStrip = tabs.tabBar()->sizeHint().height();
    tabs.tabBar()->hide();
    // The tab widget hands its focus to its strip: hidden, the strip would hold Tab where it was.
    tabs.tabBar()->setFocusPolicy(Qt::NoFocus);
    // Must run before the geometry is set below, since its resize() supplies the height() used
    // there.
    layoutRows();
    const QRect area = tabs.geometry();
    setGeometry(area.x(), area.y(), area.width(), height());
    // The pages keep the height the own strip left them, or more where their controls reach lower.
    const int pane = std::max(area.height() - ownStrip, pagesHeight() + paneFrame());
    tabs.setGeometry(area.x(), area.y() + height(), area.width(), pane);
    // With an old height of 300, an own strip of 30, rows of 60 and pages that fit, the pane is
    // 270 and the siblings move by 60 + 270 - 300 = 30.
    makeRoomBelow(area.bottom(), height() + pane - area.height());
    connect(&tabs, &QTabWidget::currentChanged, this, qOverload<>(&QWidget::update));
    show();
}

bool TabRows::needed(const QTabWidget& tabs) {
    return tabs.tabBar()->sizeHint().width() > tabs.width();
}

QRect TabRows::tabRect(int index) const {
    // An index out of range gives an empty rectangle too, where operator[] would not allow it.
    return m_rects.value(index);
}

int TabRows::rowCount() const {
    return m_rows;
}

QStyleOptionTab TabRows::tabOption(int index) const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = m_tabs.tabText(index);
    return option;
}

QSize TabRows::tabSize(int index) const {
    const QStyleOptionTab option = tabOption(index);
    // Measured with the mnemonic flag, so the ampersand marking a shortcut letter adds no width.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    const QSize space(style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this),
                      style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this));
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text + space, this);
}

void TabRows::layoutRows() {
    const int width = m_tabs.width();
    m_rects = QList<QRect>(m_tabs.count());
    QList<QList<int>> rows{{}};
    int x = 0;
    int height = 0;
    for (int i = 0; i < m_tabs.count(); ++i) {
        if (!m_tabs.isTabVisible(i)) continue;
        const QSize size = tabSize(i);
        height = std::max(height, size.height());
        // In a width of 300, tabs of 120, 100 and 110 break before the third, as 220 + 110 exceeds
        // 300. The x > 0 test keeps a tab wider than the strip from leaving an empty row before
        // it.
        if (x > 0 && x + size.width() > width) {
            rows.append(QList<int>());
            x = 0;
        }
        m_rects[i] = QRect(QPoint(x, 0), size);
        rows.last().append(i);
        x += size.width();
    }
    m_rows = int(rows.size());
    // A second pass, because all rows share the height of the tallest tab, known only once every
    // visible tab is measured.
    for (int r = 0; r < m_rows; ++r) {
        for (int i : rows[r])
            m_rects[i] = QRect(m_rects[i].x(), r * height, m_rects[i].width(), height);
        justify(m_rects, rows[r], width);
    }
    resize(width, m_rows * height);
}

int TabRows::paneFrame() const {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(&m_tabs);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &m_tabs);
    option.shape = QTabBar::RoundedNorth;
    const QRect pages = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, &m_tabs);
    // Both heights come from the tab widget's present size, so their difference is the frame
    // alone.
    return option.rect.height() - pages.height();
}

int TabRows::pagesHeight() const {
    int bottom = 0;
    for (int i = 0; i < m_tabs.count(); ++i) {
        const QWidget& page = *m_tabs.widget(i);
        // Asks for visibility relative to the page, so controls on pages other than the current
        // one count as well.
        for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(&page))
                bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    return bottom;
}

void TabRows::makeRoomBelow(int bottom, int extra) {
    // What lies below the tab widget moves down by what the rows and pages took beyond it.
    QWidget& parent = *parentWidget();
    for (QWidget* sibling : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != this && sibling != &m_tabs && sibling->y() > bottom)
            sibling->move(sibling->x(), sibling->y() + extra);
    parent.resize(parent.width(), parent.height() + extra);
}

void TabRows::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const int current = m_tabs.currentIndex();
    for (int i = 0; i < m_tabs.count(); ++i) {
        // Hidden tabs kept the empty rectangle they got in layoutRows().
        if (m_rects[i].isEmpty()) continue;
        QStyleOptionTab option = tabOption(i);
        option.rect = m_rects[i];
        option.position = QStyleOptionTab::Middle;
        if (i == current) option.state |= QStyle::State_Selected;
        if (!m_tabs.isTabEnabled(i)) option.state &= ~QStyle::State_Enabled;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

// Needs no repaint of its own: a changed index emits currentChanged, which the constructor
// connected to update().
void TabRows::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < m_tabs.count(); ++i)
        if (m_rects[i].contains(event->position().toPoint()) && m_tabs.isTabEnabled(i))
            m_tabs.setCurrentIndex(i);
}

}  // namespace zeq
