/*
 * Checks that a path too wide for its label is shortened only in what is shown.
 */
#include "app/fluids/PathLabel.h"

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

TEST(PathLabel, ALongPathKeepsItsStartAndEndInView) {
    PathLabel label;
    label.resize(160, 16);
    const QString shortPath = QStringLiteral("C:\\ZEQ\\");
    const QString longPath =
        QStringLiteral("/home/technician/calibration data/plant two/stand four/2026/");
    label.setText(shortPath);
    EXPECT_EQ(label.shownText(), shortPath);
    // At 160 pixels this path cannot fit, so shownText must drop its middle, while text still
    // returns the whole path for callers that use it.
    label.setText(longPath);
    EXPECT_EQ(label.text(), longPath);
    const QString shown = label.shownText();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/2026/"))) << shown.toStdString();
}

}  // namespace
}  // namespace zeq
