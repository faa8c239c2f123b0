#include "app/shell/MainStatusBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace zeq {
namespace {

// A status line wider than its panel beside the progress bar shows its start and end, and its
// tool-tip holds it whole; the text read back is always the whole text.
TEST(MainStatusBar, ALongStatusLineIsElidedInItsMiddleAndWholeInTheToolTip) {
    MainStatusBar bar;
    bar.pbInitialize(255);
    bar.resize(420, 24);
    bar.show();
    QApplication::processEvents();
    const QString text =
        QStringLiteral("Opened profile: /home/tech/profiles/site 4/line 2/meter.tvp");
    bar.setStatusText(text);
    const QLabel& label = *bar.findChild<QLabel*>(QStringLiteral("sbStatusText"));
    EXPECT_EQ(bar.statusText(), text);
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Opened"))) << label.text().toStdString();
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("meter.tvp"))) << label.text().toStdString();
    EXPECT_LT(label.text().size(), text.size());
    EXPECT_EQ(label.toolTip(), text);

    bar.resize(1200, 24);
    QApplication::processEvents();
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());
}

}  // namespace
}  // namespace zeq
