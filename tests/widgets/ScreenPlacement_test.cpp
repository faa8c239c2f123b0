#include "widgets/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace zeq;

TEST(ScreenPlacement, KeptInsideMovesTheLeastAndShrinksOnlyWhatCannotFit) {
    const QRect area(0, 0, 800, 600);
    const struct {
        QRect frame;
        QRect kept;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},  // inside: unchanged
        {{-50, 100, 300, 200}, {0, 100, 300, 200}},    // past the left edge
        {{100, -30, 300, 200}, {100, 0, 300, 200}},    // title bar above the top
        {{700, 500, 300, 200}, {500, 400, 300, 200}},  // past the right and bottom
        {{-9000, -9000, 300, 200}, {0, 0, 300, 200}},  // far off
        {{100, 100, 900, 200}, {0, 100, 800, 200}},    // wider than the screen
        {{100, 100, 300, 700}, {100, 0, 300, 600}},    // taller than the screen
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ScreenPlacement::keptInside(cases[i].frame, area), cases[i].kept) << "case " << i;
    // A screen that does not start at the origin (right of or above the primary one).
    EXPECT_EQ(ScreenPlacement::keptInside({0, 0, 300, 200}, {1600, -200, 800, 600}),
              QRect(1600, 0, 300, 200));
}

TEST(ScreenPlacement, AWindowOpensAtLeastAsLargeAsItsControlsAsk) {
    QWidget parent;
    parent.setGeometry(50, 50, 700, 500);
    QWidget window(&parent, Qt::Window);
    auto* layout = new QVBoxLayout(&window);
    auto* label =
        new QLabel(QStringLiteral("A caption that needs far more room than the window has"));
    layout->addWidget(label);
    window.resize(40, 20);
    ScreenPlacement::openInside(window, parent);
    EXPECT_GE(window.width(), label->sizeHint().width());
    EXPECT_GE(window.height(), label->sizeHint().height());
    EXPECT_TRUE(parent.frameGeometry().contains(window.frameGeometry()));
    EXPECT_EQ(window.frameGeometry().center(), parent.frameGeometry().center());
}

TEST(ScreenPlacement, CentredInKeepsWhatFitsAndShrinksOnlyWhatCannot) {
    const QRect area(200, 100, 1600, 1000);  // a screen right of and below the origin
    const struct {
        QSize size;
        QRect centred;
    } cases[] = {
        {{1000, 800}, {500, 200, 1000, 800}},    // fits: its own size, centred
        {{2000, 800}, {200, 200, 1600, 800}},    // too wide: the area's width
        {{1000, 1200}, {500, 100, 1000, 1000}},  // too high: the area's height
        {{3000, 3000}, area},                    // larger both ways: the whole area
        {{1600, 1000}, area},                    // exactly the area
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ScreenPlacement::centredIn(cases[i].size, area), cases[i].centred)
            << "case " << i;
}
