/*
 * Checks that a proportional font is swapped for a fixed-pitch one at the same point size, and
 * that a font whose letters already share one width comes back equal. Both tests first assert how
 * the fonts on this machine really measure.
 */
#include "widgets/FixedPitch.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

using namespace zeq;

namespace {

// What a reader sees: a row of narrow letters as wide as a row of wide ones.
bool linesUp(const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")) ==
           metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
}

}  // namespace

TEST(FixedPitch, AProportionalFaceGivesWayToTheSystemsFixedFaceAtItsSize) {
    QFont sans(QStringLiteral("sans-serif"), 11);
    sans.setStyleHint(QFont::SansSerif);
    // "sans-serif" is only a request. If it resolved to an even-width face, there would be nothing
    // to replace.
    ASSERT_FALSE(linesUp(sans)) << QFontInfo(sans).family().toStdString();
    EXPECT_FALSE(FixedPitch::hasEvenGlyphs(sans));
    const QFont chosen = FixedPitch::orSystemFace(sans);
    EXPECT_TRUE(linesUp(chosen)) << QFontInfo(chosen).family().toStdString();
    EXPECT_EQ(chosen.pointSizeF(), 11);
}

TEST(FixedPitch, AFaceOfOneWidthIsKept) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    ASSERT_TRUE(linesUp(mono)) << QFontInfo(mono).family().toStdString();
    EXPECT_EQ(FixedPitch::orSystemFace(mono), mono);
}
