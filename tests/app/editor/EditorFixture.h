#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/editor/frmSimpleView.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// Brings the tabs and pages that hold `w` to the front, so it can take clicks and focus.
inline void revealWidget(QWidget& w) {
    for (QWidget* child = &w; child->parentWidget(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
        if (!child->isVisibleTo(parent) && !qobject_cast<QStackedWidget*>(parent)) child->show();
    }
    QApplication::processEvents();
}

// `w` revealed and given the focus, as a click into it gives it.
inline void focusWidget(QWidget& w) {
    revealWidget(w);
    w.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// The program started with its editor, the main window active, and the editor's controls
// reached through the real widgets.
struct EditorFixture : MainWindowFixture {
    EditorFixture() {
        main = start();
        editor = main->frmS();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    template <typename T = QWidget>
    T& get(const QString& name) {
        return editor->control<T>(name);
    }
    FlexGrid& grid(const QString& name) { return get<FlexGrid>(name); }
    QLineEdit& box(const QString& name) { return get<QLineEdit>(name); }

    void reveal(QWidget& w) { revealWidget(w); }
    void focus(QWidget& w) { focusWidget(w); }
    // Clicks cell (row, col) of a table grid; col 0 is the row's number.
    void click(FlexGrid& g, int row, int col) {
        reveal(g);
        QWidget* surface = g.viewport();
        QPoint at;
        if (col == 0 && g.FixedCols() == 1) {
            QHeaderView* numbers = g.verticalHeader();
            surface = numbers->viewport();
            at = QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row - 1) +
                                                  numbers->sectionSize(row - 1) / 2);
        } else {
            const QModelIndex cell = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
            g.scrollTo(cell);
            at = g.visualRect(cell).center();
        }
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    std::unique_ptr<frmMain> main;
    frmSimpleView* editor = nullptr;
};

}  // namespace zeq::test
