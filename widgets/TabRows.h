#pragma once

#include <QList>
#include <QRect>
#include <QStyleOptionTab>
#include <QWidget>

class QTabWidget;

namespace zeq {

// The tab strip of a tab widget too narrow to show its tabs side by side: the tabs wrap onto
// rows above the pages, in the face of the other controls, so every caption shows whole and no
// tab hides behind scroll buttons. It takes the place of the widget's own strip; the pages move
// down below the rows, and the widgets below the tab widget move down with them.
class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(QTabWidget& tabs);

    // Whether the widget's own strip is too narrow for its tabs.
    static bool needed(const QTabWidget& tabs);

    // Where tab `index` is drawn; empty for a hidden tab.
    QRect tabRect(int index) const;
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A tab of the strip as the style draws and measures it, in the strip's face.
    QStyleOptionTab tabOption(int index) const;
    QSize tabSize(int index) const;
    void layoutRows();
    // How low the controls on the pages reach.
    int pagesHeight() const;
    // What the pane's frame takes of the tab widget's height.
    int paneFrame() const;
    void makeRoomBelow(int bottom, int extra);

    QTabWidget& m_tabs;
    QList<QRect> m_rects;
    int m_rows = 0;
};

}  // namespace zeq
