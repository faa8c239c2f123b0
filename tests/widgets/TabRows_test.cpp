/*
 * Puts a TabRows on a QTabWidget whose tabs need more width than it has, then checks the layout,
 * the clicks and the path of the keyboard focus. TabRows hides the tab widget's own strip and
 * chooses the pages in its place, and it moves what stands below to make room. Both tests show the
 * window and assert TabRows::needed before they build it, as the checks mean nothing where the
 * tabs fit in one row.
 */
#include "widgets/TabRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace zeq;

TEST(TabRows, TabsTooManyForTheWidthWrapAndTheWidgetsBelowMakeRoom) {
    QWidget window;
    window.resize(400, 300);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 10, 200, 150);
    for (const char* caption : {"Linearization", "Ratio", "Pressure", "Temperature", "Hidden"})
        tabs->addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
    tabs->setTabVisible(4, false);
    // The label ends at 140 + 20 = 160, lower than a page of the 150 high tab widget reaches, so
    // the pages must grow.
    auto* tall = new QWidget;
    (new QLabel(QStringLiteral("low"), tall))->setGeometry(0, 140, 50, 20);
    tabs->addTab(tall, QStringLiteral("Tall"));
    auto* below = new QLabel(QStringLiteral("below"), &window);
    below->move(0, 170);
    auto* beside = new QLabel(QStringLiteral("beside"), &window);
    beside->move(210, 20);
    window.show();
    const int ownStrip = tabs->tabBar()->sizeHint().height();
    ASSERT_GT(160, tabs->height() - ownStrip) << "a page reaching below the design";
    ASSERT_TRUE(TabRows::needed(*tabs));

    TabRows rows(*tabs);
    EXPECT_GE(rows.rowCount(), 2);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // QRect's bottom() is the last row inside it, so one more is where the tab widget starts.
    EXPECT_EQ(rows.geometry().bottom() + 1, tabs->y());
    tabs->setCurrentWidget(tall);
    // Lets pending layout work finish before the page is measured.
    QApplication::processEvents();
    EXPECT_EQ(tall->height(), 160) << "the pages get the room their controls need";
    // What the rows and the taller tab widget take beyond the original 150. The label below and
    // the window's height must both shift by exactly this much.
    const int extra = rows.height() + tabs->height() - 150;
    EXPECT_EQ(below->y(), 170 + extra);
    EXPECT_EQ(beside->y(), 20) << "what stands beside the tab widget stays";
    EXPECT_EQ(window.height(), 300 + extra);
    // Index 4 is the hidden tab, checked on its own below.
    for (int i : {0, 1, 2, 3, 5}) {
        EXPECT_TRUE(rows.rect().contains(rows.tabRect(i))) << i;
        EXPECT_GT(rows.tabRect(i).width(), rows.fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }
    EXPECT_TRUE(rows.tabRect(4).isEmpty()) << "a hidden tab takes no place";

    QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.tabRect(3).center());
    EXPECT_EQ(tabs->currentIndex(), 3);
    tabs->setTabEnabled(1, false);
    QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 3) << "a disabled tab is not chosen";
}

// The own strip, hidden, takes no focus: Tab passes from the box before the tab widget into its
// page and on, where it would otherwise stop at the hidden strip and leave the focus where it was.
TEST(TabRows, TabWalksPastTheHiddenStrip) {
    QWidget window;
    window.resize(400, 300);
    auto* before = new QLineEdit(&window);
    before->setGeometry(0, 0, 100, 20);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 30, 120, 150);
    auto* page = new QWidget;
    auto* inPage = new QLineEdit(page);
    tabs->addTab(page, QStringLiteral("Linearization"));
    for (const char* caption : {"Ratio", "Pressure", "Temperature"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
    auto* after = new QLineEdit(&window);
    after->setGeometry(0, 250, 100, 20);
    window.show();
    // Keyboard focus belongs to the active window, so the window is activated before any key is
    // sent.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(TabRows::needed(*tabs));
    TabRows rows(*tabs);

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), inPage);
    QTest::keyClick(inPage, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), inPage);
}
